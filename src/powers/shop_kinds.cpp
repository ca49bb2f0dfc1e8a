/*
 * Adds the four shop kinds to the table the caller passes in, and keeps no state of its own.
 */
#include "powers/shop_kinds.hpp"

#include "powers/compraromni.hpp"
#include "powers/comprar_nivel.hpp"
#include "powers/dibujar_omni.hpp"
#include "powers/fondo_tienda.hpp"

namespace orb::powers {

void add_power_shop_kinds(engine::KindTable& t) {
    t.add<ComprarNivel>();
    t.add<Compraromni>();
    t.add<DibujarOmni>();
    t.add<FondoTienda>();
}

}  // namespace orb::powers
