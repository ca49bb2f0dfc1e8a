// Our canvas and SDL2's software renderer draw the reference scene alike: written as PNGs and
// read back, the pictures agree everywhere except along the edges of turned sprites, where
// the two renderers' sampling of the turn may fall a pixel apart.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "reference_scene.hpp"
#include "platform/render/png.hpp"

namespace {

using orb::render::Canvas;

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

Picture load(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (!data) return p;
    p.px.resize(static_cast<std::size_t>(p.w) * p.h);
    std::memcpy(p.px.data(), data, p.px.size() * 4);
    stbi_image_free(data);
    return p;
}

// A pixel stands on an edge when its 3x3 neighbourhood is not all one colour.
bool on_edge(const Picture& p, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h) continue;
            if (p.at(nx, ny) != p.at(x, y)) return true;
        }
    return false;
}

class ReferenceScene : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("orbelune_reference_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Draws tick `tick` both ways and reads both pictures back from their PNGs.
    bool draw_both(int tick, Picture& ours, Picture& sdl) {
        Canvas c;
        orb::bench::draw_ours(c, tick);
        orb::bench::SdlScene s;
        if (!s.ok()) return false;
        s.draw(tick);
        const std::string a = (dir_ / "ours.png").string(), b = (dir_ / "sdl.png").string();
        EXPECT_TRUE(orb::render::save_png(c, a));
        EXPECT_TRUE(orb::render::save_png(b, Canvas::kWidth, Canvas::kHeight, s.rgba()));
        ours = load(a);
        sdl = load(b);
        return true;
    }

    std::filesystem::path dir_;
};

TEST_F(ReferenceScene, MatchesSdl2ApartFromTurnedEdges) {
    for (int tick : {0, 7, 40}) {
        Picture ours, sdl;
        ASSERT_TRUE(draw_both(tick, ours, sdl)) << SDL_GetError();
        ASSERT_EQ(ours.w, Canvas::kWidth);
        ASSERT_EQ(sdl.w, Canvas::kWidth);
        ASSERT_EQ(ours.h, sdl.h);
        int differ = 0, inside = 0;
        for (int y = 0; y < ours.h; ++y)
            for (int x = 0; x < ours.w; ++x) {
                if (ours.at(x, y) == sdl.at(x, y)) continue;
                ++differ;
                if (!on_edge(ours, x, y) && !on_edge(sdl, x, y)) ++inside;
            }
        // Away from any edge the pictures are the same; the edges that differ are a thin
        // seam, far from a picture that is off somewhere as a whole.
        EXPECT_EQ(inside, 0) << "tick " << tick;
        EXPECT_LT(differ, ours.w * ours.h / 20) << "tick " << tick;
    }
}

// The comparison is not blind: the same scene a few ticks on, its sprites turned further, is
// told apart well away from the edges.
TEST_F(ReferenceScene, ComparisonSeesAWrongTurn) {
    Picture ours, sdl;
    ASSERT_TRUE(draw_both(0, ours, sdl)) << SDL_GetError();
    Picture other, unused;
    ASSERT_TRUE(draw_both(30, other, unused));
    int inside = 0;
    for (int y = 0; y < ours.h; ++y)
        for (int x = 0; x < ours.w; ++x)
            if (ours.at(x, y) != other.at(x, y) && !on_edge(ours, x, y) && !on_edge(other, x, y)) ++inside;
    EXPECT_GT(inside, 100);
}

}  // namespace
