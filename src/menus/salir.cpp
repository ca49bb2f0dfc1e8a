/*
 * Acting calls the quit hook if one is set; destruction throws out the burst.
 */
#include "menus/salir.hpp"

#include "context/ctx.hpp"
#include "menus/salirpart.hpp"

namespace orb::menus {

void Salir::act(Ctx& c) {
    if (c.quit) c.quit();
}

void Salir::on_destroy(Ctx& c) { burst(c, *this, BurstColours::Exit); }

}  // namespace orb::menus
