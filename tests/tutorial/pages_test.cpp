// The tutorial's pages: shown first while the tutorial flag is 0, a tap turning each page,
// the demonstration after the last; skipped when the flag is 1.
#include "tutorial/pages.hpp"

#include <gtest/gtest.h>

#include "menus/menu_fixture.hpp"
#include "tutorial/texts.hpp"

namespace orb {
namespace {

using testing::MenuRun;
using testing::save_with_language;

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
