// The demonstration's screen in both languages, at every frame of a whole loop: no caption,
// hint box, counter, button, planet or the fox itself runs into another, and each caption's
// arrow stands between its caption and what it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "menus/menu_fixture.hpp"
#include "platform/render/canvas.hpp"
#include "tutorial/personaje_tutorial.hpp"

namespace orb {
namespace {

using testing::GameRun;
using tutorial::PersonajeTutorial;

struct Named {
    std::string what;
    engine::Box box;
    std::string target;  // what it may touch: an arrow's target, the planet under the fox
};

engine::Box text_box(std::string_view font, std::string_view text, double x, double y, render::Align a) {
    const render::TextSize s = render::Canvas::measure_text(font, text);
    const double left = a == render::Align::Left    ? x
                        : a == render::Align::Right ? x - s.width
                                                    : x - s.width / 2.0;
    return {left, y, left + s.width, y + s.height};
}

// The arrow art is 9 x 7 art pixels at 2 units a pixel, its tail at the origin.
engine::Box arrow_box(const PersonajeTutorial::Arrow& a) {
    constexpr double kLong = 18, kHalf = 7;
    if (a.angle == 0) return {a.x, a.y - kHalf, a.x + kLong, a.y + kHalf};
    if (a.angle == 180) return {a.x - kLong, a.y - kHalf, a.x, a.y + kHalf};
    if (a.angle == 90) return {a.x - kHalf, a.y - kLong, a.x + kHalf, a.y};
    return {a.x - kHalf, a.y, a.x + kHalf, a.y + kLong};
}

std::vector<Named> screen(GameRun& run, const PersonajeTutorial& fox) {
    std::vector<Named> out;
    for (const char* kind : {"omnib", "sonido", "chulo", "world"})
        if (const engine::Entity* e = run.eng().first(kind)) out.push_back({kind, *e->bbox(), ""});
    out.push_back({"fox", *fox.bbox(), "world"});  // it stands on the planet
    // The pixel counters: the icons at x 50 and the widest count a demonstration reaches.
    const auto counts = render::Canvas::measure_text("fuente_3", "  99");
    out.push_back({"counters", {38, 20, 50.0 + counts.width, 212}, ""});
    const char* targets[] = {"omnib", "sonido", "world", "fox", "counters", ""};
    int i = 0;
    for (const auto& k : fox.captions(run.ctx())) {
        out.push_back({"caption " + k.text, text_box(k.font, k.text, k.x, k.y, k.align), ""});
        if (k.arrow) out.push_back({"arrow of " + k.text, arrow_box(*k.arrow), targets[i]});
        ++i;
    }
    if (const auto box = fox.hint_box(run.ctx())) out.push_back({"hint box", *box, ""});
    return out;
}

class Layout : public ::testing::TestWithParam<int> {};

TEST_P(Layout, NothingRunsIntoAnythingElseThroughALoop) {
    GameRun run("r_tutorial", 2, testing::save_with_language(GetParam(), "Tutorial=\"1\"\n"));
    auto* fox = run.eng().first<PersonajeTutorial>();
    ASSERT_NE(fox, nullptr);
    std::set<int> hints;
    for (int f = 0; f < 700; ++f) {
        run.step();
        hints.insert(fox->texto_step);
        const auto items = screen(run, *fox);
        for (std::size_t a = 0; a < items.size(); ++a)
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                const Named &p = items[a], &q = items[b];
                if (p.target == q.what || q.target == p.what) continue;
                ASSERT_FALSE(p.box.overlaps(q.box)) << p.what << " and " << q.what << " at frame " << f;
            }
        for (const Named& n : items) {
            EXPECT_GE(n.box.left, 0) << n.what;
            EXPECT_LE(n.box.right, 480) << n.what;
        }
    }
    EXPECT_EQ(hints, (std::set<int>{0, 1, 2, 3})) << "every hint was on the screen";
}

// "You" keeps its place beside the fox through the whole of a double jump, the fall and the
// shake of its landing included, drawn where it is said to be and on the screen.
TEST_P(Layout, TheYouCaptionRidesWithTheFoxThroughADoubleJump) {
    const int idiomas = GetParam();
    testing::MenuRun run("r_tutorial", 2, testing::save_with_language(idiomas, "Tutorial=\"1\"\n"));
    auto* fox = run.eng().first<PersonajeTutorial>();
    ASSERT_NE(fox, nullptr);
    const std::string you = idiomas == 1 ? "Tú" : "You";
    while (fox->doblesalto == 0) run.step();
    double highest = fox->y;
    int frames = 0, after_landing = 0;
    bool shook = false;
    // On through the landing's shake (5 frames), a few frames more.
    for (; frames < 200 && after_landing < 8; ++frames) {
        run.step();
        if (fox->doblesalto == 0) ++after_landing;
        shook = shook || run.eng().view_y != 0;
        highest = std::min(highest, fox->y);
        SCOPED_TRACE("fox at y " + std::to_string(fox->y));
        const PersonajeTutorial::Caption* caption = nullptr;
        const auto captions = fox->captions(run.ctx());
        for (const auto& k : captions)
            if (k.text == you) caption = &k;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->align, render::Align::Right);
        EXPECT_DOUBLE_EQ(caption->x - fox->x, -65);
        EXPECT_DOUBLE_EQ(caption->y - fox->y, -42);
        ASSERT_TRUE(caption->arrow.has_value());
        EXPECT_DOUBLE_EQ(caption->arrow->x - fox->x, -55);
        EXPECT_DOUBLE_EQ(caption->arrow->y - fox->y, -27);
        EXPECT_EQ(caption->arrow->angle, 0) << "pointing right, at the fox";
        EXPECT_TRUE(run.shows("fuente_4", fox->x - 65, fox->y - 42, you, render::Align::Right));
        EXPECT_GE(caption->y - run.eng().view_y, 0) << "on the screen";
    }
    EXPECT_LT(frames, 200) << "the fox landed";
    EXPECT_LT(highest, fox->y - 100) << "the double jump took the fox high";
    EXPECT_TRUE(shook) << "the landing shook the view";
}

INSTANTIATE_TEST_SUITE_P(Languages, Layout, ::testing::Values(1, 2));

}  // namespace
}  // namespace orb
