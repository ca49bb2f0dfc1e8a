// The reference busy scene, drawn two ways: with our canvas and with SDL2's own software
// renderer (SDL_CreateSoftwareRenderer + SDL_RenderCopyEx), so one process measures how far
// ahead of it we are, and a test can check that both draw the same picture.
//
// The scene: clear #02244C; 40 stars 5x5 at scale 3; a planet 64x64 at scale 3, turned;
// 60 blocks 12x12 at scale 3, turned, colour-keyed; 31 of the sprites (30 blocks and a 16x16
// animal) outlined by four white silhouettes one art pixel off on the diagonals; 60 glyphs
// 5x7 at scale 3. Every position is a whole pixel, so the two renderers place art alike.
#pragma once

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/canvas.hpp"

namespace orb::bench {

namespace assets = orb::assets;
using orb::render::Canvas;
using orb::render::Color;
using orb::render::SpriteDraw;

// Builds one set of art and one layout, and feeds both to draw_ours and to SdlScene so that their
// pictures can be compared. scene() holds the sprites as palette indices and the digits in two
// forms, and the small placement functions turn an index and a tick into a position and an angle.
// SdlScene converts the art to textures once in its constructor, after which draw only copies
// them. Both drawing paths must keep the same order and use the same constants, or the pictures
// differ.
inline constexpr int kScale = 3;
inline constexpr std::uint32_t kSkyRgb = 0x02244C;
inline constexpr int kStars = 40, kBlocks = 60, kOutlinedBlocks = 30, kGlyphs = 60;

inline const std::vector<assets::Rgba>& palette() {
    // Sprites keep a raw pointer to this data, so the vector must not change after the first one
    // is made. Index 0 is the transparent entry.
    static const std::vector<assets::Rgba> p = {
        {0, 0, 0, 0},       {255, 255, 192, 255}, {235, 237, 132, 255}, {184, 184, 80, 255},
        {138, 138, 255, 255}, {76, 76, 246, 255}, {42, 42, 176, 255},   {236, 64, 96, 255},
        {96, 212, 120, 255},  {250, 160, 40, 255}, {30, 30, 40, 255},
    };
    return p;
}

struct Art {
    std::vector<std::uint8_t> pixels;
    // Its pixel pointer refers to the vector above. A move carries the buffer along, while a
    // copied Art would still refer to the original's pixels.
    assets::Sprite sprite{};
};

// Art made here, so the figures do not depend on the game's data.
template <class F>
Art make_art(const char* name, int w, int h, int ox, int oy, F&& index_at) {
    // index_at is asked row by row from the top, so pixel (x, y) ends up at y * w + x. The sprite
    // is filled in after the loops, once the vector has stopped growing.
    Art a;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.pixels.push_back(static_cast<std::uint8_t>(index_at(x, y)));
    a.sprite = assets::Sprite{name, w, h, 1, ox, oy, kScale, 0, 0, w - 1, h - 1,
                              palette().data(), static_cast<int>(palette().size()),
                              a.pixels.data()};
    return a;
}

struct Glyph5x7 {
    std::uint8_t bits[7][5];
};

struct Scene {
    // A plus sign: column 2 and row 2 are colour 2, their crossing is colour 1 and the rest is
    // transparent.
    Art star = make_art("star", 5, 5, 2, 2, [](int x, int y) {
        return (x == 2 || y == 2) ? (x == 2 && y == 2 ? 1 : 2) : 0;
    });
    Art planet = make_art("planet", 64, 64, 32, 32, [](int x, int y) {
        // Measured from pixel centres. Pixel (0, 31) gives dx = -31.5, dy = -0.5 and d of about
        // 31.5, which is in the rim between 29 and 32, and its negative sum picks the lit colour
        // 4.
        const double dx = x + 0.5 - 32, dy = y + 0.5 - 32, d = std::sqrt(dx * dx + dy * dy);
        if (d >= 32) return 0;
        if (d > 29) return dx + dy < 0 ? 4 : 6;
        if (std::hypot(x - 20.0, y - 22.0) < 5 || std::hypot(x - 40.0, y - 36.0) < 7) return 6;
        return 5;
    });
    // A block with a rim, a notch keyed out of one corner and a hole in the middle.
    Art block = make_art("block", 12, 12, 6, 6, [](int x, int y) {
        // The notch and the hole are tested before the rim, so the six corner pixels with x + y <
        // 3 stay transparent although they touch the edge.
        if (x + y < 3) return 0;
        if (x >= 5 && x <= 6 && y >= 5 && y <= 6) return 0;
        if (x == 0 || y == 0 || x == 11 || y == 11) return 10;
        // Mixes two colours in a slanted pattern: (2, 1) gives 7 % 7 = 0 and colour 7, (3, 1)
        // gives 10 % 7 = 3 and colour 9.
        return (x * 3 + y) % 7 < 3 ? 7 : 9;
    });
    Art animal = make_art("animal", 16, 16, 8, 15, [](int x, int y) {
        const double dx = x + 0.5 - 8, dy = y + 0.5 - 9;
        // The body is an ellipse around (8, 9). Outside it only columns 4 and 11 are drawn, in the
        // rows above 4. Row 15 stays empty, so the origin row lies just below the body.
        if (dx * dx / 49 + dy * dy / 42 > 1) return (y < 4 && (x == 4 || x == 11)) ? 3 : 0;
        if (y == 7 && (x == 5 || x == 10)) return 10;
        return y > 11 ? 2 : 8;
    });
    // The same digit shapes as in bitmap, kept as rows and columns for SdlScene to make textures
    // from; bitmap serves the canvas's font.
    std::vector<Glyph5x7> glyphs;
    std::vector<assets::Glyph> face_glyphs;
    std::vector<std::uint8_t> bitmap;
    assets::Face face{};
    assets::FontRole role{};

