// The table of every entity kind, by the name scene layouts and queries use.
#include "game/game.hpp"
#include "run/bloque.hpp"
#include "run/destruir.hpp"
#include "run/estrellas.hpp"
#include "run/world.hpp"
#include "state/barra_carga.hpp"
#include "state/logo_splash.hpp"

namespace orb {

engine::KindTable make_kind_table() {
    engine::KindTable t;
    // Save data and start-up
    t.add<state::LogoSplash>();
    t.add<state::BarraCarga>();
    // The run
    t.add<run::World>();
    t.add<run::Estrellas>();
    t.add<run::Bloque>();
    t.add<run::Destruir>();
    return t;
}

}  // namespace orb
