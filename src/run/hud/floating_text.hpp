// The life every floating text shares: a shift from where it was created, a rise along the
// path `camino_texto`, a fade of 0.03 a frame, and removal at the end of the path. The path
// is as long as the fade, so a text is gone the frame it turns fully transparent.
#pragma once

#include <string>

#include "platform/engine/entity.hpp"

namespace orb::run {

class FloatingText : public engine::Entity {
public:
    static constexpr std::string_view kPath = "camino_texto";
    static constexpr double kPathSpeed = 5;
    static constexpr double kFade = 0.03;

    double alfa = 1;    // its alpha; 1 at creation
    // The text it shows now ("" when it shows none).
    virtual std::string linea(const Ctx& c) const = 0;

    void on_step(Ctx& c) override;
    void on_path_end(Ctx& c) override;

protected:
    explicit FloatingText(std::string_view kind) : Entity(kind) {}

    // Moves the text off its creation point by (dx, dy) and sets it rising.
    void start_life(double dx, double dy);
    // The scattering shift of a gain: one of -50, -45, ..., 50. Purely visual, so it draws
    // from the decorative generator and never changes what the rules draw.
    static double random_shift(Ctx& c);
    // The alpha to draw with: `alfa` kept within [0, 1].
    double draw_alpha() const;
};

}  // namespace orb::run
