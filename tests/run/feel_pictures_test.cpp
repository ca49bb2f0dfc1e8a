// The run's feel as a player sees it: each effect shows in the picture, and the colour marks
// of the planet and of the blocks still tell the four colours apart through protanopia,
// deuteranopia and tritanopia simulations. With ORB_SCREENSHOT_DIR set the pictures are also
// written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/render/png.hpp"
#include "platform/store/base64.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/end/zorro_parte_2.hpp"
#include "run/hud/efecto.hpp"
#include "run/outline.hpp"
#include "run/run_fixture.hpp"
#include "support/picture.hpp"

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

// --- Colour-blind simulation (Machado, Oliveira and Fernandes 2009: their protanopia,
// deuteranopia and tritanopia matrices at full severity, applied in linear RGB) ---------------

using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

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

// The marks are white: a pixel that reads as white, and not as a light hue. Every vision
// keeps white white; a bright yellow is not white under any of them.
bool near_white(render::Color c) { return std::min({c.r, c.g, c.b}) >= 245; }

// The planet's mark as a picture of white pixels, in the box around where it stands.
std::vector<bool> mark_mask(const render::Canvas& c) {
    std::vector<bool> mask;
    for (int y = 420; y < 486; ++y)
        for (int x = 200; x < 280; ++x) mask.push_back(near_white(c.at(x, y)));
    return mask;
}

struct Vision {
    const char* name;
    const Matrix* matrix;  // nullptr: as drawn
};

constexpr std::array<Vision, 4> kVisions{Vision{"as_drawn", nullptr}, Vision{"protanopia", &kProtanopia},
                                         Vision{"deuteranopia", &kDeuteranopia},
                                         Vision{"tritanopia", &kTritanopia}};

class PlanetMark : public ::testing::TestWithParam<Vision> {};

// For every way of seeing, the four planet colours show four different marks, each a solid
// white shape on the planet, the same shape as drawn: no hue of the planet turns as light as
// the mark, and none of the mark fades into the planet.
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
        EXPECT_EQ(marks[static_cast<std::size_t>(colour)], mark_mask(run.canvas))
            << GetParam().name << ", colour " << colour << ": as drawn";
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
                         ::testing::ValuesIn(kVisions),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The blocks' marks ----------------------------------------------------------------------

// A block's art drawn as the run draws it (white outline, upright) on the night sky, seen
// through a vision, then read art pixel by art pixel: which cells show the white mark.
// The outermost ring of art pixels is the block's own lit edge and is left out.
class BlockPicture {
public:
    BlockPicture(std::string_view sprite, int frame, const Matrix* vision) : s_(assets::sprite(sprite)) {
        if (!s_) return;
        render::Canvas canvas;
        canvas.clear(render::Color::hex(0x02244C));
        engine::Painter p(canvas, 0, 0);
        run::draw_outlined(p, s_, frame, kX, kY, 1, 1, 0, 1, run::kWhite, true);
        seen_ = vision ? simulate(canvas, *vision) : canvas;
    }

    bool found() const { return s_ != nullptr; }
    int width() const { return s_->width; }
    int height() const { return s_->height; }

    bool white(int ax, int ay) const {
        const int x = kX - s_->origin_x * s_->scale + ax * s_->scale + s_->scale / 2;
        const int y = kY - s_->origin_y * s_->scale + ay * s_->scale + s_->scale / 2;
        return near_white(seen_.at(x, y));
    }

    // The white cells inside the edge for which `keep(ax, ay)` holds.
    template <class Keep>
    std::vector<bool> mark(Keep keep) const {
        std::vector<bool> m;
        for (int ay = 1; ay + 1 < height(); ++ay)
            for (int ax = 1; ax + 1 < width(); ++ax) m.push_back(keep(ax, ay) && white(ax, ay));
        return m;
    }
    std::vector<bool> mark() const {
        return mark([](int, int) { return true; });
    }

private:
    static constexpr int kX = 240, kY = 400;
    const assets::Sprite* s_;
    render::Canvas seen_;
};

