/*
 * Chooses an animal's outline colour and draws sprites with an outline; the entity overload only
 * unpacks its fields for the general one.
 */
#include "run/outline.hpp"

namespace orb::run {

render::Color animal_outline(int planet_colour) {
    constexpr render::Color kByColour[4] = {render::Color::hex(0x4C4CF6), render::Color::hex(0xEBED84),
                                            render::Color::hex(0xED4652), render::Color::hex(0x525252)};
    // The mask keeps the index within the four entries, so 5 reads entry 1.
    return planet_colour < 0 ? kByColour[3] : kByColour[planet_colour & 3];
}

void draw_outlined(engine::Painter& p, const assets::Sprite* s, double frame, double x, double y,
                   double xscale, double yscale, double angle, double alpha, render::Color colour,
                   bool turned) {
    if (!s) return;
    // At alpha 0.5, as during a blink, the silhouettes would show through the sprite, so it is
    // drawn alone.
    if (alpha == 1) {
        const double d = s->scale;
        const double offsets[4][2] = {{-d, d}, {d, -d}, {-d, -d}, {d, d}};
        p.outlined(s, frame, x, y, offsets, colour, xscale, yscale, turned ? angle : 0, angle, alpha);
        return;
    }
    p.sprite(s, frame, x, y, xscale, yscale, angle, alpha);
}

void draw_outlined(engine::Painter& p, const engine::Entity& e, render::Color colour, bool turned) {
    draw_outlined(p, e.sprite, e.frame_index(), e.x, e.y, e.xscale, e.yscale, e.angle, e.alpha,
                  colour, turned);
}

}  // namespace orb::run
