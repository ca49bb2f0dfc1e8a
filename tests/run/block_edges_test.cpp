// Every block stands out from the night sky: drawn by the run, alone on the sky, each pixel of
// its outer edge contrasts with the sky at least 3:1 (relative luminance, as for text that
// must be read), for every kind, size, colour and frame, at any angle of its spin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/blocks/a_esquivar_5.hpp"
#include "run/blocks/a_esquivar_6.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/blocks/a_glitch.hpp"
#include "run/run_fixture.hpp"

namespace orb {
namespace {

using testing::RunScene;

// Undoes the sRGB curve, so that luminance adds up amounts of light and not stored values. The
// dark end is a straight line: 0 gives 0, 10 gives about 0.003 by the division, and 255 gives 1 by
// the power.
double to_linear(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(render::Color c) {
    return 0.2126 * to_linear(c.r) + 0.7152 * to_linear(c.g) + 0.0722 * to_linear(c.b);
}

// Taking the lighter colour over the darker makes the order of the arguments irrelevant. Equal
// colours give 1, and black against white gives 1.05 / 0.05 = 21, the highest ratio there is.
double contrast(render::Color a, render::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string hex(render::Color c) {
    std::ostringstream o;
    o << '#' << std::hex << std::uppercase;
    // Read as int, each channel prints as a number and not as a character. One hex digit gets a
    // zero before it: 10 prints as 0A, so the text keeps six digits.
    for (int v : {c.r, c.g, c.b}) o << (v < 16 ? "0" : "") << v;
    return o.str();
}

// A block made until it is of the variant asked for.
template <class T, class Want>
engine::Entity& made(RunScene& run, double x, double y, Want want) {
    // Rejected tries are destroyed, so one block is left. The loop has no limit: a variant that
    // the run's present state cannot produce would hang the test, which is why the state is set
    // before the first block is made.
    for (;;) {
        T& b = run.eng().create<T>(x, y);
        if (want(b)) return b;
        run.eng().destroy(b);
    }
}

struct Kind {
    const char* what;
    std::function<engine::Entity&(RunScene&)> make;
};

TEST(BlockEdges, EveryBlockStandsOutFromTheSkyAtThreeToOne) {
    const auto any = [](const auto&) { return true; };
    const Kind kinds[] = {
        {"a_esquivar", [&](RunScene& r) -> engine::Entity& { return made<run::AEsquivar>(r, -30, -30, any); }},
        {"a_esquivar_2 big", [](RunScene& r) -> engine::Entity& {
             return made<run::AEsquivar2>(r, -30, -30, [](const run::AEsquivar2& b) { return !b.giant; });
         }},
        {"a_esquivar_2 giant", [](RunScene& r) -> engine::Entity& {
             return made<run::AEsquivar2>(r, -30, -30, [](const run::AEsquivar2& b) { return b.giant; });
         }},
        {"a_esquivar_3", [&](RunScene& r) -> engine::Entity& { return made<run::AEsquivar3>(r, -30, -30, any); }},
        {"a_esquivar_4", [&](RunScene& r) -> engine::Entity& { return made<run::AEsquivar4>(r, 240, -10, any); }},
        {"a_esquivar_5", [&](RunScene& r) -> engine::Entity& { return made<run::AEsquivar5>(r, -30, -30, any); }},
        {"a_esquivar_6 colour", [](RunScene& r) -> engine::Entity& {
             return made<run::AEsquivar6>(r, 240, 700, [](const run::AEsquivar6& b) { return b.xS != 1; });
         }},
        {"a_esquivar_6 omniblock", [](RunScene& r) -> engine::Entity& {
             return made<run::AEsquivar6>(r, 240, 700, [](const run::AEsquivar6& b) { return b.xS == 1; });
         }},
        {"a_esquivar_7 colour", [](RunScene& r) -> engine::Entity& {
             return made<run::AEsquivar7>(r, -50, 600, [](const run::AEsquivar7& b) { return b.xS != 1; });
         }},
        {"a_esquivar_7 omniblock", [](RunScene& r) -> engine::Entity& {
             return made<run::AEsquivar7>(r, -50, 600, [](const run::AEsquivar7& b) { return b.xS == 1; });
         }},
        {"a_esquivar_8", [&](RunScene& r) -> engine::Entity& { return made<run::AEsquivar8>(r, -30, -30, any); }},
        {"a_glitch", [&](RunScene& r) -> engine::Entity& { return made<run::AGlitch>(r, -30, -30, any); }},
    };
    RunScene run(9);
    run.st().nivel = 30;       // giants, and omniblocks from rockets
    run.st().orbitagrande = 11;  // no chain grows
    const render::Color sky = render::Color::hex(0x02244C);
    // Equality with this colour is how the scan below tells sky from block. With another
    // background the whole window would count as block.
    ASSERT_EQ(run.eng().background, sky);
    // Nothing but the block in the picture: the rest of the run stays, unseen.
    for (engine::Entity* e : run.eng().everything()) e->visible = false;
    constexpr int kX = 240, kY = 600, kReach = 80;
    for (const Kind& k : kinds) {
        engine::Entity& b = k.make(run);
        ASSERT_NE(b.sprite, nullptr) << k.what;
        // Off its path, and with no step taken before the pictures, the block stays at the centre
        // of the scanned window with the frame and angle set below.
        b.end_path();
        b.x = kX;
        b.y = kY;
        // A see-through block would blend with the sky and lower the contrast measured, whatever
        // its own colours.
        ASSERT_EQ(b.alpha, 1) << k.what;
        for (int f = 0; f < b.sprite->frame_count; ++f)
            for (double angle : {0.0, 20.0, 45.0}) {
                b.frame = f;
                b.angle = angle;
                run.game->draw(run.canvas);
                const render::Canvas& c = run.canvas;
                int edge = 0;
                // Starts above the highest possible ratio of 21, so the first edge pixel replaces
                // it.
                double worst = 1e9;
                int wx = 0, wy = 0;
                for (int y = kY - kReach; y < kY + kReach; ++y)
                    for (int x = kX - kReach; x < kX + kReach; ++x) {
                        if (c.at(x, y) == sky) continue;
                        // A pixel whose four direct neighbours all differ from the sky is inside
                        // the block and is not judged. One sky neighbour is enough to make it
                        // edge, so the rim of a sky-coloured hole counts too.
                        if (c.at(x - 1, y) != sky && c.at(x + 1, y) != sky && c.at(x, y - 1) != sky &&
                            c.at(x, y + 1) != sky)
                            continue;
                        ++edge;
                        const double r = contrast(c.at(x, y), sky);
                        if (r < worst) worst = r, wx = x, wy = y;
                    }
                const std::string what = std::string(k.what) + " frame " + std::to_string(f) + " at " +
                                         std::to_string(static_cast<int>(angle)) + " degrees";
                // With no edge found, worst would still be 1e9 and pass the contrast check, so a
                // blank or tiny picture has to fail here first.
                ASSERT_GT(edge, 40) << what << " is drawn";
                EXPECT_GE(worst, 3.0) << what << ": its edge at (" << wx - kX << ", " << wy - kY << ") is "
                                      << hex(c.at(wx, wy)) << ", " << worst << ":1 on the sky";
            }
        // The next kind is drawn at the same spot, and its edge must border on sky alone.
        run.eng().destroy(b);
    }
}

}  // namespace
}  // namespace orb
