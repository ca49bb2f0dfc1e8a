// assetc: compiles the text sources under assets/ into one C++ file, or renders previews.
//
//   assetc <assets_dir> <out.cpp>           write the generated data (the build runs this)
//   assetc --preview <assets_dir> <out_dir> write PNGs of every sprite, face and font role
//
// A malformed source stops with "file:line: what is wrong" and exit code 1, so the build
// stops too; bad arguments exit with 2.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "compiler.hpp"
#include "emit.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

namespace fs = std::filesystem;
using orb::assetc::Bundle;
using orb::assetc::Color;

// ---- Previews --------------------------------------------------------------------------

constexpr Color kSky{0x02, 0x24, 0x4C, 255};

// Eight-bit RGBA pixels in rows from the top, with no padding: pixel (x, y) starts at px[(y * w +
// x) * 4]. Alpha stays 255 throughout, since the constructor sets it and blend() never touches it.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;

    Image(int width, int height, Color fill) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4) {
        for (int i = 0; i < w * h; ++i) {
            px[i * 4 + 0] = fill.r;
            px[i * 4 + 1] = fill.g;
            px[i * 4 + 2] = fill.b;
            px[i * 4 + 3] = 255;
        }
    }
    // Mixes c over the existing pixel, weighted by its alpha. Points outside the image are dropped
    // here, so callers may draw across the edges. For example, the shadow green 6 at alpha 178
    // over the sky's 36 gives (6 * 178 + 36 * 77) / 255 = 15.
    void blend(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= w || y >= h || c.a == 0) return;
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        const int a = c.a;
        p[0] = static_cast<std::uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
        p[1] = static_cast<std::uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
        p[2] = static_cast<std::uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
    }
    // Half-open: x1 and y1 are not painted, so neighbouring cells can share an edge without
    // blending the same pixel twice.
    void rect(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blend(x, y, c);
    }
    void save(const fs::path& p) const {
        if (!stbi_write_png(p.string().c_str(), w, h, 4, px.data(), w * 4))
            throw orb::assetc::Error(p.generic_string(), 0, "cannot be written");
    }
};

void preview_sprite(const orb::assetc::SpriteData& s, const fs::path& out) {
    // Zoom grows in whole steps of the sprite's own scale until the longer side reaches 48 pixels.
    // A 16x16 sprite at scale 2 goes from 2 (32 pixels) to 4 (64 pixels); one that is already
    // large enough keeps its scale.
    int zoom = s.scale;
    while (std::max(s.width, s.height) * zoom < 48) zoom += s.scale;
    const int fw = s.width * zoom, fh = s.height * zoom, gap = 8;
    // Keeps the sheet near 1800 pixels wide: frames 64 wide plus the gap allow 1800 / 72 = 25
    // columns. The outer max gives one column when a single frame is wider than that, and avoids
    // dividing by zero below.
    const int cols = std::max(1, std::min(s.frame_count, 1800 / (fw + gap)));
    // Rounds up, so a partly filled last row still gets space: 30 frames in 25 columns need 54 /
    // 25 = 2 rows.
    const int rows = (s.frame_count + cols - 1) / cols;
    Image img(gap + cols * (fw + gap), gap + rows * (fh + gap), kSky);
    for (int f = 0; f < s.frame_count; ++f) {
        const int ox = gap + (f % cols) * (fw + gap), oy = gap + (f / cols) * (fh + gap);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                img.rect(ox + x * zoom, oy + y * zoom, ox + (x + 1) * zoom, oy + (y + 1) * zoom,
                         s.palette[s.at(f, x, y)]);
    }
    img.save(out);
}

std::vector<std::uint32_t> codepoints(std::string_view utf8) {
    std::vector<std::uint32_t> cps;
    // The loop has no step of its own: decode_utf8 has to move i past each character. Decoding
    // stops at the first failure and keeps what came before.
    for (std::size_t i = 0; i < utf8.size();) {
        auto cp = orb::assetc::detail::decode_utf8(utf8, i);
        if (!cp) break;
        cps.push_back(*cp);
    }
    return cps;
}

// Same layout rules as the game's canvas: advance = glyph width + spacing, a missing glyph
// advances half the face height; the shadow sits one art pixel down-right.
int text_width(const orb::assetc::FaceData& f, const std::vector<std::uint32_t>& cps) {
    int w = 0;
    for (std::uint32_t cp : cps) {
        const auto* g = f.find(cp);
        w += (g ? g->width : std::max(1, f.height / 2)) + f.spacing;
    }
    // Spacing goes between glyphs, not after the last one: widths 5 and 3 with spacing 1 add up to
    // 10 and return 9. The result is in art pixels, before the role's scale.
    return cps.empty() ? 0 : w - f.spacing;
}

// x and y are the top left corner in image pixels. The advance must match text_width(), because
// preview_role() sizes its image from that.
void draw_text(Image& img, const orb::assetc::FaceData& f, int scale, int x, int y,
               const std::vector<std::uint32_t>& cps, Color c) {
    for (std::uint32_t cp : cps) {
        const auto* g = f.find(cp);
        if (!g) {
            x += (std::max(1, f.height / 2) + f.spacing) * scale;
            continue;
        }
        for (int r = 0; r < f.height; ++r)
            for (int k = 0; k < g->width; ++k)
                if (g->bits[static_cast<std::size_t>(r) * g->width + k])
                    img.rect(x + k * scale, y + r * scale, x + (k + 1) * scale, y + (r + 1) * scale, c);
        x += (g->width + f.spacing) * scale;
    }
}

