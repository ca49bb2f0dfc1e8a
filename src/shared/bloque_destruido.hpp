// `bloque_destruido`: a chunk of a menu ground piece that has been taken away. It has no
// behaviour of its own and moves as the debris `parte_padre` does.
#pragma once

#include "shared/parte_padre.hpp"

namespace orb::shared {

class BloqueDestruido final : public Debris {
public:
    static constexpr std::string_view kKind = "bloque_destruido";
    BloqueDestruido() : Debris(kKind) {}
};

// The eight chunks a ground piece with its origin at (x, y) leaves when it goes: scattered
// over 30 units to the right of the origin and 10 above and below it.
void scatter_debris(Ctx& c, double x, double y);

}  // namespace orb::shared
