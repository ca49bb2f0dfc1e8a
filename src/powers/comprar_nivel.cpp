#include "powers/comprar_nivel.hpp"

#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "powers/shop_tables.hpp"
#include "state/save_file.hpp"

namespace orb::powers {

namespace {

constexpr double kComplete = 100;  // an achievement is posted as fully done
constexpr double kOmniblockSign = 5;

}  // namespace

void ComprarNivel::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    depth = layer::kButtons;
    numero = make_label_and_number(c, *this);

    {
        auto f = c.save.open();
        read_power_levels(f, c.st);
    }
    // All four at the top is known once the save is read; the first button tells it, so a
    // visit posts it once.
    if (numero == 1 && all_at_top(c.st)) c.games.post_achievement(kAllMaxAchievement, kComplete);

    const auto l = power_level(numero);
    if (!l) {
        frame = kForSale;  // a button past the table stands for nothing and sells nothing
        return;
    }
    const double chosen = chosen_level(c.st, l->power);
    if (l->level == 1)
        frame = chosen < 1 ? kChosen : kOwned;
    else if (owned_level(c.st, l->power) >= l->level)
        frame = chosen == l->level ? kChosen : kOwned;
    else
        frame = kForSale;
}

void ComprarNivel::on_release_over(Ctx& c, double, double) {
    // After a choice the screen is rebuilt at the end of the frame; a second touch of the
    // same frame would act on what is about to go.
    if (c.eng().scene_change_pending()) return;
    const int f = frame_index();
    if (f == kOwned)
        choose(c);
    else if (f == kForSale)
        buy(c);
}

void ComprarNivel::choose(Ctx& c) {
    const auto l = power_level(numero);
    if (!l) return;
    {
        auto f = c.save.open();
        // Level 1 is stored as 0: 1 is never written.
        f.write(state::keys::kPowerChosen, l->power, l->level == 1 ? 0 : l->level);
    }
    if (!l->achievement.empty()) c.games.post_achievement(l->achievement, kComplete);
    c.eng().restart_scene();
}

void ComprarNivel::buy(Ctx& c) {
    const auto l = power_level(numero);
    if (!l || l->level < 2) return;
    // The owned levels are those read when the screen was built: a level bought since does
    // not open the next one until the screen is built again.
    const double owned = owned_level(c.st, l->power);
    const bool next_in_line = l->level == 2 ? owned <= 1 : owned >= l->level - 1;
    if (!next_in_line || !(c.st.pomni >= l->price)) return;

    c.st.pomni -= l->price;
    {
        auto f = c.save.open();
        f.write(state::keys::kPowerBought, l->power, l->level);
        f.write(state::keys::kOmniblocks, c.st.pomni);
    }
    c.st.pb = "-" + state::number_text(l->price);
    c.st.pc = kOmniblockSign;
    c.eng().create("dibujar_puntajeconcuadros", x, y - kTextAbove);
    frame = kOwned;
    c.games.post_achievement(l->achievement, kComplete);

    // The purchase that completes the set is told at once rather than at the next visit.
    state::GameState after = c.st;
    owned_level(after, l->power) = l->level;
    if (!all_at_top(c.st) && all_at_top(after)) c.games.post_achievement(kAllMaxAchievement, kComplete);
}

}  // namespace orb::powers
