// The tutorial's tick button: a tap leaves for the main menu; a press that slides off does not.
#include <gtest/gtest.h>

#include "menus/menu_fixture.hpp"

namespace orb {
namespace {

using testing::MenuRun;

TEST(Chulo, ATapLeavesTheTutorialForTheMenu) {
    MenuRun run("r_tutorial");
    run.press_on("chulo");
    EXPECT_EQ(run.the("chulo").frame_index(), 1);
    run.release_on("chulo");
    EXPECT_EQ(run.scene(), "Men_");
}

TEST(Chulo, APressThatSlidesOffDoesNothing) {
    MenuRun run("r_tutorial");
    run.press_on("chulo");
    run.release(20, 20);
    run.step();
    EXPECT_EQ(run.scene(), "r_tutorial");
    EXPECT_EQ(run.the("chulo").frame_index(), 0);
}

}  // namespace
}  // namespace orb
