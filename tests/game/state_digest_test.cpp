// The state's digest, which recordings keep for every frame: one unit in the last place of
// anything the rules move changes it, while drawing, the camera's stilled shake and the run's
// visual effects leave it as it is (a page with them and a headless replay without must agree).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <limits>
#include <string>
#include <vector>

#include "game/state_digest.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

double up(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }

bool block_on_path(RunScene& run) {
    for (engine::Entity* e : run.eng().everything())
        if (e->on_path() && e->kind().starts_with("a_esquivar")) return true;
    return false;
}

engine::Entity& a_block_on_its_path(RunScene& run) {
    for (engine::Entity* e : run.eng().everything())
        if (e->on_path() && e->kind().starts_with("a_esquivar")) return *e;
    throw std::logic_error("no block on a path");
}

// A run with the spawner at work: the animal standing, a block on its way in.
RunScene busy_run() {
    RunScene run(7, std::nullopt, true);
    for (int i = 0; i < 300 && !block_on_path(run); ++i) run.step();
    run.step(5);
    if (!run.animal() || !block_on_path(run)) throw std::logic_error("no block came while the animal stood");
    return run;
}

struct Change {
    const char* what;
    std::function<void(RunScene&, bool undo)> apply;
};

// Moves a number one ulp up, or back down.
void nudge(double& v, bool undo) { v = undo ? std::nextafter(v, -std::numeric_limits<double>::infinity()) : up(v); }

TEST(StateDigest, OneUlpOfAnythingTheRulesMoveChangesIt) {
    const std::vector<Change> changes = {
        {"a block's x", [](RunScene& r, bool u) { nudge(a_block_on_its_path(r).x, u); }},
        {"a block's previous y", [](RunScene& r, bool u) { nudge(a_block_on_its_path(r).yprevious, u); }},
        {"a block's vertical speed", [](RunScene& r, bool u) { nudge(a_block_on_its_path(r).vspeed, u); }},
        {"a block's angle", [](RunScene& r, bool u) { nudge(a_block_on_its_path(r).angle, u); }},
        {"a block's frame", [](RunScene& r, bool u) { nudge(a_block_on_its_path(r).frame, u); }},
        {"a block's timer", [](RunScene& r, bool u) { a_block_on_its_path(r).timer[5] += u ? -1 : 1; }},
        {"the animal's gravity", [](RunScene& r, bool u) { nudge(r.animal()->gravity, u); }},
        {"the animal's visibility", [](RunScene& r, bool) { r.animal()->visible = !r.animal()->visible; }},
        {"the planet's depth", [](RunScene& r, bool u) { r.planet()->depth += u ? -1 : 1; }},
        {"the score", [](RunScene& r, bool u) { nudge(r.st().puntos, u); }},
        {"a level threshold", [](RunScene& r, bool u) { nudge(r.st().puntosnivel[51], u); }},
        {"the end-of-run line", [](RunScene& r, bool u) {
             if (u) r.st().textointer.pop_back(); else r.st().textointer += "!";
         }},
        {"the view", [](RunScene& r, bool u) { nudge(r.eng().view_y, u); }},
    };
    RunScene run = busy_run();
    const std::uint64_t before = state_digest(*run.game);
    for (const Change& c : changes) {
        c.apply(run, false);
        EXPECT_NE(state_digest(*run.game), before) << c.what;
        c.apply(run, true);
        EXPECT_EQ(state_digest(*run.game), before) << c.what << ", put back";
    }
    // A draw of the rules' generator moves it on, though no value shows it yet.
    run.ctx().rng.next();
    EXPECT_NE(state_digest(*run.game), before) << "the rules' generator";
}

TEST(StateDigest, DrawingTheStilledShakeAndTheEffectsLeaveItAlone) {
    RunScene run = busy_run(), still = busy_run();
    still.game->set_reduced_motion(true);
    int shaken = 0;
    for (int i = 0; i < 120; ++i) {
        // A jump, then a fast drop whose landing shakes the view, in both runs alike.
        for (RunScene* r : {&run, &still}) {
            if (i % 40 == 0) r->press(240, 400);
            if (i % 40 == 1) r->release(240, 400);
            if (i % 40 == 5) r->press(240, 400);
            if (i % 40 == 6) r->move(240, 430);
            if (i % 40 == 7) r->release(240, 430);
        }
        run.step();
        still.step();
        if (run.ctx().view_shake != 0) ++shaken;
        const std::uint64_t d = state_digest(*run.game);
        ASSERT_EQ(state_digest(*still.game), d) << "frame " << run.game->frames();
        run.game->draw(run.canvas);
        ASSERT_EQ(state_digest(*run.game), d) << "drawn again, frame " << run.game->frames();
    }
    EXPECT_GE(shaken, 3) << "the landings shook the view";
    const std::uint64_t d = state_digest(*run.game);
    engine::Entity* effect = run.eng().create("efecto", 240, 400);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(state_digest(*run.game), d) << "a visual effect is no part of the state";
    effect->x += 17;
    EXPECT_EQ(state_digest(*run.game), d) << "a visual effect is no part of the state";
}

}  // namespace
}  // namespace orb
