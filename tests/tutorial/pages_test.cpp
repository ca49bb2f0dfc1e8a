// The tutorial's pages: shown first while the tutorial flag is 0, a tap turning each page,
// the demonstration after the last; skipped when the flag is 1.
#include "tutorial/pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "menus/menu_fixture.hpp"
#include "platform/render/canvas.hpp"
#include "tutorial/texts.hpp"

namespace orb {
namespace {

using testing::MenuRun;
using testing::save_with_language;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return out;
}

// The page shown now, as the pages' text entity has it.
std::string shown_page(MenuRun& run) {
    return std::string(run.eng().first<tutorial::TextTuto>()->page(run.ctx()));
}

// Turns the pages with taps on the card until page `n` shows.
void turn_to(MenuRun& run, int n) {
    while (run.the("tutorial").frame_index() < n) run.tap(240, 440);
}

// The parameter is the language number written into the save. The test below expects the Spanish
// page text for 1 and the English text otherwise.
class Pages : public ::testing::TestWithParam<int> {};

TEST_P(Pages, ATapTurnsEachPageAndTheLastStartsTheDemonstration) {
    const int idiomas = GetParam();
    MenuRun run("r_tutorial", 1, save_with_language(idiomas));
    ASSERT_FALSE(run.eng().exists("personaje_tutorial"));
    ASSERT_TRUE(run.eng().exists("dibujarp"));
    for (int page = 0; page < tutorial::Tutorial::kPages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // The frame index doubles as the page number, counted from 0. ASSERT stops the run here,
        // since comparing texts on the wrong page would only add noise.
        ASSERT_EQ(run.the("tutorial").frame_index(), page);
        const auto& t = tutorial::texts::kPages[static_cast<std::size_t>(page)];
        const std::string_view shown = run.eng().first<tutorial::TextTuto>()->page(run.ctx());
        EXPECT_EQ(shown, idiomas == 1 ? t.spanish : t.english);
        EXPECT_FALSE(shown.empty());
        // Twenty steps without a tap must not start the demonstration, so it is the tap that moves
        // on and not the time passed.
        run.step(20);
        EXPECT_FALSE(run.eng().exists("personaje_tutorial")) << "the demonstration waits for the pages";
        run.tap(240, 440);
    }
    EXPECT_FALSE(run.eng().exists("tutorial"));
    EXPECT_FALSE(run.eng().exists("text_tuto"));
    EXPECT_FALSE(run.eng().exists("dibujarp"));
    EXPECT_TRUE(run.eng().exists("personaje_tutorial"));
    EXPECT_TRUE(run.eng().exists("touch_tuto"));
    EXPECT_EQ(run.scene(), "r_tutorial");
}

INSTANTIATE_TEST_SUITE_P(Languages, Pages, ::testing::Values(1, 2));

// What the lessons must say in each language: the colour rule, the tap that jumps and the
// second tap in the air, the swipe down that drops fast.
struct Lessons {
    int idiomas;
    std::vector<std::vector<std::string>> says;  // by page, from page 1
};

void PrintTo(const Lessons& k, std::ostream* os) { *os << "idiomas " << k.idiomas; }

class PageLessons : public ::testing::TestWithParam<Lessons> {};

TEST_P(PageLessons, TeachWhatTheFingerReallyDoes) {
    const Lessons& k = GetParam();
    MenuRun run("r_tutorial", 1, save_with_language(k.idiomas));
    for (std::size_t i = 0; i < k.says.size(); ++i) {
        const int page = static_cast<int>(i) + 1;
        turn_to(run, page);
        const std::string text = lower(shown_page(run));
        for (const std::string& words : k.says[i])
            EXPECT_NE(text.find(words), std::string::npos) << "page " << page << " says \"" << words << "\": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PageLessons,
    ::testing::Values(Lessons{1,
                              {{"color del planeta", "aterrizas"},
                               {"toca", "saltar", "otra vez en el aire", "segundo salto"},
                               {"desliza hacia abajo", "caer"}}},
                      Lessons{2,
                              {{"planet's color", "land"},
                               {"tap", "to jump", "again in the air", "second jump"},
                               {"swipe down", "fall"}}}),
    [](const auto& info) { return "idiomas_" + std::to_string(info.param.idiomas); });

TEST_P(Pages, NoPageTeachesASwipeUp) {
    MenuRun run("r_tutorial", 1, save_with_language(GetParam()));
    for (int page = 0; page < tutorial::Tutorial::kPages; ++page) {
        turn_to(run, page);
        const std::string text = lower(shown_page(run));
        for (const char* wrong : {"swipe up", "swipe to jump", "swipe to double jump", "hacia arriba", "desliza para saltar"})
            EXPECT_EQ(text.find(wrong), std::string::npos) << "page " << page << ": " << text;
    }
}

// Grows a box to take in the pixel (x, y).
void grow(std::optional<engine::Box>& box, int x, int y) {
    const double fx = x, fy = y;
    if (!box) box = engine::Box{fx, fy, fx + 1, fy + 1};
    box->left = std::min(box->left, fx);
    box->top = std::min(box->top, fy);
    box->right = std::max(box->right, fx + 1);
    box->bottom = std::max(box->bottom, fy + 1);
}

// The page's text, as drawn: the box of the pixels that the page text entity puts on the
// card (the picture drawn with it, against the picture drawn without it).
std::optional<engine::Box> drawn_text_box(MenuRun& run) {
    engine::Entity& text = run.the("text_tuto");
    const engine::Box card = *run.the("tutorial").bbox();
    run.eng().draw(run.canvas);
    const render::Canvas with = run.canvas;
    text.visible = false;
    run.eng().draw(run.canvas);
    text.visible = true;
    std::optional<engine::Box> box;
    for (int y = static_cast<int>(card.top); y < card.bottom; ++y)
        for (int x = static_cast<int>(card.left); x < card.right; ++x) {
            if (with.at(x, y) == run.canvas.at(x, y)) continue;
            grow(box, x, y);
        }
    return box;
}

// The page dots as drawn: the card's pixels in the dots' inks (the page shown and the other
// pages, on the light cards and on the dark ones).
std::optional<engine::Box> drawn_dots_box(MenuRun& run) {
    const engine::Box card = *run.the("tutorial").bbox();
    run.eng().draw(run.canvas);
    const render::Color inks[] = {render::Color::hex(0x4C4CF6), render::Color::hex(0xB8B0A0),
                                  render::Color::hex(0xEBED84), render::Color::hex(0x4A6A9A)};
    std::optional<engine::Box> box;
    for (int y = static_cast<int>(card.top); y < card.bottom; ++y)
        for (int x = static_cast<int>(card.left); x < card.right; ++x) {
            if (std::find(std::begin(inks), std::end(inks), run.canvas.at(x, y)) == std::end(inks)) continue;
            grow(box, x, y);
        }
    return box;
}

// "Ready!" as the demonstration places it: centred across the view, 15 under the tick.
engine::Box ready_box(MenuRun& run, std::string_view ready) {
    const engine::Box tick = *run.the("chulo").bbox();
    const render::TextSize s = render::Canvas::measure_text("fuente_3", ready);
    return {240 - s.width / 2.0, tick.bottom + 15, 240 + s.width / 2.0, tick.bottom + 15 + s.height};
}

TEST_P(Pages, EveryPageKeepsItsTextClearOfTheDotsTheFoxTheTapHintAndTheTick) {
    const int idiomas = GetParam();
    MenuRun run("r_tutorial", 1, save_with_language(idiomas));
    const std::string_view ready = idiomas == 1 ? "¡Listo!" : "Ready!";
    // A clear margin around the text: its last line never sits on the dots.
    constexpr double kClear = 8;
    for (int page = 0; page < tutorial::Tutorial::kPages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        turn_to(run, page);
        run.step(10);
        const auto text = drawn_text_box(run);
        const auto dots = drawn_dots_box(run);
        ASSERT_TRUE(text.has_value()) << "the page's text is drawn";
        ASSERT_TRUE(dots.has_value()) << "the page's dots are drawn";
        EXPECT_GT(dots->right - dots->left, 60) << "all five dots were found";
        const engine::Box around{text->left - kClear, text->top - kClear, text->right + kClear, text->bottom + kClear};
        const engine::Box card = *run.the("tutorial").bbox();
        EXPECT_GE(text->left, card.left + kClear);
        EXPECT_LE(text->right, card.right - kClear);
        EXPECT_FALSE(around.overlaps(*dots)) << "text bottom " << text->bottom << ", dots top " << dots->top;
        EXPECT_FALSE(around.overlaps(*run.the("dibujarp").bbox())) << "text top " << text->top;
        EXPECT_FALSE(around.overlaps(*run.the("touch").bbox()));
        EXPECT_FALSE(around.overlaps(*run.the("chulo").bbox()));
        EXPECT_FALSE(around.overlaps(ready_box(run, ready)));
    }
}

TEST_P(Pages, TheTickIsLabelledOnEveryPage) {
    const int idiomas = GetParam();
    MenuRun run("r_tutorial", 1, save_with_language(idiomas));
    const std::string_view ready = idiomas == 1 ? "¡Listo!" : "Ready!";
    for (int page = 0; page < tutorial::Tutorial::kPages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        turn_to(run, page);
        const engine::Box label = ready_box(run, ready);
        EXPECT_TRUE(run.shows("fuente_3", 240, label.top, ready));
        EXPECT_FALSE(label.overlaps(*run.the("chulo").bbox()));
        EXPECT_FALSE(label.overlaps(*run.the("tutorial").bbox()));
    }
    // The last tap starts the demonstration, which labels the tick in the same place.
    run.tap(240, 440);
    ASSERT_TRUE(run.eng().exists("personaje_tutorial"));
    EXPECT_TRUE(run.shows("fuente_3", 240, ready_box(run, ready).top, ready));
}

TEST(Pages, SkippedOnceTheTutorialWasSeen) {
    // The extra save text sets the flag to 1, so the demonstration must be there from the start,
    // with no tap.
    MenuRun run("r_tutorial", 1, save_with_language(1, "Tutorial=\"1\"\n"));
    EXPECT_FALSE(run.eng().exists("tutorial"));
    EXPECT_FALSE(run.eng().exists("text_tuto"));
    EXPECT_TRUE(run.eng().exists("personaje_tutorial"));
}

TEST(Pages, TheTickSkipsThePages) {
    MenuRun run("r_tutorial", 1, save_with_language(2));
    // Turning one page first shows that the skip also works part way through the pages.
    run.tap(240, 440);
    ASSERT_EQ(run.the("tutorial").frame_index(), 1);
    run.tap_on("chulo");
    EXPECT_EQ(run.scene(), "Men_");
}

TEST(Pages, TheFoxWalksOnThePageWhenItIsTheChosenAnimal) {
    MenuRun run("r_tutorial", 1, save_with_language(2));
    // The animal is changed after the room was built, so one step has to run before the speed is
    // read.
    run.st().personaje = 1;
    run.step();
    EXPECT_DOUBLE_EQ(run.the("dibujarp").frame_speed, 0.4);
}

}  // namespace
}  // namespace orb
