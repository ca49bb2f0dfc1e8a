/*
 * Registers the kinds that menus and runs share. Debris is absent because it is only the base of
 * two of them, and its constructor is protected.
 */
#include "shared/kinds.hpp"

#include "shared/bloque_destruido.hpp"
#include "shared/bloque_movible.hpp"
#include "shared/estrellas.hpp"
#include "shared/omnib.hpp"
#include "shared/parte_padre.hpp"
#include "shared/touch.hpp"

namespace orb::shared {

void add_shared_kinds(engine::KindTable& t) {
    t.add<Estrellas>();
    t.add<BloqueMovible>();
    t.add<BloqueDestruido>();
    t.add<PartePadre>();
    t.add<Touch>();
    t.add<Omnib>();
}

}  // namespace orb::shared