    Scene() {
        for (int g = 0; g < 10; ++g) {
            Glyph5x7 gl{};
            // The left column is always lit, and elsewhere a pixel is off when the sum divides by
            // 4: digit 1 at x = 1, y = 0 gives 7 + 5 = 12 and is off.
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 5; ++x)
                    gl.bits[y][x] = ((g * 7 + x * 5 + y * 3) % 4 != 0 || x == 0) ? 1 : 0;
            glyphs.push_back(gl);
            // The offset is the bitmap's size before this digit's 35 bytes are added, so digit 3
            // starts at 105.
            face_glyphs.push_back({static_cast<std::uint32_t>('0' + g), 5,
                                   static_cast<std::uint32_t>(bitmap.size())});
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 5; ++x) bitmap.push_back(gl.bits[y][x]);
        }
        // The pointers are taken after the loop because push_back can move both buffers.
        face = assets::Face{"reference", 7, 1, 9, face_glyphs.data(),
                            static_cast<int>(face_glyphs.size()), bitmap.data()};
        // role points at the face inside this same object, so a copied or moved Scene would refer
        // to the old one. Hold it by the reference scene() returns.
        role = assets::FontRole{"reference", &face, kScale, false};
    }
};

inline Scene& scene() {
    static Scene s;
    return s;
}

// Where everything goes at a given tick; angles move with the tick so no renderer can keep
// last frame's work.
struct Placed {
    // Whole screen pixels. For a sprite this is where its origin goes, for a glyph its top left
    // corner.
    int x, y;
    double angle;  // degrees, counter-clockwise
};

// Star 5 goes to x = 485 % 460 + 10 = 35 and y = 1055 % 780 + 10 = 285. The ranges 10 to 469 and
// 10 to 789 keep a whole 15-pixel star inside a 480x800 frame.
inline Placed star_at(int i) { return {(i * 97) % 460 + 10, (i * 211) % 780 + 10, 0}; }
inline Placed planet_at(int tick) { return {240, 560, 17.0 + tick * 1.7}; }
inline Placed block_at(int i, int tick) {
    // Block 10 at tick 2 goes to (140, 650), and its angle 11 + 370 + 6.2 = 387.2 is wrapped to
    // 27.2.
    return {(i * 53) % 420 + 30, (i * 131) % 700 + 40, std::fmod(11.0 + i * 37.0 + tick * 3.1, 360.0)};
}
inline Placed animal_at() { return {240, 360, 0}; }
// Rows of 20: glyph 45 is the sixth in the third row, at x = 20 + 5 * 22 = 130 and y = 20 + 2 * 28
// = 76.
inline Placed glyph_at(int i) { return {20 + (i % 20) * 22, 20 + (i / 20) * 28, 0}; }
// 7 shares no factor with 10, so any ten glyphs in a row show all ten digits. The result indexes
// the textures and is added to '0' for the canvas, so it must stay within 0 to 9.
inline int glyph_of(int i) { return (i * 7) % 10; }

