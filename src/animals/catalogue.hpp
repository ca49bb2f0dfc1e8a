// The catalogue of the 39 animals: number, art stem, frame speed, unlock rule, price, display
// name and where each art role comes from. An animal is known everywhere by its number.
#pragma once

#include <optional>
#include <string_view>

#include "platform/assets/assets.hpp"

namespace orb {
struct Ctx;
}

namespace orb::animals {

constexpr int kAnimalCount = 39;

// The animals that rules outside the table name by number.
constexpr int kFox = 1;             // always unlocked
constexpr int kFly = 22;            // the fly and the bee keep their walk art, wings beating,
constexpr int kBee = 37;            // in the air and as a rocket's passenger
constexpr int kAlien = 38;          // unlocked the moment the alien crosses a run
constexpr int kSecretAnimal = 39;   // unlocked by switching the language; never rides a rocket
// Language switches since start-up that unlock the secret animal.
constexpr int kLanguageSwitchesToUnlock = 20;

// The six art roles of an animal.
enum class Role { Walk, Rising, Falling, MainRemains, SecondRemains, Fragment };

enum class Unlock { Always, GamesPlayed, Score, Level, Bought, Alien, LanguageSwitches };

struct Animal {
    int number;               // 1..39
    std::string_view stem;    // the art's name stem: "zorro", "elefante", ...
    std::string_view name;    // display name, 1 to 8 characters, the same in both languages
    double frame_speed;       // walk animation speed: 0.5, or 0.25 for the slow ones
    Unlock unlock;
    int threshold;            // games, points, level or price, by `unlock`
};

// The animal of a number; numbers outside 1..39 give animal 1, so a broken save never
// leaves the game without an animal.
const Animal& animal(int number);
int clamp_number(double number);

// Where an animal's art for a role comes from: which animal's stem and which role, after the
// catalogue's exceptions (the fly and the bee keep their walk art in the air, the fish rises
// with its falling art, shared fragment art, ...).
struct ArtSource {
    std::string_view stem;
    std::string_view role;  // "walk", "up", "down", "remains", "remains2", "fragment", "fragment_b"
};
ArtSource art_source(int number, Role role);

// The sprite for an animal's role; falls back to the shared placeholder art of that role
// while an animal's own art is not drawn yet.
const assets::Sprite* art(int number, Role role);
// Whether the animal keeps its walk art (animating) in the air.
bool walks_in_the_air(int number);

// Omniblock price of the animals for sale (23 to 37).
std::optional<int> price(int number);

// The older 29-animal order: position 1..29 -> catalogue number.
int older_order(int position);

// Unlock flags in the save file, each in an access of its own.
bool is_unlocked(Ctx& c, int number);
void unlock(Ctx& c, int number);

}  // namespace orb::animals
