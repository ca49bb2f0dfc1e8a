/*
 * Carries out what a touch does to the run. Personaje passes a touched entity to touch(), which
 * looks up the rule for its kind; that rule calls the functions here, which change the shared game
 * state, create the effects and destroy the block or the animal. Rewards and penalties are scaled
 * by `lvlexp`, which flowers double. The table is built once, on first use.
 */
#include "run/rules.hpp"

#include <array>
#include <string>

#include "animals/catalogue.hpp"
#include "animals/grid_cells.hpp"
#include "context/ctx.hpp"
#include "powers/poder.hpp"
#include "run/hud/efecto.hpp"
#include "run/hud/hud_text.hpp"
#include "run/player/personaje.hpp"
#include "run/world.hpp"

namespace orb::run {

namespace {

// A hit under power 1 blinks the animal for this many steps, the first one this soon.
constexpr int kHitBlinkSteps = 12;
constexpr int kHitFirstBlink = 5;

void gain_experience(Ctx& c, double amount) {
    c.st.expe += amount;
    c.save.open().write(state::keys::kExperience, c.st.expe);
}

// Contact repeats every frame, so the step count is loaded only while `p1` is unset, and the sound
// waits until the blink's end clears `audio_golpe`. The timer is set again each time, so the first
// step comes five frames after the last contact.
void hit_under_power_1(Ctx& c, Personaje& a) {
    if (!a.p1) a.cont = kHitBlinkSteps;
    if (a.audio_golpe == 0) {
        c.play("golpe");
        a.audio_golpe = 1;
    }
    a.p1 = true;
    a.timer[Personaje::kBlinkTimer] = kHitFirstBlink;
    a.alpha = 0.5;
    count_death(c);
}

}  // namespace

void collect(Ctx& c, Personaje& a, engine::Entity& block, bool& tomado, const Gain& g,
             const std::array<int, 4>& pixels_to) {
    if (tomado) return;
    const double m = c.st.lvlexp;
    gain_experience(c, g.expe * m);
    // With 2 pixels, a multiplier of 2 and `pixels_to` {1, 0, 1, 0}, counters 0 and 2 each gain 4.
    for (int col = 0; col < 4; ++col)
        animals::pixel_counter(c.st, col) += g.pixels * pixels_to[static_cast<std::size_t>(col)] * m;
    c.st.puntos += g.points * m;
    c.st.po = g.points * m;
    c.eng().create("dibujar_puntaje", a.x, a.y - 100);
    c.play("moneda");
    // The burst takes the first colour that received pixels: {0, 1, 0, 1} gives 1. Stopping at 3
    // keeps the index in range even when all four are zero.
    int shown = 0;
    while (shown < 3 && pixels_to[static_cast<std::size_t>(shown)] == 0) ++shown;
    Efecto::burst(c, block.x, block.y, shown);
    // Marks the block as counted, so neither the sensor nor another touch can score it again.
    tomado = true;
    c.eng().destroy(block);
}

std::array<int, 4> only(int colour) {
    std::array<int, 4> to{};
    if (colour >= 0 && colour < 4) to[static_cast<std::size_t>(colour)] = 1;
    return to;
}

// At a multiplier of 2 this adds two omniblocks, shows "+2" and gives 1000 experience.
void collect_omniblock(Ctx& c, Personaje& a, engine::Entity& block) {
    const double m = c.st.lvlexp;
    c.st.pomni += m;
    powers::recheck_after_pickup(c);
    c.save.open().write(state::keys::kOmniblocks, c.st.pomni);
    c.play("moneda");
    c.st.pb = "+" + whole_number(m);
    c.st.pc = 5;
    c.eng().create("dibujar_puntajeconcuadros", a.x, a.y - 125);
    Efecto::burst(c, block.x, block.y, Efecto::kWhite);
    gain_experience(c, 500 * m);
    c.eng().destroy(block);
}

void hit_wrong_colour(Ctx& c, Personaje& a) {
    if (c.st.poder == 1)
        hit_under_power_1(c, a);
    else
        kill(c, a);
}

void collect_colour_block(Ctx& c, Personaje& a, engine::Entity& block, bool& tomado, int colour,
                          const Gain& g) {
    if (colour == planet_colour(c) || c.st.poder == 3)
        collect(c, a, block, tomado, g, only(colour));
    else
        hit_wrong_colour(c, a);
}

void hit_glitch(Ctx& c, Personaje& a, engine::Entity& block) {
    c.play("golpe");
    // Below level 9 the penalty is certain and no random number is drawn.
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
        // At a multiplier of 2 the score drops by 8 and each pixel counter by 2.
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
        // Ends only because the check above found another unlocked animal. The look is drawn
        // separately from `n`, so the sprite need not match the chosen animal until Personaje next
        // sets its art.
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

void pick_flower(Ctx& c, Personaje& a, engine::Entity& f) {
    // Two flowers make the multiplier 4; Personaje::on_create sets it back to 1.
    c.st.lvlexp *= 2;
    c.eng().destroy(f);
    c.eng().create("dibujar_exp_conflores", a.x, a.y - 100);
    c.play("flor");
}

void count_death(Ctx& c) {
    c.save.open().raise(state::keys::kDeaths, 1);
}

// The animal is destroyed last because its position places every piece of the remains.
void kill(Ctx& c, Personaje& a) {
    Efecto::flash_and_shake(c);
    c.vibrate(Efecto::kDeathPulse);
    c.eng().destroy_all("punto");
    for (int i = 0; i < 40; ++i) c.eng().create("zorro_parte", a.x, a.y - 20);
    c.eng().create("zorro_parte_2", a.x, a.y - 20);
    c.eng().create("zorro_parte_3", a.x, a.y - 20);
    c.eng().destroy(a);
}

// A linear search in which the first entry for a kind wins; null means no rule, which touch()
// takes as nothing to do.
TouchTable::Rule TouchTable::find(std::string_view kind) const {
    for (const auto& [k, rule] : rules_)
        if (k == kind) return rule;
    return nullptr;
}

namespace {

const TouchTable& touch_table() {
    // Built on the first lookup and kept from then on, so no start-up order matters. The entries
    // hold views of the kind names, whose text must outlive the table.
    static const TouchTable table = [] {
        TouchTable t;
        add_block_touch_rules(t);
        add_visitor_touch_rules(t);
        return t;
    }();
    return table;
}

}  // namespace

bool has_touch_rule(std::string_view kind) { return touch_table().find(kind) != nullptr; }

void touch(Ctx& c, Personaje& a, engine::Entity& other) {
    if (const TouchTable::Rule rule = touch_table().find(other.kind())) rule(c, a, other);
}

}  // namespace orb::run
