// A run for the powers' tests: the run scene at a chosen player level with a chosen balance of
// omniblocks in the save, the spawner out of the way, and taps on the power buttons.
#pragma once

#include <string>

#include "powers/dibujar_textopoder.hpp"
#include "powers/poder.hpp"
#include "run/run_fixture.hpp"
#include "state/levels.hpp"
#include "state/save_file.hpp"

namespace orb::testing {

// A save holding a balance of omniblocks (as stored text, so a damaged one can be given) and
// the experience of a level.
inline std::string power_save(const std::string& omni_text, int level) {
    const double expe = state::level_table()[static_cast<std::size_t>(level)];
    return "[pixeles]\nomni=\"" + omni_text + "\"\n[exp]\ntot=\"" + state::encode_number(expe) + "\"\ntom=1\n";
}

class PowerRun : public RunScene {
public:
    PowerRun(double omni, int level = 0, std::uint64_t seed = 1)
        : RunScene(seed, power_save(state::encode_number(omni), level)) {}
    explicit PowerRun(const std::string& omni_text, int level = 0)
        : RunScene(1, power_save(omni_text, level)) {}

    powers::PowerButton& button(int n) {
        powers::PowerButton* b = powers::button(ctx(), n);
        EXPECT_NE(b, nullptr) << "no button " << n;
        if (!b) throw std::runtime_error("missing button");
        return *b;
    }
    int look(int n) { return button(n).frame_index(); }
    powers::DibujarTextopoder* countdown() { return eng().first<powers::DibujarTextopoder>(); }
    engine::Entity* icon() { return eng().first("icopoderes"); }

    // A press on button n in one frame and the release over it in the next.
    void tap_button(int n) {
        const engine::Entity& b = button(n);
        tap(b.x - eng().view_x, b.y - eng().view_y);
    }
};

}  // namespace orb::testing
