// The table of every entity kind, by the name scene layouts and queries use.
#include "game/game.hpp"
#include "menus/menu_kinds.hpp"
#include "run/bloque.hpp"
#include "run/end_kinds.hpp"
#include "run/estrellas.hpp"
#include "run/personaje.hpp"
#include "run/punto.hpp"
#include "run/run_kinds.hpp"
#include "run/world.hpp"
#include "run/zorro_parte.hpp"
#include "run/zorro_parte_2.hpp"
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
    t.add<run::Personaje>();
    t.add<run::Punto>();
    t.add<run::ZorroParte>();
    t.add<run::ZorroParte2>();
    t.add<run::ZorroParte3>();
    run::add_block_kinds(t);
    run::add_visitor_kinds(t);
    run::add_hud_kinds(t);
    menus::add_menu_kinds(t);
    run::add_end_kinds(t);
    return t;
}

}  // namespace orb
