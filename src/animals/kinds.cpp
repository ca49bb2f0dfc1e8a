/*
 * Adds the viewer, its choose button and both arrows to the caller's table; the grid's kinds have
 * a function of their own.
 */
#include "animals/kinds.hpp"

#include "animals/boton_seleccionarpersonaje.hpp"
#include "animals/draw_animals.hpp"
#include "animals/next_animal.hpp"
#include "animals/previous_animal.hpp"

namespace orb::animals {

void add_animal_kinds(engine::KindTable& t) {
    // The animals screen.
    t.add<DrawAnimals>();
    t.add<BotonSeleccionarpersonaje>();
    t.add<NextAnimal>();
    t.add<PreviousAnimal>();
}

}  // namespace orb::animals
