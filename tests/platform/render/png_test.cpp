/*
 * Saves a painted canvas as a PNG, reads it back with stb_image, whose code is compiled in here
 * with static linkage so that it cannot clash with another copy, and compares every byte, then
 * checks that a path that cannot be opened gives false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/render/canvas.hpp"
#include "platform/render/png.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace orb::render {
namespace {

TEST(Png, RoundTripsEveryPixel) {
    Canvas canvas;
    canvas.clear(Color::hex(0x02244C));
    canvas.fill_rect(0, 0, 1, 1, Color{255, 0, 0, 255});
    // Single pixels of different colours in two opposite corners make a flipped, shifted or cut
    // picture show.
    canvas.fill_rect(479, 799, 480, 800, Color{0, 255, 0, 255});
    canvas.fill_rect(100, 200, 300, 260, Color{235, 237, 132, 255}, 0.4f);
    const std::string path = ::testing::TempDir() + "orb_png_round_trip.png";
    ASSERT_TRUE(save_png(canvas, path));

    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the bytes line up with
    // rgba().
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, Canvas::kWidth);
    EXPECT_EQ(h, Canvas::kHeight);
    int differing = 0;
    for (int i = 0; i < Canvas::kWidth * Canvas::kHeight * 4; ++i)
        differing += data[i] != canvas.rgba()[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    stbi_image_free(data);
    std::remove(path.c_str());
}

TEST(Png, ReportsAPathThatCannotBeWritten) {
    Canvas canvas;
    EXPECT_FALSE(save_png(canvas, ::testing::TempDir() + "no-such-folder-here/x/shot.png"));
    EXPECT_FALSE(save_png(canvas, ""));
}

}  // namespace
}  // namespace orb::render
