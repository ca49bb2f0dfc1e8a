// Sound effects: synthesized from their compiled-in parameters as they are first played, then
// mixed into PCM.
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

// Renders one effect a piece at a time, every sample exactly as synthesize() gives it, so a
// sound can start playing before the rest of it is made. Keeps nothing of the definition
// but its values.
class Synthesizer {
public:
    explicit Synthesizer(const assets::SoundDef& def, int sample_rate = kSampleRate);

    std::size_t length() const { return length_; }
    std::size_t made() const { return next_; }
    // Appends the next samples to `out` until `count` (at most length()) are made in all.
    void make_until(std::vector<float>& out, std::size_t count);

private:
    int rate_;
    std::size_t length_ = 0;
    std::size_t next_ = 0;
    int wave_;
    double duty_, freq_, slide_, vib_depth_, vib_rate_, arp_mult_, arp_time_;
    int arp_steps_;
    double attack_, sustain_, decay_, curve_, punch_, volume_, noise_mix_, seconds_;
    double top_freq_, lp_from_, lp_to_, hp_pole_, highpass_;
    bool lp_on_;
    std::size_t fade_in_, fade_out_;
    // Running state, carried from one piece to the next.
    std::uint32_t noise_state_;
    double phase_ = 0;
    int noise_step_ = -1;
    float held_noise_ = 0;
    double lp1_ = 0, lp2_ = 0, hp_state_ = 0;
};

// The mix's conversion of a sum of voices to a 16-bit sample: untouched below a knee, bent
// smoothly towards full scale above it.
std::int16_t to_pcm(float mixed);

// Plays effects once each (never looped) and mixes whatever is playing into 16-bit mono PCM.
// An effect is synthesized only once it is played, and then only as far as the mix has
// reached: making every effect at once took milliseconds at start-up (at the first touch, on
// the web), and the whole of a long one at its first play would stall that frame. What is
// made is kept, so every later play is a plain copy.
// Not thread-safe: play() and mix() must not run concurrently.
class Mixer {
public:
    // Plays the compiled-in effects.
    explicit Mixer(int sample_rate = kSampleRate);
    // Plays the given effects only (tests, tools).
    explicit Mixer(std::span<const assets::SoundDef> defs, int sample_rate = kSampleRate);

    // Starts the named effect; unknown names are ignored. Many overlapping plays are capped,
    // dropping the oldest voice.
    void play(std::string_view name);
    // Appends `count` samples of the current mix to `out` and advances the voices.
    void mix(std::vector<std::int16_t>& out, int count);
    int active_voices() const;
    // Samples of the named effect synthesized so far (0 for one never played, or unknown).
    std::size_t synthesized(std::string_view name) const;

private:
    struct Clip {
        std::string name;  // owned: hand-built defs may not outlive the mixer
        Synthesizer synth;
        std::vector<float> samples;  // what synth has made so far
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
