#include "state/startup.hpp"

#include "context/ctx.hpp"
#include "state/levels.hpp"

namespace orb::state {

void load_basic_state(Ctx& c) {
    GameState& s = c.st;
    if (c.games.available()) (void)c.games.sign_in_state();  // asked once; the answer is unused

    {
        auto f = c.save.open();
        s.totalpuntos = f.read(keys::kTotalScore);
        const double migrated = f.read(keys::kExperienceMigrated);
        f.unlock(1);  // the fox is always there to play

        // Saves from before experience existed get it from their total score, once.
        if (s.totalpuntos > 0 && migrated == 0) {
            s.expe = s.totalpuntos * 100;
            f.write(keys::kExperience, s.expe);
            f.write(keys::kExperienceMigrated, 1);
        } else {
            f.write(keys::kExperienceMigrated, 1);
            s.expe = f.read(keys::kExperience);
        }

        s.puntosnivel = level_table();
        s.nivel = level_for(s.puntosnivel, s.expe);
        s.sonido = f.read(keys::kSound) != 0;
        c.device.set_power_saving(true);
    }

    s.last_room_main = 1;
    s.cont = 0;
}

std::string_view startup_route(Ctx& c) {
    c.st.idiomas = c.save.open().read(keys::kLanguage);
    return c.st.idiomas == 0 ? "idioma" : "Men_";
}

}  // namespace orb::state
