// The 39 animals as the animals screen shows them, side by side: each has art of its own (no
// two portraits alike, none the placeholder). With ORB_SCREENSHOT_DIR set it also writes the
// contact sheet, one PNG of all of them, for checking the art at a glance.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "animals/animals_fixture.hpp"
#include "animals/catalogue.hpp"
#include "platform/render/png.hpp"

namespace orb {
namespace {

using testing::AnimalsRun;
using testing::AnimalsSave;

// The part of the screen each animal's tile shows: its name at the top and the portrait.
constexpr int kLeft = 128, kTop = 140, kWidth = 224, kHeight = 304;
constexpr int kColumns = 8;
constexpr int kGap = 4;
constexpr std::uint32_t kGapColour = 0xFF201008;  // RGBA in memory order: a dark blue line

std::vector<std::uint32_t> tile(const render::Canvas& canvas) {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = kTop; y < kTop + kHeight; ++y)
        for (int x = kLeft; x < kLeft + kWidth; ++x) out.push_back(canvas.pixels()[y * render::Canvas::kWidth + x]);
    return out;
}

// Only the portrait: the sky behind it twinkles, so tiles are compared on the animal alone.
std::vector<std::uint32_t> portrait(const render::Canvas& canvas, const engine::Entity& viewer) {
    std::vector<std::uint32_t> out;
    for (int y = static_cast<int>(viewer.y) - 96; y < static_cast<int>(viewer.y) + 96; ++y)
        for (int x = static_cast<int>(viewer.x) - 96; x < static_cast<int>(viewer.x) + 96; ++x)
            out.push_back(canvas.pixels()[y * render::Canvas::kWidth + x]);
    return out;
}

TEST(ContactSheet, EveryAnimalShowsArtOfItsOwn) {
    std::vector<int> all;
    for (int n = 1; n <= animals::kAnimalCount; ++n) all.push_back(n);
    std::vector<std::vector<std::uint32_t>> tiles, portraits;
    for (int n = 1; n <= animals::kAnimalCount; ++n) {
        SCOPED_TRACE("animal " + std::to_string(n));
        AnimalsSave save;
        save.personaje = std::to_string(n);
        save.unlocked = all;
        // The same seed for every tile, so the stars behind each animal are the same.
        AnimalsRun run(save, "select_personaje", 1);
        run.step(10);
        ASSERT_EQ(run.shown(), n);
        EXPECT_TRUE(run.viewer().desbloqueado);
        const assets::Sprite* art = run.viewer().sprite;
        ASSERT_NE(art, nullptr);
        EXPECT_NE(art->name, "placeholder_walk");
        run.eng().draw(run.canvas);
        tiles.push_back(tile(run.canvas));
        portraits.push_back(portrait(run.canvas, run.viewer()));
    }
    for (std::size_t a = 0; a < portraits.size(); ++a)
        for (std::size_t b = a + 1; b < portraits.size(); ++b)
            EXPECT_NE(portraits[a], portraits[b]) << "animals " << a + 1 << " and " << b + 1 << " look the same";

    const char* dir = std::getenv("ORB_SCREENSHOT_DIR");
    if (!dir) return;
    const int rows = (animals::kAnimalCount + kColumns - 1) / kColumns;
    const int width = kColumns * kWidth + (kColumns + 1) * kGap;
    const int height = rows * kHeight + (rows + 1) * kGap;
    std::vector<std::uint32_t> sheet(static_cast<std::size_t>(width * height), kGapColour);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        const int x0 = kGap + col * (kWidth + kGap);
        const int y0 = kGap + row * (kHeight + kGap);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                sheet[static_cast<std::size_t>((y0 + y) * width + x0 + x)] = tiles[i][static_cast<std::size_t>(y * kWidth + x)];
    }
    EXPECT_TRUE(render::save_png(std::string(dir) + "/animals_contact_sheet.png", width, height,
                                 reinterpret_cast<const std::uint8_t*>(sheet.data())));
}

}  // namespace
}  // namespace orb
