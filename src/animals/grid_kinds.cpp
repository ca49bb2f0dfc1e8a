/*
 * Adds four entity types to the table the caller passes; nothing is created here, and cells make
 * their own drawers.
 */
#include "animals/grid_kinds.hpp"

#include "animals/dibujarescogerpesonaje.hpp"
#include "animals/escogerpersonaje.hpp"
#include "animals/goto_grid.hpp"
#include "animals/mover_pantalla.hpp"

namespace orb::animals {

void add_animal_grid_kinds(engine::KindTable& t) {
    t.add<Escogerpersonaje>();
    t.add<Dibujarescogerpesonaje>();
    t.add<MoverPantalla>();
    t.add<GotoGrid>();
}

}  // namespace orb::animals