// Offsets in art pixels, multiplied by kScale where they are used.
constexpr int kDiagonals[4][2] = {{-1, 1}, {1, -1}, {-1, -1}, {1, 1}};

// --- Our canvas ----------------------------------------------------------------------------

inline void draw_ours(Canvas& c, int tick) {
    Scene& s = scene();
    c.clear(Color::hex(kSkyRgb));
    SpriteDraw d;
    d.sprite = &s.star.sprite;
    for (int i = 0; i < kStars; ++i) {
        const Placed p = star_at(i);
        d.x = static_cast<float>(p.x);
        d.y = static_cast<float>(p.y);
        c.draw_sprite(d);
    }
    // Starts from defaults again so that nothing set for the stars carries over to the planet.
    d = SpriteDraw{};
    d.sprite = &s.planet.sprite;
    const Placed pl = planet_at(tick);
    d.x = static_cast<float>(pl.x);
    d.y = static_cast<float>(pl.y);
    d.angle = static_cast<float>(pl.angle);
    c.draw_sprite(d);

    auto outlined = [&c](const assets::Sprite& sp, const Placed& p, bool outline) {
        SpriteDraw d;
        d.sprite = &sp;
        d.angle = static_cast<float>(p.angle);
        d.x = static_cast<float>(p.x);
        d.y = static_cast<float>(p.y);
        if (!outline) return c.draw_sprite(d);
        std::array<SpriteDraw, 4> sil;
        for (std::size_t i = 0; i < 4; ++i) {
            // Each silhouette copies the sprite's own draw, angle included. The shift is along the
            // screen axes and does not turn with the sprite: for a block at (140, 650) the first
            // goes to (137, 653).
            sil[i] = d;
            sil[i].x = static_cast<float>(p.x + kDiagonals[i][0] * kScale);
            sil[i].y = static_cast<float>(p.y + kDiagonals[i][1] * kScale);
            sil[i].silhouette = true;
            sil[i].silhouette_color = Color::hex(0xFFFFFF);
        }
        c.draw_outlined(sil, d);
    };
    // Each outlined block is finished before the next begins, so a later outline may cover an
    // earlier block. SdlScene::draw interleaves them the same way.
    for (int i = 0; i < kBlocks; ++i) outlined(s.block.sprite, block_at(i, tick), i < kOutlinedBlocks);
    outlined(s.animal.sprite, animal_at(), true);

    for (int i = 0; i < kGlyphs; ++i) {
        const Placed p = glyph_at(i);
        const char text[2] = {static_cast<char>('0' + glyph_of(i)), 0};
        c.draw_text(s.role, static_cast<float>(p.x), static_cast<float>(p.y), text,
                    orb::render::Align::Left, Color::hex(0xFFFFFF));
    }
}

// --- SDL2's software renderer --------------------------------------------------------------

