/*
 * Registers the menus' entity classes in the engine's kind table, one typed call for each class,
 * grouped by the screen they belong to.
 */
#include "menus/menu_kinds.hpp"

#include "menus/bandera1.hpp"
#include "menus/bandera2.hpp"
#include "menus/conf.hpp"
#include "menus/empezar.hpp"
#include "menus/enes.hpp"
#include "menus/fondo_textocolor.hpp"
#include "menus/goto_menu.hpp"
#include "menus/goto_shop.hpp"
#include "menus/logoingame.hpp"
#include "menus/music.hpp"
#include "menus/omni.hpp"
#include "menus/play.hpp"
#include "menus/poderes.hpp"
#include "menus/push_button.hpp"
#include "menus/salir.hpp"
#include "menus/salirpart.hpp"
#include "menus/selectpersonaje.hpp"
#include "menus/sonido.hpp"
#include "menus/texto_2023.hpp"
#include "menus/texto_color.hpp"
#include "menus/texto_conf.hpp"
#include "menus/texto_inicio.hpp"
#include "menus/texto_tienda.hpp"
#include "menus/tutostart.hpp"
#include "menus/vibra.hpp"
#include "menus/volver.hpp"

namespace orb::menus {

void add_menu_kinds(engine::KindTable& t) {
    t.add<Play>();
    // Language scene
    t.add<Bandera1>();
    t.add<Bandera2>();
    // Main menu
    t.add<Logoingame>();
    t.add<GotoShop>();
    t.add<Conf>();
    t.add<Salir>();
    t.add<TextoInicio>();
    // These pieces are created in code by burst(), as when `salir` is destroyed.
    t.add<Salirpart>();
    t.add<Texto2023>();
    // Options
    t.add<Enes>();
    // `music` finds the `sonido` indicator by kind name and goes by the stored state when there is
    // none.
    t.add<Music>();
    t.add<Sonido>();
    t.add<Tutostart>();
    t.add<Vibra>();
    t.add<TextoConf>();
    t.add<TextoColor>();
    t.add<FondoTextocolor>();
    // Shop hub
    t.add<Selectpersonaje>();
    t.add<Omni>();
    t.add<Poderes>();
    t.add<TextoTienda>();
    // The run's buttons
    t.add<Volver>();
    t.add<Empezar>();
    t.add<GotoMenu>();
}

}  // namespace orb::menus
