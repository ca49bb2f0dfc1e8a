#include "powers/compraromni.hpp"

#include "animals/grid_cells.hpp"
#include "context/ctx.hpp"
#include "context/layers.hpp"
#include "powers/shop_tables.hpp"

namespace orb::powers {

void Compraromni::on_create(Ctx& c) {
    set_sprite(kKind);
    frame_speed = 0;
    depth = layer::kButtons;
    numero = make_label_and_number(c, *this);
    {
        auto f = c.save.open();
        read_exchange(f, c.st);
    }
    const auto r = exchange_rate(numero);
    // A counter below zero (a run's glitch penalty) is too few like any other short one.
    frame = r && animals::pixel_counter(c.st, r->colour) >= r->rate ? kAvailable : kUnavailable;
    inicial = frame;
}

void Compraromni::on_press(Ctx& c, double, double) {
    if (frame_index() == kAvailable) frame = kPressed;
    if (frame_index() != kPressed) return;
    const auto r = exchange_rate(numero);
    if (!r) return;
    double& counter = animals::pixel_counter(c.st, r->colour);
    // Only a lot that can be paid in full: a second press before any release finds the
    // button still pressed, perhaps with too few left.
    if (!(counter >= r->rate)) return;

    counter -= r->rate;
    c.st.pomni += 1;
    {
        auto f = c.save.open();
        f.write(*r->counter, counter);
        f.write(state::keys::kOmniblocks, c.st.pomni);
    }
    c.st.pb = std::string(r->floating);
    c.st.pc = r->sign;
    if (counter < r->rate) inicial = kUnavailable;
    c.eng().create("dibujar_puntajeconcuadros", x, y - kTextAbove);
}

void Compraromni::on_global_release(Ctx&, double, double) { frame = inicial; }

}  // namespace orb::powers
