// The tutorial's animal `personaje_tutorial`: the fox plays a run by itself. It double-jumps
// twice (every landing gives the planet a new colour), then takes three blocks of the
// planet's colour and three omniblocks sent at it, and starts over, for as long as the scene
// stays open. It also draws the demonstration's captions, counters and hint box.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"

namespace orb::tutorial {

class PersonajeTutorial final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "personaje_tutorial";
    PersonajeTutorial() : Entity(kKind) {}

    // Timers: what each of the animal's slots is for.
    static constexpr int kJumpTimer = 0;   // the automatic jumps of phase 1
    static constexpr int kBlockTimer = 1;  // the wave of blocks
    static constexpr int kOmniTimer = 2;   // the wave of omniblocks
    static constexpr int kShakeTimer = 3;  // the end of the camera shake
    static constexpr int kHintTimer = 4;   // the next hint after a wave's third catch

    // The schedule of the loop, in frames.
    static constexpr int kFirstJump = 120;    // from the scene's start to the first jump
    static constexpr int kSecondJump = 15;    // from a jump to the jump in the air
    static constexpr int kLandingWait = 60;   // a second jump's wait for its landing
    static constexpr int kNextJumps = 50;     // from the first double-jump landing to the next jump
    static constexpr int kFirstBlock = 5;     // from the second double-jump landing to the first block
    static constexpr int kBetweenSends = 30;  // between two blocks, two omniblocks, or the waves
    static constexpr int kRestart = 100;      // from the third omniblock to the next jumps
    static constexpr int kHandBack = 55;      // from the third omniblock to the hand's fade-in
    static constexpr int kHandAway = 5;       // from the second double-jump landing to the hand's fade-out
    static constexpr int kShakeFrames = 5;
    static constexpr int kHint3After = 10;  // from the third block to hint 3
    static constexpr int kHint1After = 35;  // from the third omniblock to hint 1
    static constexpr int kPerWave = 3;      // blocks, and omniblocks, in a wave

    int tutorial_step = 1;  // phase: 1 jumping, 2 wave of blocks, 3 wave of omniblocks
    int texto_step = 0;     // hint in the box: 0 none, 1 swipe, 2 colour, 3 omniblocks
    int doblesalto = 0;     // jumps since the last landing, 0 to 2
    int ground = 0;         // 1 while standing on the planet
    int aux = 0;            // landings in phase 1, blocks sent in phases 2 and 3
    int pointss = 0;        // blocks collected
    int omni = 0;           // omniblocks collected
    int pazul = 0, pamarillo = 0, projo = 0, pnegro = 0;  // blocks collected by colour
    int anterior = 0;                                     // the planet's colour before a landing
    bool mover = false;                                   // the camera shakes
    double aux2 = 0;                                      // the camera's rest position after a shake
    long long aux_cambio_imagen = 0;                      // frames since creation: drives the caption arrows

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;
    std::span<const std::string_view> collides_with() const override;
    void on_collision(Ctx& c, engine::Entity& other) override;
    void on_destroy(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

    // A tutorial block reached the animal: the counters, the floating text and the hints.
    void collect_block(Ctx& c, int colour);
    void collect_omniblock(Ctx& c);

    // The hint text now shown in the box ("" for none), and the box (none without a hint).
    std::string_view hint(const Ctx& c) const;
    std::optional<engine::Box> hint_box(const Ctx& c) const;

    // A caption as drawn: its text at its point, and the arrow at what it names.
    struct Arrow {
        double x, y, angle;  // the arrow's tail, and where it points (0 right, 90 up, ...)
    };
    struct Caption {
        std::string_view font;
        std::string text;
        double x, y;  // the top of its first line, at the alignment's point
        render::Align align;
        std::optional<Arrow> arrow;
    };
    std::vector<Caption> captions(const Ctx& c) const;

private:
    void land(Ctx& c);
    void jump();
    void send(Ctx& c);
};

// How high the demonstration starts: the animal, over the planet's ground piece, settles on
// it at once. Its x is the ground's, so moving the planet in the scene moves the fox along.
inline constexpr double kAnimalY = 190;

// Starts the demonstration: the animal and its swipe hand.
void start_demonstration(Ctx& c);

}  // namespace orb::tutorial
