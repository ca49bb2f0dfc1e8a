// The sound mixer at start-up and in play: making it (on the desktop's start-up path, and at
// the web page's first touch, which unlocks audio), the frame that plays a sound for the
// first time, and one frame of sound with a few voices going.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/assets.hpp"
#include "platform/audio/audio.hpp"

namespace {

using orb::audio::Mixer;

// The compiled-in effect with the most samples: the dearest to synthesise.
std::string longest_sound() {
    std::string name;
    std::size_t most = 0;
    for (const orb::assets::SoundDef& def : orb::assets::all_sounds()) {
        const std::size_t n = orb::audio::synthesize(def).size();
        if (n > most) {
            most = n;
            name = std::string(def.name);
        }
    }
    return name;
}

void BM_MixerMake(benchmark::State& state) {
    for (auto _ : state) {
        Mixer mixer;
        benchmark::DoNotOptimize(mixer);
    }
}
BENCHMARK(BM_MixerMake)->Unit(benchmark::kMicrosecond);

// A fresh mixer's first play of the longest effect and the frame of sound mixed after it
// (`frames` 1: the audio work of the game frame in which that sound is first heard), or
// every frame until it has been heard out (0). The mixer is made outside the timing, which
// is why the iterations are fixed: the timed part may be far shorter than the making.
void BM_MixerFirstPlayOfLongest(benchmark::State& state) {
    const std::string name = longest_sound();
    const bool whole = state.range(0) == 0;
    std::vector<std::int16_t> pcm;
    pcm.reserve(orb::audio::kSamplesPerFrame);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Mixer> mixer(std::in_place);
        state.ResumeTiming();
        mixer->play(name);
        do {
            pcm.clear();
            mixer->mix(pcm, orb::audio::kSamplesPerFrame);
            benchmark::DoNotOptimize(pcm.data());
        } while (whole && mixer->active_voices() > 0);
        state.PauseTiming();
        mixer.reset();
        state.ResumeTiming();
    }
    state.SetLabel(name);
}
BENCHMARK(BM_MixerFirstPlayOfLongest)->ArgName("frames")->Arg(1)->Arg(0)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The whole of the longest effect made in one go: what its first play would cost a frame if
// it were made whole then.
void BM_SynthesizeLongest(benchmark::State& state) {
    const std::string name = longest_sound();
    const orb::assets::SoundDef* def = orb::assets::sound(name);
    for (auto _ : state) benchmark::DoNotOptimize(orb::audio::synthesize(*def));
    state.SetLabel(name);
}
BENCHMARK(BM_SynthesizeLongest)->Unit(benchmark::kMicrosecond);

// A later frame: every effect already heard once, four voices going.
void BM_MixerFrameWithFourVoices(benchmark::State& state) {
    Mixer mixer;
    std::vector<std::string> names;
    for (const orb::assets::SoundDef& def : orb::assets::all_sounds()) names.emplace_back(def.name);
    std::vector<std::int16_t> pcm;
    for (const std::string& n : names) mixer.play(n);
    mixer.mix(pcm, orb::audio::kSampleRate * 4);  // all heard out
    std::size_t next = 0;
    for (auto _ : state) {
        while (mixer.active_voices() < 4) mixer.play(names[next++ % names.size()]);
        pcm.clear();
        mixer.mix(pcm, orb::audio::kSamplesPerFrame);
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_MixerFrameWithFourVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
