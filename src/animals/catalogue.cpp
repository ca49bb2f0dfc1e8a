/*
 * Holds the fixed table of animals and answers questions about it by number: which row, which art,
 * what price, what place in the older order. Numbers pass through one clamping step before they
 * index the table, so a lookup lands on a real row. Art is found in two stages: the exceptions
 * first settle a stem and a role, then the two are joined into a sprite name, with a placeholder
 * if that sprite is absent. Unlock flags live in the save, not here; the table holds only the
 * rules and thresholds.
 */
#include "animals/catalogue.hpp"

#include <array>
#include <cmath>
#include <string>

#include "context/ctx.hpp"

namespace orb::animals {

namespace {

using U = Unlock;

// Number, stem, display name, walk frame speed, unlock rule and its threshold or price.
const std::array<Animal, kAnimalCount> kAnimals{{
    {1, "zorro", "Foxy", 0.5, U::Always, 0},
    {2, "elefante", "Trompita", 0.5, U::GamesPlayed, 10},
    {3, "cebra", "Rayitas", 0.5, U::GamesPlayed, 42},
    {4, "leon", "Rey", 0.5, U::GamesPlayed, 150},
    {5, "panda", "Bambú", 0.5, U::GamesPlayed, 250},
    {6, "pato", "Cuac", 0.5, U::GamesPlayed, 350},
    {7, "huevo", "Huevito", 0.5, U::GamesPlayed, 500},
    {8, "caracol", "Lentito", 0.25, U::GamesPlayed, 1000},
    {9, "robot", "Bip-Bop", 0.5, U::GamesPlayed, 2000},
    {10, "perro", "Canelo", 0.5, U::GamesPlayed, 5000},
    {11, "hipo", "Hipo", 0.5, U::Score, 20},
    {12, "burro", "Burrito", 0.5, U::Score, 50},
    {13, "pinguino", "Pingo", 0.5, U::Score, 100},
    {14, "pollor", "Kikirikí", 0.5, U::Score, 150},
    {15, "cangre", "Pinzas", 0.5, U::Score, 250},
    {16, "gatito", "Michi", 0.5, U::Score, 500},
    {17, "venado", "Venadito", 0.5, U::Score, 1000},
    {18, "jirafa", "Cuellón", 0.5, U::Level, 10},
    {19, "chiguiro", "Chigüiro", 0.5, U::Level, 20},
    {20, "lobo", "Lobito", 0.5, U::Level, 30},
    {21, "ornitorrinco", "Orni", 0.5, U::Level, 40},
    {22, "mosca", "Mosquis", 0.5, U::Level, 50},
    {23, "pollo", "Pío", 0.5, U::Bought, 1},
    {24, "gato", "Miau", 0.5, U::Bought, 5},
    {25, "raton", "Queso", 0.5, U::Bought, 10},
    {26, "unicornio", "Arcoíris", 0.5, U::Bought, 20},
    {27, "cerdo", "Chanchi", 0.5, U::Bought, 30},
    {28, "tortuga", "Tortu", 0.5, U::Bought, 50},
    {29, "pez", "Burbuja", 0.5, U::Bought, 80},
    {30, "conejo", "Saltín", 0.5, U::Bought, 130},
    {31, "avetwitter", "Trino", 0.5, U::Bought, 210},
    {32, "camello", "Jorobas", 0.5, U::Bought, 340},
    {33, "mono", "Chango", 0.5, U::Bought, 550},
    {34, "cocodrilo", "Dientes", 0.5, U::Bought, 890},
    {35, "gusano", "Gusi", 0.25, U::Bought, 1400},
    {36, "caballo", "Galope", 0.5, U::Bought, 2300},
    {37, "abeja", "Abejita", 0.25, U::Bought, 3500},
    {38, "alien", "Zorg", 0.5, U::Alien, 0},
    {39, "tortuguin", "Tortugo", 0.5, U::LanguageSwitches, kLanguageSwitchesToUnlock},
}};

// Indexed by position minus one, each value a catalogue number: position 3 gives 23, the chick
// "pollo". Ten numbers have no place in it, 7 and 39 among them.
constexpr std::array<int, 29> kOlderOrder{1,  3,  23, 24, 25, 26, 27, 28, 29, 30, 14, 6,  2,  12, 4,
                                          13, 31, 5,  11, 15, 32, 33, 34, 16, 38, 17, 35, 36, 37};

// These strings are the second half of sprite names, so they must match the art's own naming.
std::string_view role_name(Role r) {
    switch (r) {
        case Role::Walk: return "walk";
        case Role::Rising: return "up";
        case Role::Falling: return "down";
        case Role::MainRemains: return "remains";
        case Role::SecondRemains: return "remains2";
        case Role::Fragment: return "fragment";
    }
    // Reached only by a value outside the enumerators.
    return "walk";
}

// Animals whose fragments are another animal's.
std::string_view shared_fragment(int n) {
    switch (n) {
        case 3: case 5: case 13: case 22: case 24: return "cebra";
        case 2: case 25: case 30: return "raton";
        case 15: case 29: return "pez";
        case 32: case 33: return "camello";
        // The hippo has no fragments of its own: the elephant's grey chunks suit it.
        case 11: return "elefante";
        // The snail has none either (its shell chunks go to the dog's remains): a shell-like
        // chunk of the turtle's suits it best.
        case 8: return "tortuga";
        // Empty tells the caller to use the animal's own fragments.
        default: return {};
    }
}

}  // namespace

// Falls back to 1 rather than to the nearest end: 39.7 floors to 39, but 40 and 0.5 both give 1.
// The finite and range tests come before the cast, since converting NaN or a huge double to int is
// undefined.
int clamp_number(double number) {
    if (!std::isfinite(number)) return 1;
    const double n = std::floor(number);
    return n >= 1 && n <= kAnimalCount ? static_cast<int>(n) : 1;
}

// Relies on the rows standing in number order without gaps: animal n is row n - 1.
const Animal& animal(int number) { return kAnimals[static_cast<std::size_t>(clamp_number(number) - 1)]; }

bool walks_in_the_air(int number) {
    const int n = clamp_number(number);
    return n == kFly || n == kBee;
}

// Exceptions return early; a case that breaks out uses the animal's own stem and role. Borrowing
// goes one step only: the hippo gets "elefante" fragments, though the elephant itself takes
// "raton".
ArtSource art_source(int number, Role role) {
    const int n = clamp_number(number);
    const std::string_view stem = animal(n).stem;
    switch (role) {
        case Role::Rising:
            if (walks_in_the_air(n)) return {stem, "walk"};
            if (n == 29) return {stem, "down"};  // the fish rises in its falling pose
            break;
        case Role::Falling:
            if (walks_in_the_air(n)) return {stem, "walk"};
            break;
        case Role::MainRemains:
            if (n == 8) return {stem, "up"};  // the snail's shell alone is what remains
            break;
        case Role::Fragment:
            if (n == 10) return {"caracol", "fragment_b"};
            if (const auto shared = shared_fragment(n); !shared.empty()) return {shared, "fragment"};
            break;
        default: break;
    }
    return {stem, role_name(role)};
}

// The placeholder follows the resolved role, not the requested one: a rising fish looks for
// "pez_down", then "placeholder_down". "fragment_b" shares the plain fragment placeholder.
const assets::Sprite* art(int number, Role role) {
    const ArtSource src = art_source(number, role);
    std::string name = std::string(src.stem) + "_" + std::string(src.role);
    if (const assets::Sprite* s = assets::sprite(name)) return s;
    const std::string_view placeholder_role = src.role == "fragment_b" ? "fragment" : src.role;
    return assets::use_sprite("placeholder_" + std::string(placeholder_role));
}

// The threshold is a price only under the Bought rule: 24 costs 5, while 2 has a threshold of 10
// games and gives nothing. Comparing numbers rejects one that was replaced by animal 1.
std::optional<int> price(int number) {
    const Animal& a = animal(number);
    if (a.number != number || a.unlock != Unlock::Bought) return std::nullopt;
    return a.threshold;
}

int older_order(int position) {
    if (position < 1 || position > static_cast<int>(kOlderOrder.size())) return 1;
    return kOlderOrder[static_cast<std::size_t>(position - 1)];
}

// The access is a temporary that ends with the statement, so a check followed by an unlock is two
// separate accesses.
bool is_unlocked(Ctx& c, int number) {
    return c.save.open().is_unlocked(number);
}

// Tests no condition and charges nothing here; the buy button does both itself, within a single
// access.
void unlock(Ctx& c, int number) { c.save.open().unlock(number); }

}  // namespace orb::animals
