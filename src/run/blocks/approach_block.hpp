// The shape the approach blocks share: a block that comes in along an approach path through
// the planet's centre, spins, bounces off the spawner's core to the lower right and removes
// itself once it has left the scene. Each kind adds only its own set-up and its own reaction
// to the planet's colour and the powers.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class ApproachBlock : public engine::Entity {
public:
    double vcamino = 0;  // path speed fixed at creation (negative: backwards)

    // Takes the blocks' depth, runs the kind's set-up, then sets off backwards along the
    // approach path at the score's approach speed, and vanishes at once if the kind does so
    // while the animal blinks.
    void on_create(Ctx& c) final;
    // Notes the first frame within the scene, spins, then lets the kind react.
    void on_step(Ctx& c) final;
    std::span<const std::string_view> collides_with() const final;
    void on_collision(Ctx& c, engine::Entity& core) final;
    void on_outside_scene(Ctx& c) final;

protected:
    struct Approach {
        std::string_view path;          // absolute, run backwards from its last point, over and over
        double spin = 0;                // degrees per frame
        bool vanishes_while_blinking = false;  // made while the animal blinks, it is never seen
    };
    ApproachBlock(std::string_view kind, Approach approach) : Entity(kind), approach_(approach) {}

    // The kind's own set-up, before it sets off: sprite, frame speed, its draws and colour.
    virtual void set_up(Ctx& c) = 0;
    // The kind's own part of every frame, after the spin: colour following and the powers.
    virtual void react(Ctx&) {}

private:
    Approach approach_;
    bool entered_ = false;  // has been within the scene (it starts off-screen)
};

}  // namespace orb::run
