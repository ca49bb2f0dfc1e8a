// Draws the web app's icons from the game's own art: the fox on the blue planet under a few
// stars, composed at art-pixel resolution and enlarged by whole factors so every art pixel
// stays a sharp square.
//
//   orbelune_icons OUT_DIR      writes OUT_DIR/icon-192.png, OUT_DIR/icon-512.png and
//                               OUT_DIR/icon-maskable-512.png
//
// The maskable icon is for launchers that cut icons to their own shape (a circle, a rounded
// square): the sky fills it to the edges and the whole picture sits inside the central
// circle of 80% that every shape keeps.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/png.hpp"

namespace {

constexpr int kArt = 96;  // icon side in art pixels: 192 = 2 x 96, 512 = 5 x 96 + a border

struct Image {
    int size;
    std::vector<std::uint8_t> rgba;
    explicit Image(int s) : size(s), rgba(static_cast<std::size_t>(s) * s * 4) {}
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * size + x) * 4]; }
    void fill(std::uint32_t rgb) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                std::uint8_t* p = at(x, y);
                p[0] = rgb >> 16, p[1] = rgb >> 8, p[2] = rgb, p[3] = 255;
            }
    }
};

// Blends one frame of a sprite with its origin at (ox, oy), one art pixel per image pixel.
bool blit(Image& img, std::string_view name, int frame, int ox, int oy) {
    const orb::assets::Sprite* s = orb::assets::sprite(name);
    if (!s) {
        std::fprintf(stderr, "orbelune_icons: the art has no sprite '%.*s'\n", static_cast<int>(name.size()), name.data());
        return false;
    }
    const std::uint8_t* px = s->pixels + static_cast<std::size_t>(frame % s->frame_count) * s->width * s->height;
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            const std::uint8_t index = px[y * s->width + x];
            if (index == 0 || index >= s->palette_size) continue;
            const orb::assets::Rgba c = s->palette[index];
            const int tx = ox - s->origin_x + x, ty = oy - s->origin_y + y;
            if (tx < 0 || ty < 0 || tx >= img.size || ty >= img.size) continue;
            std::uint8_t* d = img.at(tx, ty);
            const int a = c.a;
            d[0] = static_cast<std::uint8_t>((c.r * a + d[0] * (255 - a)) / 255);
            d[1] = static_cast<std::uint8_t>((c.g * a + d[1] * (255 - a)) / 255);
            d[2] = static_cast<std::uint8_t>((c.b * a + d[2] * (255 - a)) / 255);
        }
    return true;
}

Image enlarge(Image& art, int factor, int side) {
    Image out(side);
    out.fill(0x02244C);
    const int border = (side - art.size * factor) / 2;
    for (int y = 0; y < art.size * factor; ++y)
        for (int x = 0; x < art.size * factor; ++x) {
            const std::uint8_t* s = art.at(x / factor, y / factor);
            std::uint8_t* d = out.at(x + border, y + border);
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbelune_icons OUT_DIR\n");
        return 2;
    }
    Image art(kArt);
    art.fill(0x02244C);  // the game's night sky
    // Stars at their brightest frame (the sixth of the twinkle).
    const int stars[][2] = {{12, 14}, {83, 9}, {71, 30}, {21, 47}, {88, 62}, {8, 80}, {60, 90}, {33, 6}};
    bool ok = true;
    for (const auto& st : stars) ok = blit(art, "estrella_1", 5, st[0], st[1]) && ok;
    // The planet's centre sits low enough for the fox standing on its top to fit, and the
    // fox's feet sink one art pixel into the rim, as in the run.
    const int cx = 48, cy = 56;
    ok = blit(art, "world", 0, cx, cy) && ok;
    ok = blit(art, "world_luz", 0, cx, cy) && ok;
    const orb::assets::Sprite* planet = orb::assets::sprite("world");
    const orb::assets::Sprite* fox = orb::assets::sprite("zorro_walk");
    if (planet && fox) {
        const int planet_top = cy - planet->origin_y;
        const int fox_y = planet_top + 1 - (fox->height - 1 - fox->origin_y);
        ok = blit(art, "zorro_walk", 0, cx, fox_y) && ok;
    }
    if (!ok) return 1;

    const std::string dir = argv[1];
    const struct {
        int side, factor;
        const char* name;
    } sizes[] = {{192, 2, "icon-192.png"}, {512, 5, "icon-512.png"}, {512, 3, "icon-maskable-512.png"}};
    for (const auto& s : sizes) {
        Image icon = enlarge(art, s.factor, s.side);
        const std::string path = dir + "/" + s.name;
        if (!orb::render::save_png(path, s.side, s.side, icon.rgba.data())) {
            std::fprintf(stderr, "orbelune_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
