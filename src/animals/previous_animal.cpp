/*
 * Extends the shared arrow set-up by zeroing the game state's `puntos`.
 */
#include "animals/previous_animal.hpp"

#include "context/ctx.hpp"

namespace orb::animals {

void PreviousAnimal::on_create(Ctx& c) {
    BrowseButton::on_create(c);
    c.st.puntos = 0;
}

}  // namespace orb::animals