void preview_role(const Bundle& b, const orb::assetc::RoleData& r, const fs::path& out) {
    const auto* f = b.face(r.face);
    const auto cps = codepoints("Orbelune ¡Hola! ¿Qué? Añadir Récords 0123456789 Adiós");
    const int margin = 12;
    const int w = text_width(*f, cps) * r.scale + 2 * margin;
    const int h = f->height * r.scale + 2 * margin;
    Image view(w, h, kSky);
    // A few stars behind the text, to judge the shadow.
    for (int i = 0; i < w / 24; ++i) {
        // Fixed multipliers scatter the stars without a random source, so each run draws the same
        // picture.
        const int sx = (i * 97 + 13) % w, sy = (i * 53 + 7) % h;
        view.rect(sx, sy, sx + 3, sy + 3, Color{0xE8, 0xEE, 0xFF, 255});
    }
    // Drawn before the white text so the text covers it where they overlap. The partial alpha lets
    // the stars show through.
    if (r.shadow) draw_text(view, *f, r.scale, margin + r.scale, margin + r.scale, cps, Color{0x00, 0x06, 0x14, 178});
    draw_text(view, *f, r.scale, margin, margin, cps, Color{255, 255, 255, 255});
    // Doubled, so view units are easy to see.
    Image img(w * 2, h * 2, kSky);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Halving the coordinates repeats each view pixel as a 2x2 block, which keeps the
            // edges sharp.
            const std::uint8_t* p = &view.px[(static_cast<std::size_t>(y / 2) * w + x / 2) * 4];
            img.blend(x, y, Color{p[0], p[1], p[2], 255});
        }
    img.save(out);
}

void preview_face(const orb::assetc::FaceData& f, const fs::path& out) {
    const int zoom = 4, per_row = 16;
    int cell_w = 0;
    for (const auto& g : f.glyphs) cell_w = std::max(cell_w, g.width);
    // Cells fit the widest glyph plus one art pixel on each side, which is why the origins below
    // are shifted by zoom.
    const int cw = (cell_w + 2) * zoom, ch = (f.height + 2) * zoom;
    const int rows = (static_cast<int>(f.glyphs.size()) + per_row - 1) / per_row;
    Image img(per_row * cw, rows * ch, kSky);
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) {
        const auto& g = f.glyphs[i];
        const int ox = static_cast<int>(i % per_row) * cw + zoom, oy = static_cast<int>(i / per_row) * ch + zoom;
        // The box goes down first and shows the glyph's full width, including blank columns that
        // count in the advance.
        img.rect(ox, oy, ox + g.width * zoom, oy + f.height * zoom, Color{0x10, 0x3A, 0x6E, 255});
        for (int r = 0; r < f.height; ++r)
            for (int k = 0; k < g.width; ++k)
                if (g.bits[static_cast<std::size_t>(r) * g.width + k])
                    img.rect(ox + k * zoom, oy + r * zoom, ox + (k + 1) * zoom, oy + (r + 1) * zoom,
                             Color{255, 255, 255, 255});
    }
    img.save(out);
}

int preview(const fs::path& assets, const fs::path& out_dir) {
    // Everything is loaded before the output directory is created, so a malformed source leaves no
    // previews behind.
    const Bundle b = orb::assetc::load_assets(assets);
    fs::create_directories(out_dir);
    for (const auto& s : b.sprites) {
        preview_sprite(s, out_dir / ("sprite_" + s.name + ".png"));
        std::cout << "sprite " << s.name << ": " << s.width << "x" << s.height << " x" << s.scale << ", "
                  << s.frame_count << " frames, origin " << s.origin_x << "," << s.origin_y << ", bbox "
                  << s.bbox_left << "," << s.bbox_top << "-" << s.bbox_right << "," << s.bbox_bottom << ", "
                  << s.palette.size() << " palette entries\n";
    }
    for (const auto& f : b.faces) {
        preview_face(f, out_dir / ("face_" + f.name + ".png"));
        std::cout << "face " << f.name << ": " << f.glyphs.size() << " glyphs, height " << f.height << "\n";
    }
    for (const auto& r : b.roles) {
        preview_role(b, r, out_dir / ("font_" + r.name + ".png"));
        std::cout << "role " << r.name << ": " << r.face << " x" << r.scale << (r.shadow ? ", shadow" : "") << "\n";
    }
    return 0;
}

// ---- Compile ---------------------------------------------------------------------------

int compile(const fs::path& assets, const fs::path& out) {
    // The whole text is built in memory first, so an error in the sources is thrown before any
    // output is touched.
    const std::string text = orb::assetc::emit_cpp(orb::assetc::load_assets(assets));
    // Written beside the target and renamed over it, so a failed run never leaves half a file
    // that the build would take as up to date.
    const fs::path tmp = out.string() + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        // Closed before the check because buffered data may only fail to reach the disk at this
        // point, and the rename must see a finished file.
        f.close();
        if (!f) throw orb::assetc::Error(tmp.generic_string(), 0, "cannot be written");
    }
    std::error_code ec;
    // The error_code form does not throw, so the failure can be reported against the target's
    // name.
    fs::rename(tmp, out, ec);
    if (ec) throw orb::assetc::Error(out.generic_string(), 0, "cannot be replaced: " + ec.message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "--preview") return preview(args[1], args[2]);
        // A first argument starting with "--" is never taken as a directory, so an incomplete
        // --preview call falls through to the usage text.
        if (args.size() == 2 && args[0].rfind("--", 0) != 0) return compile(args[0], args[1]);
    } catch (const orb::assetc::Error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "assetc: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: assetc <assets_dir> <out.cpp>\n"
                 "       assetc --preview <assets_dir> <out_dir>\n";
    return 2;
}
