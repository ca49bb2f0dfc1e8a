// Tiny hand-made art for the renderer tests, and a way to compare whole pictures.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"

namespace orb::render::test {

// The night sky: a background no test art uses.
inline constexpr Color kSky = Color::hex(0x02244C);

// Palette shared by the test sprites: '.' is index 0, 'a' index 1, 'b' index 2, ...
inline const std::vector<assets::Rgba> kPalette = {
    {0, 0, 0, 0},       {230, 40, 50, 255},   {40, 200, 60, 255},
    {50, 60, 240, 255}, {250, 250, 250, 255}, {240, 230, 80, 128},
};

inline Color color_of(const assets::Rgba& p) { return Color{p.r, p.g, p.b, 255}; }

// The test palette without its see-through colour: every colour covers outright, which is
// what lets an outline go in one pass.
inline std::vector<assets::Rgba> opaque_palette() {
    std::vector<assets::Rgba> p = kPalette;
    p.pop_back();
    return p;
}

// A sprite drawn as rows of characters, one vector of rows per frame. It points into its own
// storage, so it is neither copied nor moved.
class ArtSprite {
public:
    ArtSprite(const std::vector<std::vector<std::string>>& frames, int origin_x, int origin_y,
              int scale, std::vector<assets::Rgba> palette = kPalette)
        : palette_(std::move(palette)) {
        const int h = static_cast<int>(frames.at(0).size());
        const int w = static_cast<int>(frames.at(0).at(0).size());
        for (const auto& frame : frames)
            for (const auto& row : frame)
                for (char ch : row)
                    pixels_.push_back(ch == '.' ? 0 : static_cast<std::uint8_t>(ch - 'a' + 1));
        sprite = assets::Sprite{"test",
                                w,
                                h,
                                static_cast<int>(frames.size()),
                                origin_x,
                                origin_y,
                                scale,
                                0,
                                0,
                                w - 1,
                                h - 1,
                                palette_.data(),
                                static_cast<int>(palette_.size()),
                                pixels_.data()};
    }
    ArtSprite(const ArtSprite&) = delete;
    ArtSprite& operator=(const ArtSprite&) = delete;

    int index(int frame, int i, int j) const {
        return pixels_[(static_cast<std::size_t>(frame) * sprite.height + j) * sprite.width + i];
    }
    Color color(int idx) const { return color_of(palette_[idx]); }

    assets::Sprite sprite{};

private:
    std::vector<assets::Rgba> palette_;
    std::vector<std::uint8_t> pixels_;
};

// Round art of size x size, big enough to be drawn turned through its ink outline: an opaque
// disc of two colours, with a see-through rim ('e') when asked.
inline std::vector<std::string> round_rows(int size, bool rim) {
    std::vector<std::string> rows;
    for (int j = 0; j < size; ++j) {
        std::string row;
        for (int i = 0; i < size; ++i) {
            const double dx = i + 0.5 - size / 2.0, dy = j + 0.5 - size / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            row += d >= size / 2.0 ? '.' : rim && d > size / 2.0 - 2 ? 'e' : (i + 2 * j) % 5 < 2 ? 'b' : 'c';
        }
        rows.push_back(row);
    }
    return rows;
}

// A draw of the art with its origin at (x, y).
inline SpriteDraw sprite_at(const ArtSprite& art, float x, float y, float angle = 0, float xscale = 1,
                            float yscale = 1) {
    SpriteDraw d;
    d.sprite = &art.sprite;
    d.x = x;
    d.y = y;
    d.angle = angle;
    d.xscale = xscale;
    d.yscale = yscale;
    return d;
}

// An outline's four white silhouettes of d, `step` pixels off on the diagonals.
inline std::array<SpriteDraw, 4> silhouettes(const SpriteDraw& d, float step) {
    const float off[4][2] = {{-step, step}, {step, -step}, {-step, -step}, {step, step}};
    std::array<SpriteDraw, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = d;
        out[i].x += off[i][0];
        out[i].y += off[i][1];
        out[i].silhouette = true;
        out[i].silhouette_color = Color{255, 255, 255, 255};
    }
    return out;
}

// Every canvas pixel that differs from the background, by position.
using Picture = std::map<std::pair<int, int>, Color>;

inline Picture snapshot(const Canvas& c, Color background = kSky) {
    Picture p;
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x)
            if (Color got = c.at(x, y); !(got == background)) p[{x, y}] = got;
    return p;
}

inline bool on_canvas(int x, int y) {
    return x >= 0 && y >= 0 && x < Canvas::kWidth && y < Canvas::kHeight;
}

inline std::string describe(const Color& c) {
    std::ostringstream s;
    s << "(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << "," << int{c.a} << ")";
    return s.str();
}

// Empty when the pictures match; otherwise the sizes and the first few differences.
inline std::string diff(const Picture& got, const Picture& want) {
    std::ostringstream s;
    int shown = 0;
    for (const auto& [pos, c] : want) {
        auto it = got.find(pos);
        if (it == got.end() || !(it->second == c)) {
            if (shown++ < 6)
                s << " at (" << pos.first << "," << pos.second << ") want " << describe(c)
                  << " got " << (it == got.end() ? std::string("background") : describe(it->second))
                  << ";";
        }
    }
    for (const auto& [pos, c] : got) {
        if (!want.count(pos) && shown++ < 12)
            s << " extra " << describe(c) << " at (" << pos.first << "," << pos.second << ");";
    }
    if (shown == 0) return "";
    return "got " + std::to_string(got.size()) + " pixels, want " + std::to_string(want.size()) +
           ":" + s.str();
}

}  // namespace orb::render::test
