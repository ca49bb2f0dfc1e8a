/*
 * Before a frame, `fill` sets the power, restarts a run that has lost its `personaje`, then
 * creates flyers and texts until their counts reach the targets. One running number, `created_`,
 * picks the kinds in rotation and carries on from call to call.
 */
#include "app/crowded_run.hpp"

#include <array>
#include <cstddef>

namespace orb::app {
namespace {

// What flies: every block kind and the visitors, in the order they are sent.
constexpr std::array<const char*, 10> kFlyers{"a_esquivar",   "a_esquivar_2", "a_esquivar_8", "a_esquivar_3",
                                              "a_esquivar_5", "a_esquivar_7", "a_glitch",     "margarita",
                                              "cohete",       "a_esquivar_4"};
constexpr std::array<const char*, 4> kTexts{"dibujar_puntaje", "dibujar_puntaje_negativo",
                                            "dibujar_puntajeconcuadros", "dibujar_exp_conflores"};
constexpr int kInFlight = 64;
constexpr int kScores = 6;

}  // namespace

int CrowdedRun::in_flight(const engine::Engine& eng) {
    // `a_esquivar_6` is not among the kinds sent from here, yet one in flight still takes up a
    // place.
    int n = eng.count("a_esquivar_6");
    for (const char* k : kFlyers) n += eng.count(k);
    return n;
}

void CrowdedRun::fill(Game& game) {
    engine::Engine& eng = game.engine();
    state::GameState& st = game.state();
    if (!eng.scene().starts_with("r_")) return;  // only a run is kept crowded
    st.poder = power_;
    if (!eng.exists("personaje")) {
        eng.restart_scene();
        // Stepped before anything is counted, so the top-up below works on the restarted run.
        game.step({});
    }
    while (in_flight(eng) < kInFlight) {
        const char* kind = kFlyers[static_cast<std::size_t>(created_ % static_cast<long>(kFlyers.size()))];
        // Only `cohete` starts with 'c': it enters from (-50, 600), the others from (-30, -30).
        eng.create(kind, kind[0] == 'c' ? -50 : -30, kind[0] == 'c' ? 600 : -30);
        ++created_;
    }
    // Two of the four text kinds count towards the six; with `created_` at 64 and none present,
    // eleven are made, 64 to 74.
    while (eng.count("dibujar_puntaje") + eng.count("dibujar_puntajeconcuadros") < kScores) {
        const engine::Entity* a = eng.first("personaje");
        st.po = 3;
        st.pb = "+1";
        st.pc = 5;
        eng.create(kTexts[static_cast<std::size_t>(created_ % static_cast<long>(kTexts.size()))], a ? a->x : 240,
                   a ? a->y - 100 : 200);
        ++created_;
    }
}

}  // namespace orb::app
