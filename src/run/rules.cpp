#include "run/rules.hpp"

#include <array>
#include <string>

#include "animals/catalogue.hpp"
#include "context/ctx.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/blocks/a_esquivar_3.hpp"
#include "run/blocks/a_esquivar_4.hpp"
#include "run/blocks/a_esquivar_5.hpp"
#include "run/blocks/a_esquivar_6.hpp"
#include "run/blocks/a_esquivar_7.hpp"
#include "run/blocks/a_esquivar_8.hpp"
#include "run/hud/hud_text.hpp"
#include "run/player/personaje.hpp"
#include "run/world.hpp"

namespace orb::run {

namespace {

double& pixel_counter(state::GameState& s, int colour) {
    switch (colour) {
        case 0: return s.pazul;
        case 1: return s.pamarillo;
        case 2: return s.projo;
        default: return s.pnegro;
    }
}

void gain_experience(Ctx& c, double amount) {
    c.st.expe += amount;
    c.save.open().write(state::keys::kExperience, c.st.expe);
}

struct Gain {
    double expe, pixels, points;
};

// Collects a colour block worth `g`, its pixels going to `pixels_to` (per colour counts for
// the two-colour block). A block already counted by the sensor gives nothing.
void collect(Ctx& c, Personaje& a, engine::Entity& block, bool& tomado, const Gain& g,
             const std::array<int, 4>& pixels_to) {
    if (tomado) return;
    const double m = c.st.lvlexp;
    gain_experience(c, g.expe * m);
    for (int col = 0; col < 4; ++col)
        pixel_counter(c.st, col) += g.pixels * pixels_to[static_cast<std::size_t>(col)] * m;
    c.st.puntos += g.points * m;
    c.st.po = g.points * m;
    c.eng().create("dibujar_puntaje", a.x, a.y - 100);
    c.play("moneda");
    tomado = true;
    c.eng().destroy(block);
}

std::array<int, 4> only(int colour) {
    std::array<int, 4> to{};
    if (colour >= 0 && colour < 4) to[static_cast<std::size_t>(colour)] = 1;
    return to;
}

void collect_omniblock(Ctx& c, Personaje& a, engine::Entity& block) {
    const double m = c.st.lvlexp;
    c.st.pomni += m;
    // The power buttons work out their availability again.
    for (const char* b : {"poder_1", "poder_2", "poder_3"})
        for (engine::Entity* e : c.eng().all(b)) e->timer[1] = 3;
    for (engine::Entity* e : c.eng().all("poder_4")) e->timer[1] = 4;
    c.save.open().write(state::keys::kOmniblocks, c.st.pomni);
    c.play("moneda");
    c.st.pb = "+" + whole_number(m);
    c.st.pc = 5;
    c.eng().create("dibujar_puntajeconcuadros", a.x, a.y - 125);
    gain_experience(c, 500 * m);
    c.eng().destroy(block);
}

void hit_under_power_1(Ctx& c, Personaje& a) {
    if (!a.p1) a.cont = 12;
    if (a.audio_golpe == 0) {
        c.play("golpe");
        a.audio_golpe = 1;
    }
    a.p1 = true;
    a.timer[5] = 5;
    a.alpha = 0.5;
    count_death(c);
}

// A block of another colour: absorbed under power 1, otherwise the end of the run.
void wrong_colour(Ctx& c, Personaje& a) {
    if (c.st.poder == 1)
        hit_under_power_1(c, a);
    else
        kill(c, a);
}

void colour_block(Ctx& c, Personaje& a, engine::Entity& block, bool& tomado, int colour, const Gain& g) {
    if (colour == planet_colour(c) || c.st.poder == 3)
        collect(c, a, block, tomado, g, only(colour));
    else
        wrong_colour(c, a);
}

void glitch(Ctx& c, Personaje& a, engine::Entity& block) {
    c.play("golpe");
    int effect = c.st.nivel < 9 ? 0 : static_cast<int>(c.rng.whole(0, 1));

    // The swap needs another unlocked animal among 1..26; without one (only possible when
    // the current animal is 1 and none of 2..26 is unlocked) the glitch takes its penalty.
    if (effect == 1) {
        auto f = c.save.open();
        bool any = false;
        for (int n = 1; n <= 26 && !any; ++n)
            any = n != c.st.personaje && f.is_unlocked(n);
        if (!any) effect = 0;
    }

    if (effect == 0) {
        const double m = c.st.lvlexp;
        c.st.puntos -= 4 * m;
        c.st.po = 4 * m;
        c.eng().create("dibujar_puntaje_negativo", a.x, a.y - 100);
        c.st.pazul -= m;
        c.st.pamarillo -= m;
        c.st.projo -= m;
        c.st.pnegro -= m;
    } else {
        static constexpr std::array<int, 16> kLooks{1, 3, 23, 24, 25, 26, 27, 28, 29, 30, 14, 6, 4, 2, 5, 13};
        auto f = c.save.open();
        long long n = 0;
        bool unlocked = false;
        do {
            n = c.rng.whole(0, 26);
            // "0" names no animal, so it never counts as unlocked, whatever a save holds.
            unlocked = n >= 1 && f.is_unlocked(static_cast<int>(n));
            const int look = kLooks[static_cast<std::size_t>(c.rng.whole(0, 15))];
            a.sprite = animals::art(look, animals::Role::Walk);
        } while (!unlocked || n == c.st.personaje);
        c.st.personaje = static_cast<double>(n);
    }
    c.eng().destroy(block);
}

void flower(Ctx& c, Personaje& a, engine::Entity& f) {
    c.st.lvlexp *= 2;
    c.eng().destroy(f);
    c.eng().create("dibujar_exp_conflores", a.x, a.y - 100);
    c.play("flor");
}

}  // namespace

void count_death(Ctx& c) {
    c.save.open().raise(state::keys::kDeaths, 1);
}

void kill(Ctx& c, Personaje& a) {
    c.eng().destroy_all("punto");
    for (int i = 0; i < 40; ++i) c.eng().create("zorro_parte", a.x, a.y - 20);
    c.eng().create("zorro_parte_2", a.x, a.y - 20);
    c.eng().create("zorro_parte_3", a.x, a.y - 20);
    c.eng().destroy(a);
}

void touch(Ctx& c, Personaje& a, engine::Entity& other) {
    const std::string_view k = other.kind();
    if (k == AEsquivar::kKind) {
        auto& b = static_cast<AEsquivar&>(other);
        colour_block(c, a, b, b.tomado, b.frame_index(), {100, 1, 1});
    } else if (k == AEsquivar2::kKind) {
        auto& b = static_cast<AEsquivar2&>(other);
        const Gain g = b.giant ? Gain{1000, 9, 9} : Gain{500, 4, 4};
        colour_block(c, a, b, b.tomado, b.frame_index(), g);
    } else if (k == AEsquivar4::kKind) {
        auto& b = static_cast<AEsquivar4&>(other);
        colour_block(c, a, b, b.tomado, b.frame_index(), {100, 1, 1});
    } else if (k == AEsquivar8::kKind) {
        auto& b = static_cast<AEsquivar8&>(other);
        const std::array<int, 4> counts{b.azul, b.amarillo, b.rojo, b.negro};
        const int pc = planet_colour(c);
        const bool holds_planet_colour = pc >= 0 && counts[static_cast<std::size_t>(pc)] > 0;
        if (holds_planet_colour || c.st.poder == 3)
            collect(c, a, b, b.tomado, {600, 1, 2}, counts);
        else
            wrong_colour(c, a);
    } else if (k == AEsquivar6::kKind || k == AEsquivar7::kKind) {
        // Rocket drops and big-orbit blocks are always collected, whatever their colour.
        int xs = 0;
        bool* tomado = nullptr;
        if (k == AEsquivar6::kKind) {
            auto& b = static_cast<AEsquivar6&>(other);
            xs = b.xS;
            tomado = &b.tomado;
        } else {
            auto& b = static_cast<AEsquivar7&>(other);
            xs = b.xS;
            tomado = &b.tomado;
        }
        if (xs == 1)
            collect_omniblock(c, a, other);
        else
            collect(c, a, other, *tomado, {100, 1, 1}, only(other.frame_index()));
    } else if (k == AEsquivar3::kKind || k == AEsquivar5::kKind) {
        collect_omniblock(c, a, other);
    } else if (k == "a_glitch") {
        glitch(c, a, other);
    } else if (k == "margarita" || k == "margarita_2") {
        flower(c, a, other);
    }
}

}  // namespace orb::run