int cells(const std::vector<bool>& m) {
    int n = 0;
    for (bool b : m) n += b;
    return n;
}
int cells_apart(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// Four marks of one colour each: every one is there, unchanged by the vision (nothing of the
// block's hue turns as light as the mark, nothing of the mark fades), and any two differ in
// a shape's worth of cells, not in a stray pixel.
void expect_four_marks(const std::array<std::vector<bool>, 4>& seen, const std::array<std::vector<bool>, 4>& drawn,
                       const std::string& what) {
    for (int a = 0; a < 4; ++a) {
        const auto& m = seen[static_cast<std::size_t>(a)];
        EXPECT_GE(cells(m), 6) << what << ", colour " << a << ": the mark is there";
        EXPECT_EQ(m, drawn[static_cast<std::size_t>(a)]) << what << ", colour " << a << ": as drawn";
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GE(cells_apart(m, seen[static_cast<std::size_t>(b)]), 4)
                << what << ": colours " << a << " and " << b;
    }
}

class BlockMarks : public ::testing::TestWithParam<Vision> {};

// The one-colour blocks in every size: frame c is colour c.
TEST_P(BlockMarks, EverySizeTellsTheFourColoursApart) {
    for (const char* sprite : {"a_esquivar", "a_esquivar_2", "a_esquivar_2_gigante", "a_esquivar_4"}) {
        std::array<std::vector<bool>, 4> seen, drawn;
        for (int c = 0; c < 4; ++c) {
            const BlockPicture as_drawn(sprite, c, nullptr), through(sprite, c, GetParam().matrix);
            ASSERT_TRUE(as_drawn.found()) << sprite;
            drawn[static_cast<std::size_t>(c)] = as_drawn.mark();
            seen[static_cast<std::size_t>(c)] = through.mark();
        }
        expect_four_marks(seen, drawn, std::string(sprite) + " through " + GetParam().name);
    }
}

// The two-colour block, frame 4r + j: colour r in the upper left, the j-th other colour in
// the lower right (j = 0: r alone, the ordinary block's look). Each half carries its colour's
// mark, the same shape whichever colour it is paired with, so both colours read.
TEST_P(BlockMarks, BothHalvesOfATwoColourBlockShowTheirColours) {
    const auto upper = [](int ax, int ay) { return ax + ay <= 11; };
    const auto lower = [](int ax, int ay) { return ax + ay > 11; };
    const auto other = [](int r, int j) { return j <= r ? j - 1 : j; };
    std::array<std::vector<bool>, 4> up_seen, up_drawn, low_seen, low_drawn;
    for (int r = 0; r < 4; ++r)
        for (int j = 1; j < 4; ++j) {
            const BlockPicture as_drawn("a_esquivar_8", 4 * r + j, nullptr);
            const BlockPicture through("a_esquivar_8", 4 * r + j, GetParam().matrix);
            ASSERT_TRUE(as_drawn.found());
            const std::string what = "frame " + std::to_string(4 * r + j) + " through " + GetParam().name;
            // A half's mark belongs to its colour: the same in every frame that holds it.
            auto& u = up_seen[static_cast<std::size_t>(r)];
            if (u.empty()) {
                u = through.mark(upper);
                up_drawn[static_cast<std::size_t>(r)] = as_drawn.mark(upper);
            }
            EXPECT_EQ(through.mark(upper), u) << what << ": the upper half's mark";
            auto& l = low_seen[static_cast<std::size_t>(other(r, j))];
            if (l.empty()) {
                l = through.mark(lower);
                low_drawn[static_cast<std::size_t>(other(r, j))] = as_drawn.mark(lower);
            }
            EXPECT_EQ(through.mark(lower), l) << what << ": the lower half's mark";
        }
    expect_four_marks(up_seen, up_drawn, std::string("upper halves through ") + GetParam().name);
    expect_four_marks(low_seen, low_drawn, std::string("lower halves through ") + GetParam().name);
    for (int c = 0; c < 4; ++c) {
        const BlockPicture solid("a_esquivar_8", 4 * c, GetParam().matrix);
        const BlockPicture ordinary("a_esquivar", c, GetParam().matrix);
        EXPECT_EQ(solid.mark(), ordinary.mark()) << "colour " << c << " alone, through " << GetParam().name;
    }
    if (std::getenv("ORB_SCREENSHOT_DIR")) {  // the sixteen frames, twice the run's size
        render::Canvas sheet;
        sheet.clear(render::Color::hex(0x02244C));
        engine::Painter p(sheet, 0, 0);
        for (int f = 0; f < 16; ++f)
            run::draw_outlined(p, assets::sprite("a_esquivar_8"), f, 90 + 100 * (f % 4), 160 + 100 * (f / 4), 2, 2, 0,
                               1, run::kWhite, true);
        keep(GetParam().matrix ? simulate(sheet, *GetParam().matrix) : sheet,
             std::string("run_two_colour_marks_") + GetParam().name + ".png");
    }
}

INSTANTIATE_TEST_SUITE_P(Visions, BlockMarks, ::testing::ValuesIn(kVisions),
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

// A wrong block on the animal, then the frames until the game-over controls have stood a
// moment: the remains that tell the result.
const run::ZorroParte2* to_game_over(RunScene& run) {
    auto& b = run.on_animal<run::AEsquivar>();
    b.frame = (run.colour() + 1) % 4;
    run.step();
    for (int i = 0; i < 300 && !run.eng().exists("goto_menu"); ++i) run.step();
    run.step(20);
    return run.eng().first<run::ZorroParte2>();
}

TEST(FeelPictures, TheGameOverScreenTellsANewBestAndAnUnlock) {
    const std::string save = "[Juego]\nIdioma=2\n[puntos]\nmax=\"" + store::base64_encode("5") + "\"\n";
    RunScene run(1, save);
    run.st().partidas = 10;  // the tenth game unlocks an animal
    run.st().puntos = 12;
    const run::ZorroParte2* r = to_game_over(run);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->nuevo_record);
    EXPECT_EQ(r->desbloqueados, std::vector<int>{2});
    EXPECT_GT(pixels_like(run.canvas, render::Color::hex(0xFFE070)), 50);
    keep(run.canvas, "gameover_new_best_en.png");
}

// The 150th game unlocks three animals at once, the last of them "Rey": each stands whole
// with its art and name between the planet and the buttons, in either language.
TEST(FeelPictures, TheGameOverScreenNamesThreeUnlockedAnimals) {
    for (const auto& [idiomas, name] : {std::pair{1, "gameover_unlocks_es.png"}, {2, "gameover_unlocks_en.png"}}) {
        SCOPED_TRACE(name);
        RunScene run(1, "[Juego]\nIdioma=" + std::to_string(idiomas) + "\n");
        run.st().partidas = 150;
        const run::ZorroParte2* r = to_game_over(run);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->desbloqueados, (std::vector<int>{2, 3, 4}));
        // The label in gold, and each name whole between the planet and the game-over buttons,
        // left of the power buttons.
        EXPECT_GT(pixels_like(run.canvas, render::Color::hex(0xFFE070), 0, 525, 480, 560), 50);
        const engine::Entity* power = run.eng().first("poder_3");
        ASSERT_NE(power, nullptr);
        const engine::Box room{0, 525, power->bbox()->left, run.eng().first("goto_menu")->bbox()->top};
        for (const char* animal : {"Trompita", "Rayitas", "Rey"})
            EXPECT_TRUE(testing::shows_whole(run.canvas, "fuente_3", animal, room)) << animal;
        keep(run.canvas, name);
    }
}

}  // namespace
}  // namespace orb
