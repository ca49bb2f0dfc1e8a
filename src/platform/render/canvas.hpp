// Software canvas: the game draws every frame into one 480x800 RGBA framebuffer.
//
// All coordinates are canvas (screen) units; the engine subtracts the view position before
// calling in. Sprites are palette art scaled by their own integer scale, so art pixels stay
// square and crisp; rotation samples the art with nearest-neighbour lookups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/assets/assets.hpp"

namespace orb::render {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    static constexpr Color hex(std::uint32_t rgb) {
        return Color{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb), 255};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

enum class Align { Left, Center, Right };

struct SpriteDraw {
    const assets::Sprite* sprite = nullptr;
    int frame = 0;  // taken modulo the sprite's frame count
    float x = 0;    // where the sprite's origin lands
    float y = 0;
    float xscale = 1;  // negative mirrors left-to-right
    float yscale = 1;  // negative flips top-to-bottom
    float angle = 0;   // degrees, counter-clockwise, about the origin
    float alpha = 1;
    bool silhouette = false;  // draw every opaque art pixel in silhouette_color
    Color silhouette_color{};
};

struct TextSize {
    int width = 0;   // canvas units of the widest line
    int height = 0;  // canvas units from the top of the first line to the bottom of the last
};

class Canvas {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 800;

    Canvas();
    ~Canvas();
    // A copy takes the pixels only; the turned pictures kept for reuse stay behind.
    Canvas(const Canvas& other);
    Canvas& operator=(const Canvas& other);
    Canvas(Canvas&&) noexcept;
    Canvas& operator=(Canvas&&) noexcept;

    // Pixels in memory order R, G, B, A; kWidth * kHeight of them, row-major, top row first.
    const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(px_.data()); }
    // Writable pixels: the canvas cannot tell what is written through them, so the next
    // clear fills the whole canvas. Readers should take the const overload (or rgba()).
    std::uint32_t* pixels() {
        drawn_.forget();
        return px_.data();
    }
    const std::uint32_t* pixels() const { return px_.data(); }
    Color at(int x, int y) const;  // transparent black outside the canvas

    // Always leaves the canvas opaque, whatever c.a says. The same colour as the last clear
    // refills only what was drawn since; the picture is the same as a full fill.
    void clear(Color c);
    // Positions round to whole pixels (floor of x + 0.5) before anything else, so a sprite
    // never shimmers between two renderings of the same art.
    void draw_sprite(const SpriteDraw& d);
    // An outline: the four silhouettes and then the sprite, the same pixels as drawing the
    // five in that order, in one pass when they share the sprite's turn.
    void draw_outlined(const std::array<SpriteDraw, 4>& silhouettes, const SpriteDraw& sprite);
    // Fills the rectangle [x0, x1) x [y0, y1), blending by alpha.
    void fill_rect(float x0, float y0, float x1, float y1, Color c, float alpha = 1);
    // The colour fill_rect(..., c, alpha) leaves where the canvas shows the opaque `below`:
    // a see-through layer over an opaque one can then be filled as one opaque colour.
    static Color blended(Color below, Color c, float alpha);

    // UTF-8 text in one of the font roles. Both '#' and '\n' break the line. (x, y) is the
    // top of the first line; the alignment is applied per line about x. Unknown roles or
    // glyphs draw nothing for that text or glyph (an unknown role is noted as a miss).
    void draw_text(std::string_view font_role, float x, float y, std::string_view utf8,
                   Align align, Color color, float alpha = 1);
    static TextSize measure_text(std::string_view font_role, std::string_view utf8);
    // The same with a role in hand (the named versions look the role up and forward here).
    // A role with a shadow first draws the text in a dark colour one art pixel down-right.
    // A codepoint the face lacks draws its '?' instead, or nothing when '?' is missing too;
    // a missing space still advances by half the cell height.
    void draw_text(const assets::FontRole& role, float x, float y, std::string_view utf8,
                   Align align, Color color, float alpha = 1);
    // One text laid down several times (a rim around it, say): the same pixels as a
    // draw_text per pass in order, with the text laid out once.
    struct TextPass {
        float x = 0, y = 0;
        Color color{};
        float alpha = 1;
    };
    void draw_text(const assets::FontRole& role, std::span<const TextPass> passes,
                   std::string_view utf8, Align align);
    // Width: the widest line, without the spacing after its last glyph. Height: from the top
    // of the first line to the bottom of the last line's cell, so the gap below the last line
    // is not counted; an empty string measures 0 x 0. The shadow is not included.
    static TextSize measure_text(const assets::FontRole& role, std::string_view utf8);

    // Whether drawing may use the processor's 32-byte vector instructions (AVX2) where it has
    // them, for the whole process; on by default. The pictures are the same either way, which
    // the tests check by drawing with it on and off; benchmarks compare the two. Gives whether
    // this processor has them at all.
    static bool use_wide_vectors(bool on);

    // What the keep of turned pictures holds and has served, for benchmarks and tests.
    struct TurnKeepStats {
        std::uint64_t turned = 0;     // turned draws that reached the keep
        std::uint64_t from_keep = 0;  // of those, laid down from a picture kept earlier
        std::size_t bytes = 0;        // memory the keep holds now, its table included
    };
    // The keep never holds more than this. The web build starts with a 16 MB heap and runs on
    // cheap phones, so the keep stays well inside it: under three framebuffers' worth, which
    // still holds every block turn a crowded run brings back from one frame to the next.
    static constexpr std::size_t kTurnKeepBudget = std::size_t{4} << 20;
    TurnKeepStats turn_keep_stats() const;

