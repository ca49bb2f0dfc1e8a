// Sound effects: synthesized once from their compiled-in parameters, then mixed into PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/assets.hpp"

namespace orb::audio {

constexpr int kSampleRate = 48000;
constexpr int kSamplesPerFrame = kSampleRate / 60;  // mono samples per game frame
constexpr int kMaxVoices = 12;                       // overlapping plays beyond this drop the oldest
constexpr double kMaxSoundSeconds = 3.0;             // longest effect the synthesizer renders

// Renders one effect to mono float samples in [-1, 1] at the given rate.
std::vector<float> synthesize(const assets::SoundDef& def, int sample_rate = kSampleRate);

// Plays effects once each (never looped) and mixes whatever is playing into 16-bit mono PCM.
// Not thread-safe: play() and mix() must not run concurrently.
class Mixer {
public:
    // Synthesizes every compiled-in effect.
    explicit Mixer(int sample_rate = kSampleRate);
    // Synthesizes the given effects only (tests, tools).
    explicit Mixer(std::span<const assets::SoundDef> defs, int sample_rate = kSampleRate);

    // Starts the named effect; unknown names are ignored. Many overlapping plays are capped,
    // dropping the oldest voice.
    void play(std::string_view name);
    // Appends `count` samples of the current mix to `out` and advances the voices.
    void mix(std::vector<std::int16_t>& out, int count);
    int active_voices() const;

private:
    struct Clip {
        std::string name;  // owned: hand-built defs may not outlive the mixer
        std::vector<float> samples;
    };
    struct Voice {
        std::size_t clip;  // index into clips_, so copies and moves of the mixer stay valid
        std::size_t pos;
    };
    int rate_;
    std::vector<Clip> clips_;
    std::vector<Voice> voices_;
};

}  // namespace orb::audio
