/*
 * Keeps a running tally of lookups that failed: a use_ call does the plain lookup, noted() logs a
 * null result, and the caller still gets that null back and must handle it.
 */
#include "platform/assets/misses.hpp"

#include <vector>

namespace orb::assets {

namespace {

// The process has one set of compiled-in names, so it has one log of the names it missed.
std::vector<Miss>& log() {
    // Built on first use, so a miss noted during static initialisation still finds a live vector.
    static std::vector<Miss> entries;
    return entries;
}

template <class T>
const T* noted(const T* found, std::string_view what, std::string_view name) {
    if (!found) note_miss(what, name);
    return found;
}

}  // namespace

void note_miss(std::string_view what, std::string_view name) {
    for (Miss& m : log()) {
        if (m.what == what && m.name == name) {
            ++m.count;
            return;
        }
    }
    log().push_back(Miss{std::string(what), std::string(name), 1});
}

// A view into the log itself, which a later new miss or a clear can invalidate.
std::span<const Miss> misses() { return log(); }

void clear_misses() { log().clear(); }

const Sprite* use_sprite(std::string_view name) { return noted(sprite(name), "sprite", name); }
const FontRole* use_font(std::string_view role) { return noted(font(role), "font", role); }
const Path* use_path(std::string_view name) { return noted(path(name), "path", name); }
const SoundDef* use_sound(std::string_view name) { return noted(sound(name), "sound", name); }

}  // namespace orb::assets
