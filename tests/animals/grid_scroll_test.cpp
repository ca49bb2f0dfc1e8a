// The animal grid's scroller: the page follows the finger, glides on after a flick and stops
// at both ends; a touch held past the tap count lets the cells go.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "animals/grid_fixture.hpp"

namespace orb {
namespace {

using testing::GridRun;
using testing::kGapX;

TEST(GridScroll, ThePageIsTallerThanTheViewAndOpensAtTheTop) {
    GridRun run;
    EXPECT_GT(run.eng().scene_height(), engine::Engine::kViewHeight);
    EXPECT_EQ(run.top(), 0);
    // Every cell lies within the page, and the last one needs scrolling to be seen.
    double lowest = 0;
    for (const auto* c : run.eng().all<animals::Escogerpersonaje>()) {
        const auto b = *c->bbox();
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.bottom, run.eng().scene_height());
        lowest = std::max(lowest, b.bottom);
    }
    EXPECT_GT(lowest, engine::Engine::kViewHeight);
}

// A drag from a gap between the columns, by `finger` units per frame for `frames` frames,
// from `start_top`; then held still one frame (so no glide) and released.
struct DragCase {
    const char* name;
    double start_top;  // as a share of the lowest top
    double finger;     // per frame; negative is up the screen (the page scrolls down)
    int frames;
    double end_top;    // as a share of the lowest top, or the exact top when < 0 below
};

TEST(GridScroll, ADragMovesThePageWithTheFingerAndNeverPastItsEnds) {
    const DragCase cases[] = {
        {"up by 120 from the top", 0, -40, 3, -1},
        {"down from the middle by 120", 0.5, 40, 3, -1},
        {"down past the top", 0.1, 60, 10, 0},
        {"up past the bottom", 0.9, -60, 10, 1},
    };
    for (const DragCase& k : cases) {
        SCOPED_TRACE(k.name);
        GridRun run;
        const double start = k.start_top * run.lowest_top();
        run.eng().view_y = start;
        double y = 400;
        run.press(kGapX, y);
        run.step();
        for (int i = 0; i < k.frames; ++i) {
            y += k.finger;
            run.move(kGapX, y);
            run.step();
            EXPECT_GE(run.top(), 0);
            EXPECT_LE(run.top(), run.lowest_top());
        }
        run.step();  // held still: no glide
        run.release(kGapX, y);
        run.step(30);
        const double expected = k.end_top < 0 ? start - k.finger * k.frames : k.end_top * run.lowest_top();
        EXPECT_DOUBLE_EQ(run.top(), expected);
        EXPECT_EQ(run.scene(), "grid_personaje");
    }
}

// A second finger that lands while the first still drags is a touch of its own: the page
// follows it from where it lands, never leaping to it, and the first finger's moves no
// longer count.
TEST(GridScroll, ASecondFingerTakesTheDragOverWhereItLands) {
    GridRun run;
    run.eng().view_y = 0.5 * run.lowest_top();
    const double start = run.top();
    run.press(kGapX, 400);
    run.step();
    run.move(kGapX, 360);
    run.step();
    EXPECT_DOUBLE_EQ(run.top(), start + 40);
    run.step();  // held still: the page waits under the first finger
    run.press(kGapX + 100, 600);  // the second finger, far below the first
    run.step();
    EXPECT_DOUBLE_EQ(run.top(), start + 40) << "the page stays where the first finger left it";
    run.move(kGapX + 100, 580);
    run.step();
    EXPECT_DOUBLE_EQ(run.top(), start + 60) << "and follows the second finger";
    run.step();
    run.release(kGapX + 100, 580);
    run.step(30);
    EXPECT_DOUBLE_EQ(run.top(), start + 60);
}

// Flicks: the last held frame moved the finger by `last` units; the glide starts at half of
// it, rounded, and slows by one a frame.
TEST(GridScroll, TheGlideStartsAtHalfTheLastFrameAndSlowsByOneAFrame) {
    const struct {
        double last;
        double first_step;
    } cases[] = {{-20, 10}, {-7, 4}, {-13, 7}, {16, 8}, {-1, 1}, {0, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE("last frame " + std::to_string(k.last));
        GridRun run;
        run.eng().view_y = 0.5 * run.lowest_top();  // room to glide either way
        run.press(kGapX, 400);
        run.step();
        run.move(kGapX, 380);  // an earlier, different speed: only the last frame counts
        run.step();
        run.move(kGapX, 380 + k.last);
        run.step();
        EXPECT_EQ(run.scroller().momentum, k.first_step);
        EXPECT_EQ(run.scroller().scrolldir, k.last > 0 ? 0 : 1);
        run.release(kGapX, 380 + k.last);
        run.step();
        std::vector<double> steps;
        double before = run.top();
        for (int f = 0; f < 20; ++f) {
            run.step();
            steps.push_back(run.top() - before);
            before = run.top();
        }
        // Toward the page's bottom when the finger went up, toward its top when it went down.
        const double sign = k.last > 0 ? -1 : 1;
        for (int f = 0; f < 20; ++f) {
            const double want = std::max(0.0, k.first_step - f);
            EXPECT_DOUBLE_EQ(steps[static_cast<std::size_t>(f)], sign * want) << "glide frame " << f;
        }
        EXPECT_EQ(run.scroller().momentum, 0);
    }
}

TEST(GridScroll, AGlideThatReachesAnEdgeStopsThereAtOnce) {
    for (const double finger : {-60.0, 60.0}) {
        SCOPED_TRACE("finger " + std::to_string(finger));
        GridRun run;
        // A few units short of the end the glide heads for.
        const double start = finger < 0 ? run.lowest_top() - 100 : 100;
        run.eng().view_y = start;
        run.press(kGapX, 400);
        run.step();
        run.move(kGapX, 400 + finger);
        run.step();
        ASSERT_EQ(run.scroller().momentum, 30);
        run.release(kGapX, 400 + finger);
        run.step();
        const double edge = finger < 0 ? run.lowest_top() : 0;
        // 160 by the drag and the first glide frames would carry it past: it stops on the edge.
        for (int f = 0; f < 10 && run.top() != edge; ++f) {
            run.step();
            EXPECT_GE(run.top(), 0);
            EXPECT_LE(run.top(), run.lowest_top());
        }
        EXPECT_EQ(run.top(), edge);
        EXPECT_EQ(run.scroller().momentum, 0);
        run.step(5);
        EXPECT_EQ(run.top(), edge);
    }
}

// The finger's travel is in view units: a drag moves the page by exactly as much as the
// finger moved on the view, wherever the view stands.
TEST(GridScroll, ThePageFollowsTheFingerInViewUnits) {
    GridRun run;
    run.eng().view_y = 300;
    run.press(kGapX, 700);
    run.step();
    for (double y = 690; y >= 500; y -= 10) {
        run.move(kGapX, y);
        run.step();
        EXPECT_DOUBLE_EQ(run.top(), 300 + (700 - y));
    }
}

// Frames held down after the press frame, then released over the cell it went down on.
TEST(GridTap, ATapChoosesAndAHoldPastFiveCountedFramesDoesNot) {
    const struct {
        int held;
        bool chooses;
    } cases[] = {{0, true}, {3, true}, {5, true}, {6, false}, {20, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE("held " + std::to_string(k.held) + " frames");
        GridRun run(testing::grid_save({1, 5}));
        run.st().last_room_main = 1;
        const auto [x, y] = run.on_cell(5);
        run.press(x, y);
        run.step();
        EXPECT_EQ(run.cell(5).frame_index(), animals::Escogerpersonaje::kPressedUnlocked);
        run.step(k.held);
        EXPECT_EQ(run.scroller().contar, k.held);
        run.release(x, y);
        run.step();
        EXPECT_EQ(run.scene(), k.chooses ? "Men_" : "grid_personaje");
        EXPECT_EQ(run.saved_encoded("kova", "personaje", "MQ=="), k.chooses ? 5 : 1);
        if (!k.chooses) {
            EXPECT_EQ(run.cell(5).frame_index(), run.cell(5).inicial);
        }
    }
}

// A touch on a cell, as the finger makes it: `moves` frames after the press, each moving the
// finger by (dx, dy) view units, then up where it stands (in the last move's frame, or in
// the frame after). What it must do: a still tap, or one that wanders only a few units,
// chooses or buys; a flick of any speed or length, a slow drag or a slide sideways does not,
// and neither does a tap that goes down while the page glides (it only stops the glide).
struct Gesture {
    const char* name;
    int moves;
    double dx, dy;
    bool up_with_last_move;
    bool while_gliding;
    bool acts;
};
const Gesture kGestures[] = {
    {"still tap", 0, 0, 0, false, false, true},
    {"a wobble of 4 units", 1, 0, 4, false, false, true},
    {"a wobble of 3 units there and back", 2, 3, -3, false, false, true},
    {"flick up of 1 frame at 12", 1, 0, -12, false, false, false},
    {"flick down of 1 frame at 30", 1, 0, 30, true, false, false},
    {"flick up of 2 frames at 25", 2, 0, -25, false, false, false},
    {"flick down of 3 frames at 60", 3, 0, 60, false, false, false},
    {"flick up of 4 frames at 14", 4, 0, -14, true, false, false},
    {"flick down of 5 frames at 20", 5, 0, 20, false, false, false},
    {"flick up of 6 frames at 40", 6, 0, -40, false, false, false},
    {"flick down of 6 frames at 12", 6, 0, 12, true, false, false},
    {"slow drag of 5 frames at 3", 5, 0, 3, false, false, false},
    {"slow drag of 20 frames at 2", 20, 0, -2, false, false, false},
    {"slide sideways of 3 frames at 15", 3, 15, 0, false, false, false},
    {"still tap while the page glides", 0, 0, 0, false, true, false},
};

// The unlocked cell that a tap chooses and the priced one it buys, both mid-page so the page
// can scroll either way under the finger.
constexpr int kChosenCell = 20;
constexpr int kBoughtCell = 22;  // 240 yellow

void make_gesture(GridRun& run, int cell, const Gesture& g) {
    run.bring_into_view(cell);
    if (g.while_gliding) {
        // A flick from the gap between two columns sets the page gliding toward its bottom.
        run.eng().view_y -= 200;
        run.press(kGapX, 500);
        run.step();
        run.move(kGapX, 470);
        run.step();
        run.move(kGapX, 440);
        run.step();
        run.release(kGapX, 440);
        run.step();
        ASSERT_GT(run.scroller().momentum, 0);
    }
    const double glide_top = run.top();
    auto [x, y] = run.on_cell(cell);
    run.press(x, y);
    run.step();
    for (int i = 0; i < g.moves; ++i) {
        x += g.dx;
        y += g.dy;
        run.move(x, y);
        if (g.up_with_last_move && i + 1 == g.moves) run.release(x, y);
        run.step();
    }
    if (!(g.up_with_last_move && g.moves > 0)) {
        run.release(x, y);
        run.step();
    }
    if (g.while_gliding) {
        // The press stopped the page where the glide had brought it.
        run.step(10);
        ASSERT_EQ(run.scene(), "grid_personaje");
        EXPECT_EQ(run.top(), glide_top);
        EXPECT_EQ(run.scroller().momentum, 0);
    }
}

TEST(GridTap, OnlyAStillTapChoosesOrBuysWhereverThePageIsOpenedFrom) {
    for (const Gesture& g : kGestures) {
        // From the main menu a choice goes back there; after a game over it starts a run.
        for (const double origin : {1.0, 0.0}) {
            SCOPED_TRACE(std::string(g.name) + (origin == 1 ? ", from the menu" : ", after a game over"));
            GridRun run(testing::grid_save({1, kChosenCell}));
            run.st().last_room_main = origin;
            make_gesture(run, kChosenCell, g);
            run.step();
            if (g.acts) {
                EXPECT_EQ(run.scene(), origin == 1 ? "Men_" : "r_inicio");
                EXPECT_EQ(run.saved("kova", "personaje"), store::base64_encode(std::to_string(kChosenCell)));
            } else {
                EXPECT_EQ(run.saved("kova", "personaje"), std::nullopt);
                EXPECT_EQ(run.st().personaje, 1);
                EXPECT_EQ(run.scene(), "grid_personaje");
                if (run.scene() == "grid_personaje") {
                    EXPECT_EQ(run.cell(kChosenCell).frame_index(), run.cell(kChosenCell).inicial);
                }
            }
        }
        SCOPED_TRACE(std::string(g.name) + ", on a cell for sale");
        GridRun run(testing::grid_save({1}, 0, 250, 0, 0));
        run.st().last_room_main = 0;
        make_gesture(run, kBoughtCell, g);
        run.step();
        EXPECT_EQ(run.scene(), "grid_personaje");
        EXPECT_EQ(run.saved("desbloqueado", std::to_string(kBoughtCell)), g.acts ? std::optional<std::string>("1") : std::nullopt);
        EXPECT_EQ(run.saved_encoded("pixeles", "amarillo"), g.acts ? 10 : 250);
        EXPECT_EQ(run.calls("post"), g.acts ? 1 : 0);
    }
}

// The bar at the view's top hides the cards scrolled under it: a tap on the bar, over the
// hidden part of a card, does not choose it; a tap on the part still in view does.
TEST(GridTap, ATapOnTheBarDoesNotChooseTheCardHiddenUnderIt) {
    for (const double y : {40.0, 90.0, 110.0}) {
        SCOPED_TRACE("tap at " + std::to_string(y));
        GridRun run(testing::grid_save({1, 20}));
        run.st().last_room_main = 1;
        // Card 20's top edge 60 units above the view's top: its middle part under the bar.
        const auto box = *run.cell(20).bbox();
        run.eng().view_y = box.top + 60;
        run.step();
        run.tap(240, y);
        const bool in_view = y >= animals::MoverPantalla::kBarBottom;
        EXPECT_EQ(run.scene(), in_view ? "Men_" : "grid_personaje");
        EXPECT_EQ(run.saved("kova", "personaje"), in_view ? std::optional<std::string>(store::base64_encode("20"))
                                                          : std::nullopt);
    }
}

// A still tap of a second finger, while the first rests on the page longer than a tap,
// chooses: the count of frames starts again with the new touch.
TEST(GridTap, ASecondFingersTapChoosesWhileTheFirstRests) {
    GridRun run(testing::grid_save({1, 5}));
    run.st().last_room_main = 1;
    run.press(kGapX, 700);
    run.step(20);
    const auto [x, y] = run.on_cell(5);
    run.press(x, y);
    run.step();
    run.release(x, y);
    run.step();
    EXPECT_EQ(run.scene(), "Men_");
    EXPECT_EQ(run.saved_encoded("kova", "personaje", "MQ=="), 5);
}

TEST(GridTap, ADragThatEndsOnTheCellItStartedOnDoesNotChoose) {
    GridRun run(testing::grid_save({1, 5}));
    const auto [x, y] = run.on_cell(5);
    run.press(x, y);
    run.step();
    // Down and back up again over eight frames: the cell is under the finger at the end.
    for (const double dy : {10.0, 20.0, 30.0, 20.0, 10.0, 0.0, 0.0, 0.0}) {
        run.move(x, y + dy);
        run.step();
    }
    run.release(x, y);
    run.step();
    EXPECT_EQ(run.scene(), "grid_personaje");
    EXPECT_EQ(run.saved("kova", "personaje"), std::nullopt);
}

}  // namespace
}  // namespace orb