class SdlScene {
public:
    // Makes the surface, then the renderer that draws into it, then the textures that belong to
    // the renderer. If either of the first two fails it stops there, and the caller must check
    // ok() before drawing or reading pixels.
    SdlScene() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, Canvas::kWidth, Canvas::kHeight, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) return;
        Scene& s = scene();
        star_ = texture(s.star.sprite, false);
        planet_ = texture(s.planet.sprite, false);
        block_ = texture(s.block.sprite, false);
        block_white_ = texture(s.block.sprite, true);
        animal_ = texture(s.animal.sprite, false);
        animal_white_ = texture(s.animal.sprite, true);
        for (const Glyph5x7& g : s.glyphs) glyphs_.push_back(glyph_texture(g));
    }
    ~SdlScene() {
        // Textures go first, because destroying the renderer would free them too, and the surface
        // goes last, because the renderer draws into it. The null checks cover a constructor that
        // stopped early.
        for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    // A copy would destroy the same SDL objects a second time.
    SdlScene(const SdlScene&) = delete;
    SdlScene& operator=(const SdlScene&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    // Bytes in R, G, B, A order, with rows pitch() bytes apart. The pointer belongs to the surface
    // and lasts as long as this object.
    const std::uint8_t* rgba() const { return static_cast<const std::uint8_t*>(surface_->pixels); }
    int pitch() const { return surface_->pitch; }

    void draw(int tick) {
        Scene& s = scene();
        // Splits 0x02244C into 2, 36 and 76.
        SDL_SetRenderDrawColor(renderer_, kSkyRgb >> 16, (kSkyRgb >> 8) & 0xFF, kSkyRgb & 0xFF, 255);
        SDL_RenderClear(renderer_);
        for (int i = 0; i < kStars; ++i) copy(star_, s.star.sprite, star_at(i));
        copy(planet_, s.planet.sprite, planet_at(tick));
        for (int i = 0; i < kBlocks; ++i) {
            const Placed p = block_at(i, tick);
            // The white copies go down first so that the block covers their middle and only the
            // edge shows.
            if (i < kOutlinedBlocks) outline(block_white_, s.block.sprite, p);
            copy(block_, s.block.sprite, p);
        }
        outline(animal_white_, s.animal.sprite, animal_at());
        copy(animal_, s.animal.sprite, animal_at());
        for (int i = 0; i < kGlyphs; ++i) {
            const Placed p = glyph_at(i);
            const SDL_Rect dst{p.x, p.y, 5 * kScale, 7 * kScale};
            SDL_RenderCopy(renderer_, glyphs_[static_cast<std::size_t>(glyph_of(i))], nullptr, &dst);
        }
        // SDL may queue draw commands; flushing carries them out, so rgba() sees the finished
        // frame and a timing of draw includes the work.
        SDL_RenderFlush(renderer_);
    }

private:
    void copy(SDL_Texture* t, const assets::Sprite& sp, const Placed& p) {
        // Puts the sprite's origin on p. A block at (140, 650) with origin 6 gets a 36x36 box from
        // (122, 632), turning about (18, 18) measured inside that box.
        const SDL_Rect dst{p.x - sp.origin_x * kScale, p.y - sp.origin_y * kScale,
                           sp.width * kScale, sp.height * kScale};
        const SDL_Point centre{sp.origin_x * kScale, sp.origin_y * kScale};
        // SDL turns clockwise; ours counter-clockwise.
        SDL_RenderCopyEx(renderer_, t, nullptr, &dst, -p.angle, &centre, SDL_FLIP_NONE);
    }
    void outline(SDL_Texture* white, const assets::Sprite& sp, const Placed& p) {
        for (const auto& o : kDiagonals)
            copy(white, sp, Placed{p.x + o[0] * kScale, p.y + o[1] * kScale, p.angle});
    }
    SDL_Texture* from_rgba(int w, int h, const std::vector<std::uint32_t>& px) {
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // Copied row by row because the surface sets its own pitch, which need not equal w * 4.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<std::uint8_t*>(surf->pixels) + y * surf->pitch,
                        px.data() + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w) * 4);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surf);
        // The texture holds its own copy of the pixels, so the surface can go at once.
        SDL_FreeSurface(surf);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Nearest sampling keeps enlarged art pixels hard-edged instead of smoothing between them.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        owned_.push_back(t);
        return t;
    }
    static std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        // Red goes in the lowest byte, which on a little-endian machine gives the R, G, B, A
        // memory order of RGBA32: 255, 255, 192, 255 becomes 0xFFC0FFFF.
        return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
    }
    SDL_Texture* texture(const assets::Sprite& sp, bool white) {
        std::vector<std::uint32_t> px;
        for (int i = 0; i < sp.width * sp.height; ++i) {
            const assets::Rgba& c = sp.palette[sp.pixels[i]];
            const bool on = sp.pixels[i] != 0;
            // Index 0 becomes fully transparent, which does the colour keying; any other index is
            // opaque whatever its palette alpha. With white set, the same shape comes out as a
            // silhouette.
            px.push_back(!on ? 0u : white ? rgba(255, 255, 255, 255) : rgba(c.r, c.g, c.b, 255));
        }
        return from_rgba(sp.width, sp.height, px);
    }
    SDL_Texture* glyph_texture(const Glyph5x7& g) {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) px.push_back(g.bits[y][x] ? rgba(255, 255, 255, 255) : 0u);
        return from_rgba(5, 7, px);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Plain references to textures that owned_ destroys.
    SDL_Texture *star_ = nullptr, *planet_ = nullptr, *block_ = nullptr, *block_white_ = nullptr,
                *animal_ = nullptr, *animal_white_ = nullptr;
    // Indexed by digit, in the order of Scene::glyphs.
    std::vector<SDL_Texture*> glyphs_;
    // Every texture from from_rgba is listed here once, and the destructor frees them through this
    // list alone.
    std::vector<SDL_Texture*> owned_;
};

}  // namespace orb::bench
