#include "menus/enes.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

namespace {

constexpr double kSwitchesToUnlock = 20;

}  // namespace

void Enes::on_create(Ctx& c) {
    PushButton::on_create(c);
    c.save.open().write_plain("desbloqueado", "1", 1);
    c.st.last_room_main = 2;
}

void Enes::act(Ctx& c) {
    state::GameState& s = c.st;
    s.idiomas = s.idiomas == 1 ? 2 : 1;
    ++s.cont;
    {
        auto f = c.save.open();
        f.write_plain("Juego", "Idioma", s.idiomas);
        if (s.cont >= kSwitchesToUnlock && f.read_plain("desbloqueado", "39", 0) == 0)
            f.write_plain("desbloqueado", "39", 1);
    }
    // Built again, every text of the scene comes up in the new language.
    c.eng().restart_scene();
}

}  // namespace orb::menus