    struct Stamp;     // a turned picture, sampled once (turned.hpp)
    struct TurnKeep;  // the turned pictures kept for reuse (turn_keep.hpp)
    struct ArtFrame;  // one frame of art with this draw's inks (art.hpp)
    struct InkHull;   // where a frame of art has ink (art.hpp)
    struct TextLayout;  // a text's lines and runs of ink, laid out for drawing (text_layout.hpp)

private:
    struct Prepared;  // a draw checked and made ready (art.hpp)
    bool prepare(const SpriteDraw& d, Prepared& out);
    // draw_outlined for unturned whole-pixel blocks; false when the offsets do not fit it.
    bool draw_outlined_axis(const Prepared& p, const long long (&dx)[4], const long long (&dy)[4],
                            std::uint32_t white);
    // draw_outlined's one pass for a turned sprite; false when the offsets reach too far or
    // the turn is too big for one grid.
    bool outline_composite(const Prepared& p, const long long (&dx)[4], const long long (&dy)[4],
                           std::uint32_t white);
    // The turned picture of the art, kept for reuse; nullptr when none of it can show, or
    // when (not sample_now) it is a first sighting and has been drawn straight away. With
    // whole_only: the whole picture wherever it lands, or nullptr when too big to keep.
    Stamp* stamp_for(const ArtFrame& a, long long ox, long long oy, double sx, double sy, double c,
                     double s, bool sample_now, bool whole_only = false);

    // Where the canvas was written since the last clear, as a few boxes that may overlap:
    // most of a frame is the clear colour, and refilling only what was drawn over saves much
    // of the clear. Not valid (the next clear fills everything) before the first clear, after
    // writable pixels() were handed out, in a copy, in what a move left behind, and once the
    // boxes add up to more than is worth refilling.
    class Drawn {
    public:
        struct Box {
            int x0, y0, x1, y1;  // [x0, x1) x [y0, y1), inside the canvas, not empty
        };
        // The boxes sit in bands down the canvas by their middle row, a few to a band: a full
        // band takes a new box into the one of its boxes that grows least, so what is merged
        // lies close together and the search stays short.
        static constexpr int kBands = 16, kPerBand = 4;

        Drawn() = default;
        Drawn(const Drawn&) {}  // the copy's pixels were not drawn here
        Drawn& operator=(const Drawn&) {
            forget();
            return *this;
        }
        Drawn(Drawn&& o) noexcept : s_(o.s_) { o.forget(); }
        Drawn& operator=(Drawn&& o) noexcept {
            s_ = o.s_;
            o.forget();
            return *this;
        }

        void forget() { s_.valid = false; }
        bool valid() const { return s_.valid; }
        void restart();  // valid, with nothing drawn
        // Notes [x0, x1) x [y0, y1), clipped to the canvas.
        void add(long long x0, long long y0, long long x1, long long y1);
        std::span<const Box> band(int i) const {
            return {s_.boxes.data() + i * kPerBand, s_.count[static_cast<std::size_t>(i)]};
        }

    private:
        struct State {
            bool valid = false;
            std::array<std::uint8_t, kBands> count{};
            long long area = 0;  // of the boxes, overlaps counted twice: what refilling costs
            int last = -1;       // the box the last draw went into
            std::array<Box, kBands * kPerBand> boxes{};
        } s_;
    };

    std::vector<std::uint32_t> px_;
    // The colour of the last clear, if any: most of what sprites at the back are drawn over.
    std::optional<std::uint32_t> cleared_;
    Drawn drawn_;
    // Turned pictures that come back: an outline's silhouettes and its sprite share one, and
    // a sprite that turns back to an angle it had (or the next block of the same age) is not
    // sampled again. Made on the first turned draw.
    std::unique_ptr<TurnKeep> keep_;
    // The ink outlines of the art drawn turned lately, looked up by the art's address and
    // checked against its content.
    InkHull* hull_for(const ArtFrame& a);
    std::array<std::unique_ptr<InkHull>, 32> hulls_;
    std::uint64_t hull_clock_ = 0;
    std::vector<std::int32_t> spans_;  // scratch of draw_outlined
    std::vector<std::uint8_t> outline_art_;  // scratch of draw_outlined_axis
    std::vector<std::uint32_t> outline_grid_;  // scratch of outline_composite
    std::vector<long long> outline_runs_;
    // Texts laid out lately in the game's own faces, looked up by face, scale and text: the
    // same words come back frame after frame.
    const TextLayout& layout_for(const assets::FontRole& role, std::string_view utf8);
    // Sets of kTextWays: a frame's few dozen texts would often share a slot of their own.
    static constexpr std::size_t kTextWays = 4;
    std::array<std::unique_ptr<TextLayout>, 64> texts_;
    std::uint64_t text_clock_ = 0;
    std::unique_ptr<TextLayout> loose_text_;  // for a face of the caller's own
};

}  // namespace orb::render
