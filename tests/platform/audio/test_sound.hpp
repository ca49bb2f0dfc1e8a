// Hand-built sound definitions for the audio tests, independent of the compiled-in assets.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/assets/assets.hpp"

namespace orb::audio::test_support {

// Owns the parameters that a SoundDef only points to. name is a view, so its text must outlive the
// object.
struct TestSound {
    std::string_view name;
    std::vector<assets::SoundParam> params;

    TestSound(std::string_view n, std::initializer_list<assets::SoundParam> p) : name(n), params(p) {}

    // The pointer goes stale once params reallocates.
    assets::SoundDef def() const {
        return {name, params.data(), static_cast<int>(params.size())};
    }
};

// The results point into sounds, which must outlive them unchanged.
inline std::vector<assets::SoundDef> defs_of(const std::vector<TestSound>& sounds) {
    std::vector<assets::SoundDef> defs;
    for (const TestSound& s : sounds) defs.push_back(s.def());
    return defs;
}

}  // namespace orb::audio::test_support
