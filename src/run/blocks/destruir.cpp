/*
 * Decides on an irregular beat which blocks enter the run. on_create starts the beat timer in the
 * run's scene alone, and each tick sets it again while the animal exists. A tick makes its draws
 * first, then main_spawn picks at most one main block and extras adds side spawns on top, whatever
 * main_spawn did. Level and score in the shared state set the odds.
 */
#include "run/blocks/destruir.hpp"

#include <algorithm>

#include "context/ctx.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/blocks/a_esquivar_5.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/blocks/a_glitch.hpp"
#include "run/player/personaje.hpp"
#include "run/world.hpp"

namespace orb::run {

namespace {

constexpr double kOffX = -30, kOffY = -30;          // where path blocks are made (top left, off-screen)
constexpr double kLowLeftX = -50, kLowLeftY = 600;  // rockets and big-orbit chains come from here

// From 10 frames for choice 0 to 60 for choice 5.
int beat_frames(int choice) { return 10 * (choice + 1); }

double frecuencia_for(double nivel) {
    if (nivel < 5) return 1000;
    if (nivel < 10) return 50;
    if (nivel < 15) return 35;
    if (nivel < 20) return 25;
    if (nivel < 30) return 20;
    if (nivel < 40) return 15;
    return 10;
}

}  // namespace

void Destruir::on_create(Ctx& c) {
    set_sprite("destruir");
    visible = false;
    frame_speed = 0;
    if (c.eng().scene() != "r_inicio") return;  // elsewhere only the core blocks bounce off
    x_v = static_cast<int>(c.rng.whole(0, 5));
    timer[kBeatTimer] = beat_frames(x_v);
    anterior = x_v;
    k = 1;
    c.st.orbitagrande = 11;  // no chain grows until one is launched
}

void Destruir::on_timer(Ctx& c, int n) {
    if (n == kBeatTimer) tick(c);
}

void Destruir::tick(Ctx& c) {
    // Redrawn until it differs, so two beats in a row never have the same length.
    do {
        x_v = static_cast<int>(c.rng.whole(0, 5));
    } while (x_v == anterior);
    engine::Entity* a = c.eng().first("personaje");
    if (!a) return;  // the run is over: no further beat
    timer[kBeatTimer] = beat_frames(x_v);
    anterior = x_v;

    const double nivel = c.st.nivel;
    frecuencia = frecuencia_for(nivel);

    // Both bounds can come up, so 0 to 50 gives a given number a 1 in 51 chance; a smaller upper
    // bound at higher levels makes the spawn more frequent.
    nglitch = static_cast<int>(c.rng.whole(0, 50));
    norbitamayor = static_cast<int>(c.rng.whole(0, nivel < 14 ? 200 : 100));
    norbitagrande = static_cast<int>(c.rng.whole(0, 50));
    cohete = static_cast<int>(c.rng.whole(0, nivel < 17 ? 50 : nivel < 35 ? 25 : 15));
    nmargarita = static_cast<int>(c.rng.whole(0, nivel < 19 ? 200 : nivel <= 30 ? 100 : nivel < 45 ? 50 : 25));

    main_spawn(c);
    extras(c, *a);
}

void Destruir::main_spawn(Ctx& c) {
    const double nivel = c.st.nivel;
    engine::Engine& e = c.eng();
    // With k = 3 at level 12 and multiplier 2, it is due at 3 * 35 * 2 = 210 points. k rises by
    // one a tick, so a score that jumps several thresholds works them off over successive ticks.
    // The tests below run in order of precedence.
    if (c.st.puntos >= k * frecuencia * c.st.lvlexp && nivel >= 5) {
        ++k;
        // Under a power the omniblock that fell due is lost, not postponed.
        if (c.st.poder == 0) e.create<AEsquivar3>(kOffX, kOffY);
        return;
    }
    if (nglitch == 1 && nivel >= 6) {
        e.create<AGlitch>(kOffX, kOffY);
        return;
    }
    if (norbitamayor == 1 && nivel >= 7) {
        e.create<AEsquivar5>(kOffX, kOffY);
        return;
    }
    if (nmargarita == 2 && nivel >= 12 && c.st.lvlexp < 16) {
        e.create("margarita", kOffX, kOffY);
        return;
    }
    // The range grows with the score: at 370 points it is 0 to 400, and 41 of those 401 values
    // still give an ordinary block. Up to 10 points a big block can't come up.
    num = c.rng.whole(0, 30 + static_cast<long long>(c.st.puntos));
    if (num <= 40 || nivel < 11) {
        if (nivel >= 18 && c.rng.whole(0, 1) == 1)
            e.create<AEsquivar8>(kOffX, kOffY);
        else
            e.create<AEsquivar>(kOffX, kOffY);
    } else {
        e.create<AEsquivar2>(kOffX, kOffY);
    }
}

void Destruir::extras(Ctx& c, engine::Entity& a) {
    const double nivel = c.st.nivel;
    engine::Engine& e = c.eng();
    N = static_cast<int>(c.rng.whole(0, 30));
    if (N == 1 && nivel >= 4) e.create<AEsquivar4>(a.x, -10);
    if (cohete == 2 && nivel >= 8) e.create("cohete", kLowLeftX, kLowLeftY);
    if (norbitagrande == 1 && nivel >= 21) {
        // Reset before the chain's first block is made; on_create left it at 11, which keeps
        // chains from growing.
        c.st.orbitagrande = 0;
        e.create<AEsquivar7>(kLowLeftX, kLowLeftY);
    }
}

}  // namespace orb::run
