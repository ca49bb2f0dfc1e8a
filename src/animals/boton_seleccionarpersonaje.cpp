#include "animals/boton_seleccionarpersonaje.hpp"

#include <string>

#include "animals/catalogue.hpp"
#include "animals/draw_animals.hpp"
#include "context/ctx.hpp"
#include "run/hud/hud_text.hpp"

namespace orb::animals {

namespace {

constexpr double kFromMenu = 1;  // `last_room_main`: the screen was opened from the main menu
constexpr double kOmniblockIcon = 5;
// The cost text is created a little left of the button's centre: it is right-aligned before
// its icon, so the pair stands centred.
constexpr double kCostTextShift = -12;

}  // namespace

void BotonSeleccionarpersonaje::on_step(Ctx& c) {
    const DrawAnimals* viewer = c.eng().first<DrawAnimals>();
    if (!viewer) return;
    const auto cost = price(viewer->index);
    if (cost) precio = *cost;
    const int shown = frame_index();
    if (!viewer->desbloqueado) {
        if (cost && c.st.pomni >= precio) {
            if (shown != kBuy && shown != kBuyPressed) frame = kBuy;
        } else {
            frame = kLocked;
        }
    } else if (shown != kChoose && shown != kChoosePressed) {
        frame = kChoose;
    }
}

void BotonSeleccionarpersonaje::on_press(Ctx&, double, double) {
    const int shown = frame_index();
    if (shown == kChoose) frame = kChoosePressed;
    if (shown == kBuy) frame = kBuyPressed;
}

void BotonSeleccionarpersonaje::on_release_over(Ctx& c, double px, double py) {
    const DrawAnimals* viewer = c.eng().first<DrawAnimals>();
    // A swipe that starts on the button browses; it never chooses or buys.
    if (!viewer || viewer->is_swipe(px, py)) return;
    if (frame_index() == kBuyPressed) {
        buy(c);
        return;
    }
    PushButton::on_release_over(c, px, py);
}

void BotonSeleccionarpersonaje::act(Ctx& c) {
    const DrawAnimals* viewer = c.eng().first<DrawAnimals>();
    if (!viewer) return;
    const int chosen = viewer->index;
    {
        auto f = c.save.open();
        if (!f.is_unlocked(chosen)) return;
        f.write(state::keys::kSelectedAnimal, chosen);
    }
    c.st.personaje = chosen;
    c.eng().goto_scene(c.st.last_room_main == kFromMenu ? "Men_" : "r_inicio");
}

void BotonSeleccionarpersonaje::buy(Ctx& c) {
    frame = kChoose;
    const DrawAnimals* viewer = c.eng().first<DrawAnimals>();
    if (!viewer) return;
    const int n = viewer->index;
    const auto cost = price(n);
    state::GameState& s = c.st;
    // Checked again against the file and the balance at the moment of buying: a second
    // release, or an animal that changed under the finger, never buys twice or on credit.
    if (!cost || *cost != precio || s.pomni < precio) return;
    {
        auto f = c.save.open();
        if (f.is_unlocked(n)) return;
        f.unlock(n);
        s.pomni -= precio;
        f.write(state::keys::kOmniblocks, s.pomni);
    }
    s.pb = "-" + run::whole_number(precio);
    s.pc = kOmniblockIcon;
    c.eng().create("dibujar_puntajeconcuadros", x + kCostTextShift, y);
    c.games.unlock_achievement("logro_animal_" + std::to_string(n));
}

}  // namespace orb::animals
