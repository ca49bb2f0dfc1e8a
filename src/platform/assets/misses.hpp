// Names that were asked for and not found: a kind, sprite, path, font role, sound or scene
// layout that does not exist. Nothing stops on a miss (a player never sees an error), but
// every miss is counted here, so a typo in a layout file or a kind shows in the headless
// state and fails the tests instead of vanishing.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/assets/assets.hpp"

namespace orb::assets {

struct Miss {
    std::string what;  // "kind", "sprite", "path", "font", "sound" or "layout"
    std::string name;
    int count = 0;
};

// Counts one miss; a name missed again adds to its count.
void note_miss(std::string_view what, std::string_view name);
// Every name missed since the start of the process (or the last clear), in order of first miss.
std::span<const Miss> misses();
void clear_misses();

// Lookups of names that are meant to exist: like sprite(), font(), path() and sound(), but a
// name that is not found is noted as a miss. The plain lookups stay for probing (art that may
// not be drawn yet, with a fallback of its own).
const Sprite* use_sprite(std::string_view name);
const FontRole* use_font(std::string_view role);
const Path* use_path(std::string_view name);
const SoundDef* use_sound(std::string_view name);

}  // namespace orb::assets
