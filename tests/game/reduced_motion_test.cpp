// Reduced motion: a frontend whose player prefers less motion draws the run without the
// camera's shake. Only the picture may change: the game, its random draws and so its
// replays stay exactly the same.
#include <gtest/gtest.h>

#include <cstring>

#include "game/state_json.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

bool same_picture(const render::Canvas& a, const render::Canvas& b) {
    return std::memcmp(a.rgba(), b.rgba(), render::Canvas::kWidth * render::Canvas::kHeight * 4) == 0;
}

// A fast drop whose landing shakes the view, played by both runs alike.
void fast_drop(RunScene& run) {
    run.tap(240, 400);
    run.step(4);
    run.press(240, 400);
    run.move(240, 430);
    run.step();
    run.release(240, 430);
    run.step();
}

TEST(ReducedMotion, DrawsTheShakenFramesStillAndChangesNothingElse) {
    RunScene moving(7), still(7);
    still.game->set_reduced_motion(true);
    fast_drop(moving);
    fast_drop(still);
    int shaken = 0;
    for (int i = 0; i < 90; ++i) {
        moving.step();
        still.step();
        ASSERT_EQ(state_json(*moving.game), state_json(*still.game)) << "frame " << moving.game->frames();
        ASSERT_EQ(moving.ctx().view_shake, still.ctx().view_shake);
        if (moving.ctx().view_shake != 0) {
            ++shaken;
            EXPECT_FALSE(same_picture(moving.canvas, still.canvas)) << "a shaken frame is drawn still";
            // Still means drawn where the view stands without its shake (drawing never
            // changes the game, so the extra picture costs the moving run nothing).
            render::Canvas unshaken;
            moving.eng().view_y -= moving.ctx().view_shake;
            moving.game->draw(unshaken);
            moving.eng().view_y += moving.ctx().view_shake;
            EXPECT_TRUE(same_picture(unshaken, still.canvas));
        } else {
            EXPECT_TRUE(same_picture(moving.canvas, still.canvas)) << "frame " << moving.game->frames();
        }
    }
    EXPECT_GE(shaken, 3) << "the landing shook the view";
}

}  // namespace
}  // namespace orb
