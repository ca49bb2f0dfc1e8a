// The run's feel as a player sees it: each effect shows in the picture, and the planet's
// colour mark still tells the four colours apart through protanopia and deuteranopia
// simulations. With ORB_SCREENSHOT_DIR set the pictures are also written there.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/png.hpp"
#include "platform/store/base64.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/end/zorro_parte_2.hpp"
#include "run/hud/efecto.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

void keep(const render::Canvas& c, const std::string& name) {
    const char* dir = std::getenv("ORB_SCREENSHOT_DIR");
    if (dir) {
        EXPECT_TRUE(render::save_png(c, std::string(dir) + "/" + name));
    }
}

int pixels_like(const render::Canvas& c, render::Color col, int x0 = 0, int y0 = 0,
                int x1 = render::Canvas::kWidth, int y1 = render::Canvas::kHeight) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += c.at(x, y) == col;
    return n;
}

// --- Colour-blind simulation (Machado, Oliveira and Fernandes 2009, full severity, applied
// in linear RGB) -----------------------------------------------------------------------------

using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};

double to_linear(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
std::uint8_t to_srgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255));
}

render::Canvas simulate(const render::Canvas& in, const Matrix& m) {
    render::Canvas out;
    for (int y = 0; y < render::Canvas::kHeight; ++y)
        for (int x = 0; x < render::Canvas::kWidth; ++x) {
            const render::Color c = in.at(x, y);
            const double rgb[3] = {to_linear(c.r), to_linear(c.g), to_linear(c.b)};
            double o[3];
            for (int i = 0; i < 3; ++i) o[i] = m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2];
            out.fill_rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 1),
                          static_cast<float>(y + 1), render::Color{to_srgb(o[0]), to_srgb(o[1]), to_srgb(o[2]), 255});
        }
    return out;
}

double luminance(render::Color c) {
    return 0.2126 * to_linear(c.r) + 0.7152 * to_linear(c.g) + 0.0722 * to_linear(c.b);
}

// The planet's mark as a picture of bright pixels, in the box around where it stands.
std::vector<bool> mark_mask(const render::Canvas& c) {
    std::vector<bool> mask;
    for (int y = 420; y < 486; ++y)
        for (int x = 200; x < 280; ++x) mask.push_back(luminance(c.at(x, y)) > 0.8);
    return mask;
}

struct Vision {
    const char* name;
    const Matrix* matrix;  // nullptr: as drawn
};

class PlanetMark : public ::testing::TestWithParam<Vision> {};

// For every way of seeing, the four planet colours show four different marks, each a solid
// bright shape on the planet.
TEST_P(PlanetMark, TellsTheFourColoursApart) {
    RunScene run;
    run.step(run::Efecto::kRingFrames + 1);  // the first landing's ring is over
    run.eng().destroy_all("personaje");  // the mark alone, not the animal over it
    std::array<std::vector<bool>, 4> marks;
    for (int colour = 0; colour < 4; ++colour) {
        run.planet()->set_colour(colour);
        run.planet()->angle = 0;
        run.eng().draw(run.canvas);
        const render::Canvas seen = GetParam().matrix ? simulate(run.canvas, *GetParam().matrix) : run.canvas;
        marks[static_cast<std::size_t>(colour)] = mark_mask(seen);
        int bright = 0;
        for (bool b : marks[static_cast<std::size_t>(colour)]) bright += b;
        EXPECT_GT(bright, 20) << GetParam().name << ", colour " << colour;
        if (colour == 2) keep(seen, std::string("run_planet_mark_") + GetParam().name + ".png");
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(marks[static_cast<std::size_t>(a)], marks[static_cast<std::size_t>(b)])
                << GetParam().name << ": colours " << a << " and " << b;
}

INSTANTIATE_TEST_SUITE_P(Visions, PlanetMark,
                         ::testing::Values(Vision{"as_drawn", nullptr}, Vision{"protanopia", &kProtanopia},
                                           Vision{"deuteranopia", &kDeuteranopia}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The effects in the picture -------------------------------------------------------------

// How many pixels the effects change in the frame drawn now (drawn again without them).
int changed_by_effects(RunScene& run, render::Canvas& with) {
    run.eng().draw(run.canvas);
    with = run.canvas;
    for (run::Efecto* e : run.eng().all<run::Efecto>()) e->visible = false;
    run.eng().draw(run.canvas);
    int changed = 0;
    for (int y = 0; y < render::Canvas::kHeight; ++y)
        for (int x = 0; x < render::Canvas::kWidth; ++x) changed += !(with.at(x, y) == run.canvas.at(x, y));
    for (run::Efecto* e : run.eng().all<run::Efecto>()) e->visible = true;
    return changed;
}

TEST(FeelPictures, ACatchBurstsInTheBlocksColour) {
    RunScene run;
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = run.colour();
    run.step(4);
    render::Canvas with;
    EXPECT_GT(changed_by_effects(run, with), 14 * 9) << "every bit of the burst shows";
    keep(with, "run_collection_burst.png");
}

TEST(FeelPictures, AColourChangeRingsInTheNewColour) {
    RunScene run;
    run.step(run::Efecto::kRingFrames + 1);
    run.tap(240, 400);
    for (int i = 0; i < 90 && run.eng().count("efecto") == 0; ++i) run.step();
    run.step(4);
    ASSERT_EQ(run.eng().count("efecto"), 1);
    render::Canvas with;
    EXPECT_GT(changed_by_effects(run, with), 600) << "a ring all round the landing";
    keep(with, "run_colour_ring.png");
}

TEST(FeelPictures, ADeathFlashesWhite) {
    RunScene run;
    run.step();
    double before = 0, after = 0;
    for (int y = 0; y < 800; y += 8)
        for (int x = 0; x < 480; x += 8) before += luminance(run.canvas.at(x, y));
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step(2);
    for (int y = 0; y < 800; y += 8)
        for (int x = 0; x < 480; x += 8) after += luminance(run.canvas.at(x, y));
    EXPECT_GT(after, 3 * before + 100) << "the whole view lights up";
    keep(run.canvas, "run_death_flash.png");
}

TEST(FeelPictures, TheGameOverScreenTellsANewBestAndAnUnlock) {
    const std::string save = "[Juego]\nIdioma=2\n[puntos]\nmax=\"" + store::base64_encode("5") + "\"\n";
    RunScene run(1, save);
    run.st().partidas = 10;  // the tenth game unlocks an animal
    run.st().puntos = 12;
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step();
    for (int i = 0; i < 300 && !run.eng().exists("goto_menu"); ++i) run.step();
    run.step(20);
    const run::ZorroParte2* r = run.eng().first<run::ZorroParte2>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->nuevo_record);
    EXPECT_EQ(r->desbloqueados, std::vector<int>{2});
    EXPECT_GT(pixels_like(run.canvas, render::Color::hex(0xFFE070)), 50);
    keep(run.canvas, "gameover_new_best_en.png");
}

}  // namespace
}  // namespace orb
