// The spawner `destruir` at the planet's centre. In the run it decides, on an irregular beat,
// what enters the scene next; everywhere it is the solid core that incoming blocks bounce off.
//
// The helpers below are what the block kinds it sends share: their approach speed, the
// bounce off this core, homing in on the animal under the magnet power and leaving the scene.
#pragma once

#include <span>
#include <string_view>

#include "platform/engine/entity.hpp"

namespace orb::run {

class Personaje;

class Destruir final : public engine::Entity {
public:
    static constexpr std::string_view kKind = "destruir";
    Destruir() : Entity(kKind) {}

    int x_v = 0;            // the current beat choice: the next tick comes 10 * (x_v + 1) frames later
    int anterior = 0;       // the previous beat choice; the next one must differ
    int k = 1;              // ordinal of the next omniblock the score will earn
    double frecuencia = 1000;  // points per unit of multiplier between two earned omniblocks
    int nglitch = 0;
    int norbitamayor = 0;
    int norbitagrande = 0;
    int cohete = 0;         // the rocket draw (not the rocket kind)
    int nmargarita = 0;
    long long num = 0;      // ordinary or big block
    int N = 0;              // vertical drop

    void on_create(Ctx& c) override;
    void on_timer(Ctx& c, int n) override;

private:
    void tick(Ctx& c);
    void main_spawn(Ctx& c);
    void extras(Ctx& c, engine::Entity& animal);
};

// --- Shared by the block kinds ---

// Path speed of an approach block made now: -10 at 0 points, 10 slower per 100 points, never
// faster than -20 (negative: the path is run backwards).
double approach_speed(const Ctx& c);

// The player's animal, or nullptr when there is none.
Personaje* animal(Ctx& c);

// The planet's colour index, or -1 without a planet.
int world_colour(Ctx& c);

// A new block vanishes at once while the animal blinks.
bool vanish_if_animal_damaged(Ctx& c, engine::Entity& block);

// Magnet: off the path for good, straight at the animal at 10 units per frame. False (and
// nothing done) when the animal is gone.
bool home_in(Ctx& c, engine::Entity& block);

// The kinds the bouncing blocks collide with.
std::span<const std::string_view> bounce_targets();

// Touching the core: off the path, away to the lower right at -vcamino on both axes.
void bounce(engine::Entity& block, double vcamino);

// True once any part of the block is within the scene; blocks start off-screen on their
// paths, so only a block that came in can leave.
bool within_scene(Ctx& c, const engine::Entity& block);

}  // namespace orb::run
