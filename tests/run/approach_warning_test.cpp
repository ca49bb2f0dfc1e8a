// What a player sees coming: how long every block that comes at the animal along an approach
// path is in view before it reaches the standing animal, and that no block on its way crosses
// one of the dark holes of the decor, where a black block would vanish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/blocks/a_glitch.hpp"
#include "run/run_fixture.hpp"
#include "run/visitors/margarita.hpp"

namespace orb {
namespace {

using testing::RunScene;

// A big block of the size asked for: giants come one big block in five from level 30.
run::AEsquivar2& big_block(RunScene& run, bool giant) {
    run.st().nivel = 30;
    for (;;) {
        run::AEsquivar2& b = run.eng().create<run::AEsquivar2>(-30, -30);
        if (b.giant == giant) return b;
        run.eng().destroy(b);
    }
}

struct Approacher {
    const char* what;
    bool can_hurt;  // touching it can end the run or cost the player
    std::function<engine::Entity&(RunScene&)> make;
};

// Every kind that comes at the animal along an approach path, in each of its sizes. Those that
// can hurt: the ordinary, two-colour, big and giant blocks (a wrong colour ends the run) and
// the glitch (it costs points and pixels, or swaps the animal). The omniblock and the flower
// can only be gained, and their smaller shapes show a frame later than an ordinary block's
// outlined square; they only have to be seen before they arrive. Not here at all: the drop,
// the two orbits and the rocket's load, which always show the planet's colour or are
// omniblocks, so touching them can only collect them.
const Approacher kApproachers[] = {
    {"ordinary block", true, [](RunScene& r) -> engine::Entity& { return r.eng().create<run::AEsquivar>(-30, -30); }},
    {"big block", true, [](RunScene& r) -> engine::Entity& { return big_block(r, false); }},
    {"giant block", true, [](RunScene& r) -> engine::Entity& { return big_block(r, true); }},
    {"two-colour block", true, [](RunScene& r) -> engine::Entity& { return r.eng().create<run::AEsquivar8>(-30, -30); }},
    {"glitch", true, [](RunScene& r) -> engine::Entity& { return r.eng().create<run::AGlitch>(-30, -30); }},
    {"omniblock", false, [](RunScene& r) -> engine::Entity& { return r.eng().create<run::AEsquivar3>(-30, -30); }},
    {"flower", false, [](RunScene& r) -> engine::Entity& { return r.eng().create<run::Margarita>(-30, -30); }},
};

bool same_picture(const render::Canvas& a, const render::Canvas& b) {
    return std::equal(a.pixels(), a.pixels() + render::Canvas::kWidth * render::Canvas::kHeight, b.pixels());
}

// Frames from the first picture that shows any pixel of the block (the run's whole picture
// drawn with and without it, so whatever the HUD or the planet hides does not count as seen)
// to the frame its box first meets the standing animal's box. -1 when either never happens.
int warning_frames(const Approacher& a, double puntos) {
    RunScene run(7);  // the animal standing on the planet, no spawner
    const engine::Box animal = *run.animal()->bbox();
    // Only the box is wanted: without the animal the block flies on, whatever its colour.
    run.eng().destroy(*run.animal());
    run.step();
    run.st().puntos = puntos;
    engine::Entity& block = a.make(run);
    const engine::Handle h = block.handle();
    render::Canvas with, without;
    int seen = -1;
    for (int frame = 1; frame <= 600; ++frame) {
        run.game->step({});
        engine::Entity* b = run.eng().get(h);
        if (!b || !b->on_path()) return -1;  // gone or bounced before it got there
        if (seen < 0) {
            run.game->draw(with);
            b->visible = false;
            run.game->draw(without);
            b->visible = true;
            if (!same_picture(with, without)) seen = frame;
        }
        if (b->bbox()->overlaps(animal)) return seen < 0 ? -1 : frame - seen;
    }
    return -1;
}

// From the slowest approach of a run that has not gone below zero (0 points, 10 per frame)
// to the fastest (100 points and more, 20 per frame), every kind and size that can hurt is in
// view at least as long as an ordinary block at the same speed before it reaches the animal.
TEST(ApproachWarning, EveryKindAndSizeThatCanHurtIsSeenAtLeastAsLongAsAnOrdinaryBlock) {
    const Approacher& ordinary = kApproachers[0];
    for (double puntos : {0.0, 25.0, 50.0, 75.0, 100.0, 150.0}) {
        const std::string at = " at " + std::to_string(static_cast<int>(puntos)) + " points";
        const int base = warning_frames(ordinary, puntos);
        // The ordinary block's own warning is kept too: it is in view for 400 units of its
        // way in or more (20 frames at the fastest), so the rule below cannot be met by
        // cutting that way short.
        const double speed = std::min(10 + puntos / 10, 20.0);
        EXPECT_GE(base * speed, 400) << ordinary.what << at << " is seen for " << base << " frames";
        for (const Approacher& a : kApproachers) {
            const int w = warning_frames(a, puntos);
            ASSERT_GT(w, 0) << a.what << at << ": never seen, or never reached the animal";
            if (!a.can_hurt) continue;
            EXPECT_GE(w, base) << a.what << at << " is seen for " << w << " frames, an ordinary block for " << base;
        }
    }
}

// --- The holes ----------------------------------------------------------------------------

// How far from its centre a block's picture reaches, whatever its angle: the farthest corner
// of any pixel it draws upright, outline and rim included, drawn alone on an empty canvas.
double drawn_reach(RunScene& run, engine::Entity& b) {
    render::Canvas canvas;
    const render::Color bg = render::Color::hex(0x000000);
    canvas.clear(bg);
    engine::Painter p(canvas, 0, 0);
    const double cx = render::Canvas::kWidth / 2.0, cy = render::Canvas::kHeight / 2.0;
    const double x = b.x, y = b.y, angle = b.angle;
    b.x = cx;
    b.y = cy;
    b.angle = 0;
    b.on_draw(run.ctx(), p);
    b.x = x;
    b.y = y;
    b.angle = angle;
    double reach = 0;
    for (int py = 0; py < render::Canvas::kHeight; ++py)
        for (int px = 0; px < render::Canvas::kWidth; ++px) {
            if (canvas.at(px, py) == bg) continue;
            const double dx = std::max(std::abs(px - cx), std::abs(px + 1 - cx));
            const double dy = std::max(std::abs(py - cy), std::abs(py + 1 - cy));
            reach = std::max(reach, std::hypot(dx, dy));
        }
    return reach;
}

double distance(const engine::Box& b, double x, double y) {
    const double dx = std::max({b.left - x, 0.0, x - b.right});
    const double dy = std::max({b.top - y, 0.0, y - b.bottom});
    return std::hypot(dx, dy);
}

struct Way {
    const char* what;
    std::string_view path;
    std::vector<double> shifts;  // sideways, from where its block lays the path
    std::vector<std::function<engine::Entity&(RunScene&)>> riders;
};

// Along every way a block of a colour takes, at any angle of its spin, the block's picture
// stays off every hole's box (the hole's sprite at its scale in the run). Not the circling
// omniblock's orbit: its block is always the bright prism, which shows on a hole as anywhere.
TEST(ApproachWarning, NoBlockOfAColourCrossesAHole) {
    RunScene run(8);
    run.st().orbitagrande = 11;  // no chain grows
    const double ax = run.animal()->x;
    std::vector<engine::Box> holes;
    for (const char* kind : {"agujero", "agujero_2", "agujero_3"}) {
        const engine::Entity* hole = run.eng().first(kind);
        ASSERT_NE(hole, nullptr) << kind;
        holes.push_back(*hole->bbox());
    }
    auto chain_block = [](bool omniblock) {
        return [omniblock](RunScene& r) -> engine::Entity& {
            for (;;) {
                run::AEsquivar7& b = r.eng().create<run::AEsquivar7>(-50, 600);
                if ((b.xS == 1) == omniblock) return b;
                r.eng().destroy(b);
            }
        };
    };
    const Way ways[] = {
        {"the approach", "camino", {0},
         {[](RunScene& r) -> engine::Entity& { return r.eng().create<run::AEsquivar>(-30, -30); },
          [](RunScene& r) -> engine::Entity& { return r.eng().create<run::AEsquivar3>(-30, -30); },
          [](RunScene& r) -> engine::Entity& { return r.eng().create<run::AEsquivar8>(-30, -30); },
          [](RunScene& r) -> engine::Entity& { return r.eng().create<run::AGlitch>(-30, -30); },
          [](RunScene& r) -> engine::Entity& { return r.eng().create<run::Margarita>(-30, -30); }}},
        {"the big blocks' approach", "camino_2", {0},
         {[](RunScene& r) -> engine::Entity& { return big_block(r, false); },
          [](RunScene& r) -> engine::Entity& { return big_block(r, true); }}},
        {"the big orbit", "orbita_grande", {0}, {chain_block(false), chain_block(true)}},
        // The drop is laid from 10 above the top at the animal's x. A rocket lets its load go
        // within 5 of that x, under the planet, and it rises straight up: the same block on
        // the same line, give or take those 5.
        {"the drop and the rocket's load", "camino_bloque_2", {-5, 0, 5},
         {[ax](RunScene& r) -> engine::Entity& { return r.eng().create<run::AEsquivar4>(ax, -10); }}},
    };
    for (const Way& way : ways) {
        const engine::PathTrack* track = run.eng().path(way.path);
        ASSERT_NE(track, nullptr) << way.path;
        double reach = 0;
        double dx = 0, dy = 0;  // where the riders lay the path
        for (const auto& ride : way.riders) {
            engine::Entity& b = ride(run);
            reach = std::max(reach, drawn_reach(run, b));
            const engine::Vec2 on = track->at(b.path_speed() < 0 ? track->length() : 0);
            dx = b.x - on.x;
            dy = b.y - on.y;
            run.eng().destroy(b);
        }
        ASSERT_GT(reach, 15) << way.what;
        for (double shift : way.shifts)
            for (double d = 0; d <= track->length(); d += 1) {
                const engine::Vec2 p = track->at(d);
                const double x = p.x + dx + shift, y = p.y + dy;
                for (std::size_t i = 0; i < holes.size(); ++i)
                    ASSERT_GE(distance(holes[i], x, y), reach)
                        << way.what << " (" << way.path << ") at (" << x << ", " << y << ") runs into hole "
                        << i + 1 << ", whose box is " << holes[i].left << ".." << holes[i].right << " x "
                        << holes[i].top << ".." << holes[i].bottom;
            }
    }
}

}  // namespace
}  // namespace orb
