#include "menus/salir.hpp"

#include "context/ctx.hpp"
#include "menus/salirpart.hpp"

namespace orb::menus {

void Salir::act(Ctx& c) {
    if (c.quit) c.quit();
}

void Salir::on_key(Ctx& c, engine::Key k) {
    // The player's animal answers the back key of the main menu too; while it is there it
    // ends the application, and the exit only stands in for it, so the end is asked once.
    if (k == engine::Key::Back && c.eng().scene() == "Men_" && !c.eng().exists("personaje") && c.quit)
        c.quit();
}

void Salir::on_destroy(Ctx& c) { burst(c, *this, BurstColours::Exit); }

}  // namespace orb::menus
