#include "game/scenes.hpp"

#include <algorithm>

#include "context/ctx.hpp"
#include "shared/colours.hpp"
#include "shared/estrellas.hpp"
#include "state/save_keys.hpp"

namespace orb::game {

namespace {

using shared::kSky;
constexpr render::Color kBlack = render::Color::hex(0x000000);

void use_colour(Ctx& c, render::Color col) {
    c.st.color = col;
    c.eng().background = col;
}

void grid_stars_reseeded(Ctx& c) {
    c.reseed();
    shared::place_grid_stars(c);
}

BackRoute stay(const Ctx&) { return BackRoute::stay(); }
BackRoute to_menu(const Ctx&) { return BackRoute::to("Men_"); }
BackRoute to_shop(const Ctx&) { return BackRoute::to("shop"); }
BackRoute through_the_planet(const Ctx& c) {
    return c.eng().exists("world") ? BackRoute::to("Men_") : BackRoute::stay();
}

// The remembered origin `last_room_main`: 1 the main menu, 0 a new run, 2 the options.
constexpr double kFromMenu = 1;
constexpr double kFromOptions = 2;

const SceneRow kScenes[] = {
    // The splash moves on by itself; the back key does nothing there.
    {"start", "start",
     [](Ctx& c) {
         c.st.posicion = 0;
         c.eng().background = kSky;
     },
     stay},
    // Leaving the language scene this way stores no language: the next start asks again.
    {"idioma", "idioma", [](Ctx& c) { use_colour(c, kBlack); }, to_menu},
    // Back to the options when the tutorial was started from there, else to the menu.
    {"r_tutorial", "r_tutorial",
     [](Ctx& c) {
         use_colour(c, kSky);
         grid_stars_reseeded(c);
     },
     [](const Ctx& c) {
         return BackRoute::to(c.st.last_room_main == kFromOptions ? "config" : "Men_");
     }},
    {"config", "config",
     [](Ctx& c) {
         c.eng().background = c.st.color;
         grid_stars_reseeded(c);
     },
     to_menu},
    // The animals screen is left the way a choice of animal leaves it: back to the main menu
    // when it was opened from there, else into a new run.
    {"select_personaje", "select_personaje",
     [](Ctx& c) {
         c.eng().background = c.st.color;
         grid_stars_reseeded(c);
     },
     [](const Ctx& c) { return BackRoute::to(c.st.last_room_main == kFromMenu ? "Men_" : "r_inicio"); }},
    // The animal grid, a page taller than the view, opened from the animals screen. It
    // reopens where it was left: the view's top is put back at `posicion`, which the grid's
    // choices and purchases remember. (That line lives here and not in the animals screen's
    // row: that screen is one view high, and the grid's scroll would shift it off its
    // picture.) Stars fill every screen of the page, not only the first. The back key,
    // the scroller's to answer, leaves the way a choice of animal does.
    {"grid_personaje", "grid_personaje",
     [](Ctx& c) {
         c.eng().background = c.st.color;
         grid_stars_reseeded(c);
         constexpr double kViewHeight = engine::Engine::kViewHeight;
         for (double top = kViewHeight; top < c.eng().scene_height(); top += kViewHeight) {
             const int before = c.eng().count(shared::Estrellas::kKind);
             shared::place_grid_stars(c);
             const auto stars = c.eng().all(shared::Estrellas::kKind);
             for (std::size_t i = static_cast<std::size_t>(before); i < stars.size(); ++i) stars[i]->y += top;
         }
         const double lowest = std::max(0.0, c.eng().scene_height() - kViewHeight);
         c.eng().view_y = std::clamp(c.st.posicion, 0.0, lowest);
     },
     [](const Ctx& c) { return BackRoute::to(c.st.last_room_main == kFromMenu ? "Men_" : "r_inicio"); }},
    {"shop", "shop",
     [](Ctx& c) {
         c.eng().background = c.st.color;
         shared::place_random_stars(c, 20);
     },
     to_menu},
    // No control leads into the shop hub: the powers and the exchange go back to it.
    {"p_room", "p_room", [](Ctx& c) { c.eng().background = kSky; }, to_shop},
    {"omni_room", "omni_room", [](Ctx& c) { c.eng().background = kSky; }, to_shop},
    // The back key in the main menu ends the application.
    {"Men_", "Men_",
     [](Ctx& c) {
         use_colour(c, kSky);
         grid_stars_reseeded(c);
         c.device.set_power_saving(true);
         auto f = c.save.open();
         c.st.sonido = f.read(state::keys::kSound) != 0;
         c.st.partidas = f.read(state::keys::kGamesPlayed);
     },
     [](const Ctx&) { return BackRoute::quit(); }},
    // The run's own back route is decided here. Two answers meet during a run: the planet's,
    // the main menu (the planet marks the menu as the origin when it is built), and the run's
    // back button `volver`'s, the shop hub. The button's wins while it stands, that is for the
    // whole run: the back key is the only way into the shop (the on-screen button itself still
    // leads to the menu). At game over the button is gone and the animals button marks a new
    // run as the origin; the key leads to the menu.
    {"r_inicio", "r_inicio",
     [](Ctx& c) {
         c.eng().background = c.st.color;
         grid_stars_reseeded(c);
         c.device.set_power_saving(false);  // keep the screen awake during a run
     },
     [](const Ctx& c) {
         if (c.eng().exists("volver")) return BackRoute::to("shop");
         const bool game_over = c.eng().exists("selectpersonaje");
         return c.st.last_room_main == kFromMenu || game_over ? BackRoute::to("Men_") : BackRoute::stay();
     }},
    // The network test scenes are left through their planet, to the menu. The planet's rule
    // elsewhere goes only when the menu is the remembered origin; here that would trap a
    // player who came from a run begun on the animals screen, as these scenes have no other
    // way out, so the planet leads to the menu whatever the origin.
    {"Cliente", "Cliente", [](Ctx& c) { c.eng().background = kSky; }, through_the_planet},
    {"Servidor", "Servidor", [](Ctx& c) { c.eng().background = kSky; }, through_the_planet},
};

}  // namespace

std::span<const SceneRow> scene_table() { return kScenes; }

const SceneRow* find_scene(std::string_view name) {
    for (const SceneRow& s : kScenes)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> scene_order() {
    std::vector<std::string> out;
    for (const SceneRow& s : kScenes) out.emplace_back(s.name);
    return out;
}

const assets::SceneLayout* scene_layout(std::string_view scene) {
    const SceneRow* row = find_scene(scene);
    return row ? assets::scene(row->layout) : nullptr;
}

std::optional<std::string> scene_without_layout() {
    for (const SceneRow& s : kScenes)
        if (!assets::scene(s.layout)) return std::string(s.name);
    return std::nullopt;
}

void run_scene_setup(Ctx& c, std::string_view scene) {
    if (const SceneRow* row = find_scene(scene)) row->setup(c);
}

BackRoute back_route(const Ctx& c) {
    const SceneRow* row = find_scene(c.eng().scene());
    return row ? row->back(c) : BackRoute::stay();
}

void answer_back_key(Ctx& c) {
    const BackRoute route = back_route(c);
    switch (route.kind) {
        case BackRoute::Kind::Stay: break;
        case BackRoute::Kind::Scene: c.eng().goto_scene(route.scene); break;
        case BackRoute::Kind::Quit:
            if (c.quit) c.quit();
            break;
    }
}

}  // namespace orb::game
