// A rocket `cohete`: it crosses the scene from the lower left along `camino_alien` carrying
// an animal, and as it passes under the player's animal it drops a gift that rises to it: a
// flower when the passenger is the player's own animal, else a rocket-drop block.
#pragma once

#include "platform/engine/entity.hpp"

namespace orb::run {

class Cohete final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "cohete";
    Cohete() : Entity(kKind) {}

    int I = 1;             // the passenger's animal number, 1..38 (39 never rides)
    bool tomado = false;   // the load has been dropped

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;
};

}  // namespace orb::run
