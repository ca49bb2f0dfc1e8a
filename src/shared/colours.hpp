// Colours that several screens share.
#pragma once

#include "platform/render/canvas.hpp"

namespace orb::shared {

// The night sky behind most scenes.
inline constexpr render::Color kSky = render::Color::hex(0x02244C);

}  // namespace orb::shared
