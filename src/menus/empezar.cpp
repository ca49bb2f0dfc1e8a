#include "menus/empezar.hpp"

#include "context/ctx.hpp"

namespace orb::menus {

void Empezar::act(Ctx& c) {
    {
        auto f = c.save.open();
        c.st.partidas = f.read_encoded("kova", "tp", "MA==") + 1;
        f.write_encoded("kova", "tp", c.st.partidas);
    }
    c.eng().restart_scene();
}

}  // namespace orb::menus
