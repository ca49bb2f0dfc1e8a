#include "powers/poder.hpp"

#include <array>
#include <string>

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "powers/power_table.hpp"
#include "run/blocks/a_esquivar.hpp"
#include "run/blocks/a_esquivar_2.hpp"
#include "run/hud/hud_text.hpp"
#include "run/world.hpp"

namespace orb::powers {

namespace {

constexpr std::array<std::string_view, kPowerCount> kButtonKinds{"poder_1", "poder_2", "poder_3", "poder_4"};

// The cost text rises from this far above the button.
constexpr double kCostTextAbove = 50;

// The sign of a boxed floating text that draws the omniblock picture.
constexpr double kOmniblockSign = 5;

// Only the run's buttons are buttons; elsewhere (the powers screen) they are icons.
bool in_run(const Ctx& c) { return c.eng().scene() == "r_inicio"; }
bool on_powers_screen(const Ctx& c) { return c.eng().scene() == "p_room"; }

}  // namespace

PowerButton* button(Ctx& c, int n) {
    if (n < 1 || n > kPowerCount) return nullptr;
    return dynamic_cast<PowerButton*>(c.eng().first(kButtonKinds[static_cast<std::size_t>(n - 1)]));
}

void PowerButton::show_icon() {
    set_sprite("icopoderes");
    frame = n_ - 1;
    frame_speed = 0;
}

void PowerButton::on_create(Ctx& c) {
    depth = layer::kButtons;
    frame_speed = 0;
    if (on_powers_screen(c)) {
        show_icon();
    } else {
        set_sprite(kButtonKinds[static_cast<std::size_t>(n_ - 1)]);
        // Unavailable until the first check, as the animal's creation leaves every button.
        frame = kUnavailable;
    }
    timer[kRecheckTimer] = kFirstCheckFrames;
}

void PowerButton::on_timer(Ctx& c, int n) {
    if (n == kRecheckTimer) check(c);
}

void PowerButton::check(Ctx& c) {
    if (on_powers_screen(c)) {
        show_icon();
        return;
    }
    const state::GameState& s = c.st;
    xD = cost(n_, level_in_use(s, n_));
    // A check still pending from a pickup just before the animal's death must not bring a
    // button back on the game-over screen: only a run with its animal has powers to use.
    const bool run_on = c.eng().exists("personaje");
    frame = run_on && s.pomni >= xD && !tomado && s.poder == 0 ? kAvailable : kUnavailable;
}

void PowerButton::on_press(Ctx& c, double, double) {
    if (!in_run(c)) return;
    if (frame_index() == kAvailable && !tomado) frame = kPressed;
}

// The engine hands a release over the button to it before the release anywhere, so a tap
// on the pressed button uses the power, and the release anywhere then finds it used.
void PowerButton::on_release_over(Ctx& c, double, double) {
    if (!in_run(c)) return;
    if (frame_index() == kPressed && !tomado) activate(c);
}

void PowerButton::on_global_release(Ctx& c, double, double) {
    if (!in_run(c)) return;
    if (!tomado && frame_index() == kPressed) frame = kAvailable;
}

void PowerButton::activate(Ctx& c) {
    state::GameState& s = c.st;
    tomado = true;
    frame = kUnavailable;
    c.play("poder");

    s.poder = n_;
    for (int other = 1; other <= kPowerCount; ++other)
        if (PowerButton* b = button(c, other); b && b != this) b->frame = kUnavailable;

    for (engine::Entity* icon : c.eng().all("icopoderes")) {
        icon->visible = true;
        icon->frame = n_ - 1;
    }

    // The colour power takes the blocks already on their way at once.
    if (n_ == 4 && c.eng().exists("world")) {
        const int colour = run::planet_colour(c);
        for (run::AEsquivar* b : c.eng().all<run::AEsquivar>()) b->frame = colour;
        for (run::AEsquivar2* b : c.eng().all<run::AEsquivar2>()) b->frame = colour;
    }

    c.eng().create("dibujar_textopoder", x, y);

    const int price = cost(n_, level_in_use(s, n_));
    s.pc = kOmniblockSign;
    s.pb = "-" + std::to_string(price);
    s.pomni -= price;
    c.save.open().write(state::keys::kOmniblocks, s.pomni);

    c.eng().create("dibujar_puntajeconcuadros", x, y - kCostTextAbove);
}

void recheck_after_pickup(Ctx& c) {
    constexpr int kFrames = 3, kRecolourFrames = 4;
    for (const char* b : {"poder_1", "poder_2", "poder_3"})
        for (engine::Entity* e : c.eng().all(b)) e->timer[PowerButton::kRecheckTimer] = kFrames;
    for (engine::Entity* e : c.eng().all("poder_4")) e->timer[PowerButton::kRecheckTimer] = kRecolourFrames;
}

}  // namespace orb::powers
