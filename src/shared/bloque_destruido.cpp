/*
 * Scatters debris chunks at random offsets around a point; their motion comes from Debris.
 */
#include "shared/bloque_destruido.hpp"

#include "context/ctx.hpp"

namespace orb::shared {

void scatter_debris(Ctx& c, double x, double y) {
    for (int i = 0; i < 8; ++i) {
        // Named locals fix the order of the two rolls, which function arguments would leave
        // unspecified.
        const double dx = static_cast<double>(c.rng.whole(0, 30));
        const double dy = static_cast<double>(c.rng.whole(0, 20));
        c.eng().create<BloqueDestruido>(x + dx, y - 10 + dy);
    }
}

}  // namespace orb::shared
