// Reading a picture the game drew, for tests: whether a text stands whole somewhere in it.
#pragma once

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/entity.hpp"
#include "platform/render/canvas.hpp"

namespace orb::testing {

// Whether a text drawn in a font and ink shows whole somewhere inside the box of the picture:
// every pixel the text inks on an empty canvas is that ink at the same offsets, wherever it
// stands in the box. A text cut short, covered or running out of the box is not whole.
inline bool shows_whole(const render::Canvas& picture, std::string_view font, std::string_view text,
                        const engine::Box& box, render::Color ink = render::Color::hex(0xFFFFFF)) {
    render::Canvas alone;
    alone.clear(render::Color{1, 2, 3, 255});
    alone.draw_text(font, 40, 40, text, render::Align::Left, ink);
    std::vector<std::pair<int, int>> inked;
    int left = render::Canvas::kWidth, top = render::Canvas::kHeight, right = 0, bottom = 0;
    for (int y = 0; y < render::Canvas::kHeight; ++y)
        for (int x = 0; x < render::Canvas::kWidth; ++x)
            if (alone.at(x, y) == ink) {
                inked.emplace_back(x, y);
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (inked.empty()) return false;
    for (auto& [x, y] : inked) {
        x -= left;
        y -= top;
    }
    const int w = right - left, h = bottom - top;
    for (int oy = static_cast<int>(box.top); oy + h < static_cast<int>(box.bottom); ++oy)
        for (int ox = static_cast<int>(box.left); ox + w < static_cast<int>(box.right); ++ox) {
            bool all = true;
            for (const auto& [x, y] : inked)
                if (!(picture.at(ox + x, oy + y) == ink)) {
                    all = false;
                    break;
                }
            if (all) return true;
        }
    return false;
}

}  // namespace orb::testing
