// Compiled-in game data: sprites, fonts, paths, scene layouts, sound parameters and texts.
//
// Everything here is generated at build time by tools/assetc from the text sources under
// assets/ and linked into the executable; nothing is loaded from disk at run time.
// Lookups return nullptr for unknown names so callers can decide how to fail.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orb::assets {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A sprite: frame_count frames of width x height art pixels, palette-indexed.
// Palette index 0 is always fully transparent. One art pixel is drawn as `scale` view units.
struct Sprite {
    std::string_view name;
    int width;
    int height;
    int frame_count;
    int origin_x;  // art pixels from the frame's top-left corner
    int origin_y;
    int scale;  // view units per art pixel
    // Collision box in art pixels relative to the frame's top-left, inclusive on all sides.
    int bbox_left;
    int bbox_top;
    int bbox_right;
    int bbox_bottom;
    const Rgba* palette;
    int palette_size;
    const std::uint8_t* pixels;  // frame_count * height * width indices, frame-major, row-major
};

// One glyph of a bitmap face. All glyphs of a face share the face's cell height; the
// bitmap holds width * face.height bytes, 1 for ink and 0 for empty.
struct Glyph {
    std::uint32_t codepoint;
    int width;
    std::uint32_t offset;  // into Face::bitmap
};

struct Face {
    std::string_view name;
    int height;       // cell height in art pixels (room for accents above capitals included)
    int spacing;      // empty art pixels between glyphs
    int line_height;  // art pixels from one line's top to the next
    const Glyph* glyphs;  // sorted by codepoint, each codepoint once
    int glyph_count;
    const std::uint8_t* bitmap;
};

// The game's six font roles (fuente, fuente6, fuente2, fuente_3, fuente_4, fuente_5) are a
// face drawn at an integer scale, with or without a dark drop shadow.
struct FontRole {
    std::string_view name;
    const Face* face;
    int scale;
    bool shadow;
};

struct PathPoint {
    float x;
    float y;
};

struct Path {
    std::string_view name;
    bool closed;
    bool smooth;
    const PathPoint* points;
    int point_count;
};

// One entity of a scene layout, in creation order.
struct Placement {
    std::string_view kind;
    float x;
    float y;
    float scale_x;
    float scale_y;
};

struct SceneLayout {
    std::string_view name;
    int width;
    int height;
    const Placement* placements;
    int placement_count;
};

struct SoundParam {
    std::string_view key;
    float value;
};

// Synthesis parameters of one sound effect, as free key/value pairs; the synthesizer in
// platform/audio gives the keys their meaning and defaults.
struct SoundDef {
    std::string_view name;
    const SoundParam* params;
    int param_count;
};

// A text file of the assets, whole (UTF-8, as it was written).
struct Text {
    std::string_view name;
    std::string_view body;
};

const Sprite* sprite(std::string_view name);
const FontRole* font(std::string_view role);
const Path* path(std::string_view name);
const SceneLayout* scene(std::string_view name);
const SoundDef* sound(std::string_view name);
const Text* text(std::string_view name);

std::span<const Sprite> all_sprites();
std::span<const FontRole> all_fonts();
std::span<const Path> all_paths();
std::span<const SceneLayout> all_scenes();
std::span<const SoundDef> all_sounds();
std::span<const Text> all_texts();

// Glyph lookup in a face; nullptr when the face lacks the codepoint.
const Glyph* find_glyph(const Face& face, std::uint32_t codepoint);

}  // namespace orb::assets
