// A purely visual effect of the run: a burst of pixels, a ring, a white flash or a shake of
// the picture. It draws and moves with the effects' own visual generator only, touches no rule and is left
// out of the state a replay compares, so a run plays the same with the effects on or off.
#pragma once

#include <array>

#include "platform/engine/entity.hpp"
#include "platform/render/canvas.hpp"

namespace orb::run {

class Efecto final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "efecto";
    Efecto() : Entity(kKind) {}

    enum class Look { Burst, Ring, Flash, Shake };

    // A burst of pixels in a colour index's colour where a block was caught.
    static void burst(Ctx& c, double x, double y, int colour);
    // A ring growing out of a point in a colour index's colour: the planet's new colour.
    static void ring(Ctx& c, double x, double y, int colour);
    // A short white flash over the whole view, and a strong shake of the picture (never of
    // the view that maps touches): the death.
    static void flash_and_shake(Ctx& c);

    // A colour index's colour (0 blue, 1 yellow, 2 red, 3 black, 4 white) in its light shade,
    // so that even black shows on the night sky.
    static render::Color colour_of(int colour);

    // Haptic pulses, in milliseconds: the death, and a landing that changes the colour.
    static constexpr int kDeathPulse = 120;
    static constexpr int kColourPulse = 15;

    static constexpr int kWhite = 4;  // for colour_of: an omniblock's burst

    static constexpr int kBurstFrames = 18;
    static constexpr int kRingFrames = 16;
    static constexpr int kFlashFrames = 8;
    static constexpr int kShakeFrames = 14;
    static constexpr double kShakeReach = 22;

    Look look = Look::Burst;
    render::Color color{};
    int age = 0;

    void on_create(Ctx& c) override;
    void on_step(Ctx& c) override;
    void on_draw(const Ctx& c, engine::Painter& p) const override;

private:
    struct Bit {
        double x = 0, y = 0, vx = 0, vy = 0;
    };
    static constexpr int kBits = 14;
    std::array<Bit, kBits> bits_{};
    int life() const;
};

}  // namespace orb::run
