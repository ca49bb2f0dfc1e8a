#include "game/scenes.hpp"

#include "context/ctx.hpp"
#include "shared/colours.hpp"
#include "shared/estrellas.hpp"

namespace orb::game {

namespace {

using shared::kSky;
constexpr render::Color kBlack = render::Color::hex(0x000000);

struct SceneSetup {
    std::string_view name;
    void (*setup)(Ctx&);
};

void use_colour(Ctx& c, render::Color col) {
    c.st.color = col;
    c.eng().background = col;
}

void grid_stars_reseeded(Ctx& c) {
    c.reseed();
    shared::place_grid_stars(c);
}

const SceneSetup kScenes[] = {
    {"start", [](Ctx& c) {
         c.st.posicion = 0;
         c.eng().background = kSky;
     }},
    {"idioma", [](Ctx& c) { use_colour(c, kBlack); }},
    {"r_tutorial", [](Ctx& c) {
         use_colour(c, kSky);
         grid_stars_reseeded(c);
     }},
    {"config", [](Ctx& c) {
         c.eng().background = c.st.color;
         grid_stars_reseeded(c);
     }},
    {"select_personaje", [](Ctx& c) {
         c.eng().background = c.st.color;
         grid_stars_reseeded(c);
         c.eng().view_y = c.st.posicion;
     }},
    {"shop", [](Ctx& c) {
         c.eng().background = c.st.color;
         shared::place_random_stars(c, 20);
     }},
    {"p_room", [](Ctx& c) { c.eng().background = kSky; }},
    {"omni_room", [](Ctx& c) { c.eng().background = kSky; }},
    {"Men_", [](Ctx& c) {
         use_colour(c, kSky);
         grid_stars_reseeded(c);
         c.device.set_power_saving(true);
         auto f = c.save.open();
         c.st.sonido = f.read_plain("conf", "sonido", 0) != 0;
         c.st.partidas = f.read_encoded("kova", "tp", "MA==");
     }},
    {"r_inicio", [](Ctx& c) {
         c.eng().background = c.st.color;
         grid_stars_reseeded(c);
         c.device.set_power_saving(false);  // keep the screen awake during a run
     }},
    {"Cliente", [](Ctx& c) { c.eng().background = kSky; }},
    {"Servidor", [](Ctx& c) { c.eng().background = kSky; }},
};

}  // namespace

std::vector<std::string> scene_order() {
    std::vector<std::string> out;
    for (const SceneSetup& s : kScenes) out.emplace_back(s.name);
    return out;
}

void run_scene_setup(Ctx& c, std::string_view scene) {
    for (const SceneSetup& s : kScenes)
        if (s.name == scene) s.setup(c);
}

}  // namespace orb::game
