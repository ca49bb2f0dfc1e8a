// Small pieces the run's texts share: their colours, how numbers are written and how a line
// of text is set beside an icon.
#pragma once

#include <string>
#include <string_view>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"

namespace orb::run {

inline constexpr render::Color kTextWhite = render::Color::hex(0xFFFFFF);
inline constexpr render::Color kTextRed = render::Color::hex(0xFF0000);

// A whole number as the game writes it: no separators, a minus sign below zero ("-4", "1000").
std::string whole_number(double v);

// The top at which a line in a font role starts so that its figures are centred on
// `middle_y` (our faces keep figures on the capital rows, with room for accents above).
double text_top_for_middle(std::string_view font_role, double middle_y);

// Where the figures of a line that starts at `top` are centred (the inverse of the above).
double text_middle_for_top(std::string_view font_role, double top);

// The vertical middle of a sprite drawn with its origin at `y`.
double sprite_middle(const assets::Sprite* s, double y, double yscale = 1);

}  // namespace orb::run
