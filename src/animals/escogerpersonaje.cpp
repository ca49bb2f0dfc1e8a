#include "animals/escogerpersonaje.hpp"

#include <string>

#include "animals/catalogue.hpp"
#include "animals/dibujarescogerpesonaje.hpp"
#include "animals/grid_cells.hpp"
#include "animals/mover_pantalla.hpp"
#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "state/save_keys.hpp"

namespace orb::animals {

namespace {

// The remembered origin `last_room_main` 1: the grid was opened from the main menu.
constexpr double kFromMenu = 1;

}  // namespace

void Escogerpersonaje::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    depth = layer::kButtons;
    c.eng().create<Dibujarescogerpesonaje>(x, y + kDrawerBelow);
    numero = c.eng().count(Dibujarescogerpesonaje::kKind);
    desbloqueado = c.save.open().is_unlocked(numero);
    if (!desbloqueado)
        inicial = kRestLocked;
    else
        inicial = c.st.personaje == numero ? kRestCurrent : kRestUnlocked;
    frame = inicial;
}

void Escogerpersonaje::on_step(Ctx& c) {
    // A touch held past a tap, dragging the page or stopping its glide lets the cell go.
    const MoverPantalla* scroller = c.eng().first<MoverPantalla>();
    if (scroller && (scroller->contar > MoverPantalla::kTapFrames || scroller->arrastre)) frame = inicial;
}

void Escogerpersonaje::on_press(Ctx& c, double, double y) {
    // The part of a cell scrolled under the bar at the view's top is hidden: no touch there.
    if (y - c.eng().view_y < MoverPantalla::kBarBottom) return;
    frame = inicial == kRestLocked ? kPressedLocked : kPressedUnlocked;
}

void Escogerpersonaje::on_release_over(Ctx& c, double x, double y) {
    // Only a tap chooses or buys: never a flick, a drag or the touch that stopped a glide,
    // however quick, even when it comes up over the cell it went down on.
    const MoverPantalla* scroller = c.eng().first<MoverPantalla>();
    if (scroller && !scroller->is_tap(c, x, y)) return;
    const int shown = frame_index();
    if (shown == kPressedUnlocked)
        choose(c);
    else if (shown == kPressedLocked && pixel_price(numero))
        buy(c);
    else if (shown == kPressedLocked && price(numero))
        show_for_sale(c);
}

void Escogerpersonaje::on_global_release(Ctx&, double, double) { frame = inicial; }

void Escogerpersonaje::choose(Ctx& c) {
    c.st.posicion = c.eng().view_y;
    c.save.open().write(state::keys::kSelectedAnimal, numero);
    c.st.personaje = numero;
    c.eng().goto_scene(c.st.last_room_main == kFromMenu ? "Men_" : "r_inicio");
}

// The grid sells for pixels only; an animal sold for omniblocks, whose card says so in the
// animals screen's words, is a tap away from its buy button there (the grid reopens where it
// was).
void Escogerpersonaje::show_for_sale(Ctx& c) {
    c.st.posicion = c.eng().view_y;
    c.animals_screen_opens_on = numero;
    c.eng().goto_scene("select_personaje");
}

void Escogerpersonaje::buy(Ctx& c) {
    c.st.posicion = c.eng().view_y;
    const auto price = pixel_price(numero);
    if (!price) return;
    {
        // The counter is checked as stored, in the same access that pays: a counter in the
        // game state may be stale (the grid opened before any run read it), and a second
        // release before the restart finds the flag already set and pays nothing.
        auto f = c.save.open();
        if (f.is_unlocked(numero)) return;
        const state::SaveKey& key = pixel_key(price->colour);
        const double held = f.read(key);
        if (!(held >= price->amount)) return;
        const double left = held - price->amount;
        f.unlock(numero);
        f.write(key, left);
        f.write(state::keys::kSelectedAnimal, numero);
        pixel_counter(c.st, price->colour) = left;
    }
    c.games.post_achievement("logro_pixeles_" + std::to_string(numero), 100);
    c.st.personaje = numero;
    c.eng().restart_scene();
}

}  // namespace orb::animals
