#include "state/startup.hpp"

#include "context/ctx.hpp"
#include "state/levels.hpp"

namespace orb::state {

void load_basic_state(Ctx& c) {
    GameState& s = c.st;
    if (c.games.available()) (void)c.games.sign_in_state();  // asked once; the answer is unused

    {
        auto f = c.save.open();
        s.totalpuntos = f.read_encoded("kova", "totalpuntos", "MA==");
        const double migrated = f.read_plain("exp", "tom", 0);
        f.write_plain("desbloqueado", "1", 1);

        // Saves from before experience existed get it from their total score, once.
        if (s.totalpuntos > 0 && migrated == 0) {
            s.expe = s.totalpuntos * 100;
            f.write_encoded("exp", "tot", s.expe);
            f.write_plain("exp", "tom", 1);
        } else {
            f.write_plain("exp", "tom", 1);
            s.expe = f.read_encoded("exp", "tot", "MA==");
        }

        s.puntosnivel = level_table();
        s.nivel = level_for(s.puntosnivel, s.expe);
        s.sonido = f.read_plain("conf", "sonido", 0) != 0;
        c.device.set_power_saving(true);
    }

    s.last_room_main = 1;
    s.cont = 0;
}

std::string_view startup_route(Ctx& c) {
    c.st.idiomas = c.save.open().read_plain("Juego", "Idioma", 0);
    return c.st.idiomas == 0 ? "idioma" : "Men_";
}

}  // namespace orb::state
