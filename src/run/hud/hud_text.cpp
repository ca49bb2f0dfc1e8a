/*
 * Turns numbers into text and works out vertical positions for setting text beside icons. The two
 * text functions subtract and add the same offset, measured from the bitmap of the figure '0', so
 * each undoes the other.
 */
#include "run/hud/hud_text.hpp"

#include <cmath>

#include "platform/assets/misses.hpp"

namespace orb::run {

std::string whole_number(double v) {
    // llround has no defined result for NaN or infinity, so these read as "0".
    if (!std::isfinite(v)) return "0";
    return std::to_string(std::llround(v));
}

namespace {

// Art rows from the top of the cell to the middle of the figure '0' of a role's face.
double figure_middle_rows(const assets::FontRole& role) {
    const assets::Face& f = *role.face;
    const assets::Glyph* g = assets::find_glyph(f, '0');
    if (!g || g->width <= 0) return f.height / 2.0;
    int first = -1, last = -1;
    for (int r = 0; r < f.height; ++r)
        for (int col = 0; col < g->width; ++col)
            if (f.bitmap[g->offset + static_cast<std::uint32_t>(r * g->width + col)]) {
                if (first < 0) first = r;
                last = r;
            }
    if (first < 0) return f.height / 2.0;
    // The 1 takes in the last row's own height: ink on rows 2 to 8 gives 5.5.
    return (first + last + 1) / 2.0;
}

double middle_offset(std::string_view font_role) {
    const assets::FontRole* role = assets::use_font(font_role);
    if (!role || !role->face) return 0;
    return figure_middle_rows(*role) * role->scale;
}

}  // namespace

double text_top_for_middle(std::string_view font_role, double middle_y) {
    return middle_y - middle_offset(font_role);
}

double text_middle_for_top(std::string_view font_role, double top) {
    return top + middle_offset(font_role);
}

double sprite_middle(const assets::Sprite* s, double y, double yscale) {
    if (!s) return y;
    const double unit = s->scale * yscale;
    // Height 20, origin row 0 and a unit of 3 put the middle 30 below `y`.
    return y + (s->height / 2.0 - s->origin_y) * unit;
}

}  // namespace orb::run
