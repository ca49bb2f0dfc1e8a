// The game's scenes in their fixed order: for each, its layout, its set-up and where the back
// key leads from it, in one table (scenes.cpp).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/assets.hpp"

namespace orb {
struct Ctx;
}

namespace orb::game {

// Where the back key leads from a scene.
struct BackRoute {
    enum class Kind { Stay, Scene, Quit };
    Kind kind = Kind::Stay;
    std::string_view scene;  // the scene it leads to (Kind::Scene)

    static BackRoute stay() { return {}; }
    static BackRoute to(std::string_view s) { return {Kind::Scene, s}; }
    static BackRoute quit() { return {Kind::Quit, {}}; }
    friend bool operator==(const BackRoute&, const BackRoute&) = default;
};

struct SceneRow {
    std::string_view name;
    std::string_view layout;  // the scene layout in assets/scenes the scene is built from
    // Background, stars, re-seeding, power saving and its few save reads. Runs once per
    // visit, after the entities of the layout have been created.
    void (*setup)(Ctx&);
    // The back key's answer, decided from the game as it stands when the key comes.
    BackRoute (*back)(const Ctx&);
};

// Every scene, in the scene order.
std::span<const SceneRow> scene_table();
const SceneRow* find_scene(std::string_view name);

// The scene order. The main menu comes immediately before the run, since the menu moves on
// to the next scene and the game-over menu button goes back to the previous one.
std::vector<std::string> scene_order();

// The layout a scene is built from; nullptr for a scene the table does not know.
const assets::SceneLayout* scene_layout(std::string_view scene);
// The first scene of the table whose layout is missing, if any (the game refuses to start).
std::optional<std::string> scene_without_layout();

void run_scene_setup(Ctx& c, std::string_view scene);

// Where the back key leads from the current scene now, and taking that route.
BackRoute back_route(const Ctx& c);
void answer_back_key(Ctx& c);

}  // namespace orb::game
