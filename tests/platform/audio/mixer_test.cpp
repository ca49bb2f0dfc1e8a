/*
 * Plays named effects through a Mixer and compares the 16-bit samples it gives with clips that
 * synthesize() made whole. The path is the same throughout: play() starts a voice, mix() appends
 * the next samples of the voices playing, and the output vector is then read back. The length of
 * that vector serves as the clock, so a play has to follow the mix call that reaches its start
 * sample. The earlier tests use small sounds at a low rate, with expected values worked out by
 * hand; the later ones rebuild whole mixes of the compiled-in effects and demand exact equality.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/misses.hpp"
#include "platform/audio/audio.hpp"
#include "test_sound.hpp"

namespace orb::audio {
namespace {

using test_support::defs_of;
using test_support::TestSound;

constexpr int kRate = 16000;  // the mixer does not care about the rate; smaller clips are quicker

// The tests lean on the proportions here: tick shorter than tone, tone shorter than buzz, and long
// lasting many frames. The order matters too, since DefinitionsMayGoAwayAfterConstruction takes
// the parameters of tone as element 0.
const std::vector<TestSound>& sounds() {
    static const std::vector<TestSound> all = {
        {"tone", {{"wave", 2}, {"freq", 440}, {"volume", 0.25f}, {"sustain", 0.05f}, {"decay", 0.05f}}},
        {"buzz", {{"wave", 1}, {"freq", 130}, {"volume", 0.2f}, {"sustain", 0.12f}, {"decay", 0}}},
        {"long", {{"wave", 4}, {"freq", 220}, {"volume", 0.05f}, {"sustain", 1}, {"decay", 0}}},
        {"tick", {{"wave", 0}, {"freq", 1000}, {"volume", 0.05f}, {"sustain", 0.02f}, {"decay", 0}}},
        {"loud", {{"wave", 0}, {"freq", 100}, {"volume", 1}, {"sustain", 0.1f}, {"decay", 0}}},
        {"silent", {{"sustain", 0}, {"decay", 0}}},
    };
    return all;
}

// Synthesizes afresh on each call, apart from any Mixer, so the expected samples do not come from
// the object under test. A wrong name fails the test but still returns an empty clip, because a
// function with a result cannot use the ASSERT macros.
std::vector<float> clip(std::string_view name) {
    for (const TestSound& s : sounds()) {
        if (s.name == name) return synthesize(s.def(), kRate);
    }
    ADD_FAILURE() << "no test sound " << name;
    return {};
}

Mixer make_mixer() { return Mixer(defs_of(sounds()), kRate); }

// Plain scaling with no bend and no clamp: 0.25 gives 8191.75, which rounds to 8192. It therefore
// fits only quiet sums; the loudest one checked with it is buzz plus two tones, whose volumes add
// up to 0.7, under the 0.8 where bending may begin.
std::int16_t pcm(float x) { return static_cast<std::int16_t>(std::lround(x * 32767.0f)); }

// Checks out[at + i] against the expected float mix, within one step of rounding.
void expect_mix(const std::vector<std::int16_t>& out, std::size_t at, const std::vector<float>& expected) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
    // carries on.
    ASSERT_GE(out.size(), at + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_LE(std::abs(out[at + i] - pcm(expected[i])), 1) << "sample " << at + i;
    }
}

// Passes without looking at anything when `from` is at or beyond the end, so the length needs its
// own check where it matters.
void expect_silent(const std::vector<std::int16_t>& out, std::size_t from) {
    for (std::size_t i = from; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "sample " << i;
}

TEST(Mixer, PlayingASoundMixesItsSamples) {
    Mixer mixer = make_mixer();
    const std::vector<float> tone = clip("tone");
    mixer.play("tone");
    EXPECT_EQ(mixer.active_voices(), 1);

    std::vector<std::int16_t> out = {7, -7, 7};  // mixing appends, never overwrites
    // The 200 samples beyond the clip show that the voice stops at its end and that the rest of
    // the request is still filled, with zeros.
    mixer.mix(out, static_cast<int>(tone.size()) + 200);
    ASSERT_EQ(out.size(), 3 + tone.size() + 200);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], -7);
    expect_mix(out, 3, tone);
    expect_silent(out, 3 + tone.size());
}

TEST(Mixer, MixingFrameByFrameMatchesOneLongMix) {
    Mixer whole = make_mixer(), framed = make_mixer();
    // Both mixers get the plays in the same order, so the voices are summed alike and the outputs
    // can be compared without a tolerance.
    for (Mixer* m : {&whole, &framed}) {
        m->play("buzz");
        m->play("tone");
    }
    std::vector<std::int16_t> a, b;
    whole.mix(a, 40 * kSamplesPerFrame);
    for (int f = 0; f < 40; ++f) framed.mix(b, kSamplesPerFrame);
    EXPECT_EQ(a, b);
}

TEST(Mixer, OverlappingVoicesSum) {
    Mixer mixer = make_mixer();
    const std::vector<float> tone = clip("tone"), buzz = clip("buzz");
    ASSERT_LT(tone.size(), buzz.size());
    const std::size_t delay = 300;

    mixer.play("buzz");
    std::vector<std::int16_t> out;
    mixer.mix(out, static_cast<int>(delay));
    mixer.play("tone");
    mixer.play("tone");  // the same effect twice plays twice
    EXPECT_EQ(mixer.active_voices(), 3);
    // The output grows to 300 samples more than buzz, but only the part covered by `expected` is
    // compared.
    mixer.mix(out, static_cast<int>(buzz.size()));

    std::vector<float> expected(buzz.begin(), buzz.end());
    // `expected` is as long as buzz, so the delay plus the length of tone must fit inside it. Both
    // tones start at output sample 300, hence the factor of two.
    for (std::size_t i = 0; i < tone.size(); ++i) expected[delay + i] += 2.0f * tone[i];
    expect_mix(out, 0, expected);
}

TEST(Mixer, FinishedVoicesAreRemoved) {
    Mixer mixer = make_mixer();
    const std::size_t tick = clip("tick").size(), tone = clip("tone").size();
    ASSERT_LT(tick, tone);
    mixer.play("tone");
    mixer.play("tick");
    std::vector<std::int16_t> out;
    // Stops one sample short of the end of tick. The single sample mixed next must remove the
    // voice within that same call, not at the following one.
    mixer.mix(out, static_cast<int>(tick) - 1);
    EXPECT_EQ(mixer.active_voices(), 2);
    mixer.mix(out, 1);
    EXPECT_EQ(mixer.active_voices(), 1);
    // Both voices started together, so tone has exactly this many samples left.
    mixer.mix(out, static_cast<int>(tone - tick));
    EXPECT_EQ(mixer.active_voices(), 0);

    const std::size_t before = out.size();
    mixer.mix(out, 500);
    EXPECT_EQ(out.size(), before + 500);
    expect_silent(out, before);
}

TEST(Mixer, TooManyVoicesDropTheOldest) {
    struct Case {
        int ticks_after_long;
        int voices_while_playing;
        bool long_survives;
    };
    // The long effect takes a voice itself: kMaxVoices - 1 ticks just fill the mixer, and one more
    // pushes it out. With three times kMaxVoices, ticks have to push out older ticks as well.
    const Case cases[] = {
        {kMaxVoices - 1, kMaxVoices, true},
        {kMaxVoices, kMaxVoices, false},
        {3 * kMaxVoices, kMaxVoices, false},
    };
    const std::vector<float> long_clip = clip("long");
    const std::size_t tick = clip("tick").size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks_after_long);
        Mixer mixer = make_mixer();
        mixer.play("long");
        for (int i = 0; i < c.ticks_after_long; ++i) mixer.play("tick");
        EXPECT_EQ(mixer.active_voices(), c.voices_while_playing);

        std::vector<std::int16_t> out;
        // The ticks still playing all began at sample 0, so this one call ends them together and
        // only the long effect can remain.
        mixer.mix(out, static_cast<int>(tick));
        EXPECT_EQ(mixer.active_voices(), c.long_survives ? 1 : 0);
        // What plays after the ticks is the long effect if it survived, otherwise nothing.
        const std::size_t rest = 2000;
        mixer.mix(out, static_cast<int>(rest));
        if (c.long_survives) {
            // The long effect has been running since sample 0, so after the ticks it must be heard
            // from offset `tick`, not from its beginning.
            expect_mix(out, tick, std::vector<float>(long_clip.begin() + tick,
                                                     long_clip.begin() + tick + rest));
        } else {
            expect_silent(out, tick);
        }
    }
}

TEST(Mixer, UnknownAndEmptyEffectsAreIgnored) {
    Mixer mixer = make_mixer();
    // The list of misses outlives a single test, so entries left by earlier ones would spoil the
    // comparison at the end.
    orb::assets::clear_misses();
    // The near misses show that a name must match exactly: a prefix, a trailing space and a change
    // of case all find nothing.
    for (std::string_view name : {"", "ton", "tone ", "TONE", "nope", "silent"}) {
        mixer.play(name);
    }
    EXPECT_EQ(mixer.active_voices(), 0);
    std::vector<std::int16_t> out;
    mixer.mix(out, 1000);
    ASSERT_EQ(out.size(), 1000u);
    expect_silent(out, 0);
    // Unknown names are noted as misses; an effect that exists but is silent is no miss.
    std::vector<std::string> missed;
    for (const orb::assets::Miss& m : orb::assets::misses()) {
        EXPECT_EQ(m.what, "sound");
        missed.push_back(m.name);
    }
    EXPECT_EQ(missed, (std::vector<std::string>{"", "ton", "tone ", "TONE", "nope"}));
}

TEST(Mixer, NothingPlayingIsSilenceAndNoCountAppendsNothing) {
    Mixer mixer = make_mixer();
    std::vector<std::int16_t> out;
    mixer.mix(out, kSamplesPerFrame);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kSamplesPerFrame));
    expect_silent(out, 0);

    mixer.play("tone");
    // Zero and negative counts must leave both the output and the position of the voice alone.
    mixer.mix(out, 0);
    mixer.mix(out, -5);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(kSamplesPerFrame));
    EXPECT_EQ(mixer.active_voices(), 1);  // nothing was consumed either
}

TEST(Mixer, LoudOverlapsBendInsteadOfWrapping) {
    const std::vector<float> loud = clip("loud");  // a full-scale square
    const std::size_t probe = 20;                   // a little into the first high half-cycle
    ASSERT_GT(loud[probe], 0.99f);
    int previous = 0;
    for (int voices = 1; voices <= kMaxVoices; ++voices) {
        SCOPED_TRACE(voices);
        Mixer mixer = make_mixer();
        for (int v = 0; v < voices; ++v) mixer.play("loud");
        std::vector<std::int16_t> out;
        mixer.mix(out, static_cast<int>(loud.size()));
        for (std::size_t i = 0; i < loud.size(); ++i) {
            // Skips the quiet samples, where the sign says little because a small value may round
            // to zero.
            if (std::fabs(loud[i]) < 0.5f) continue;
            // Same sign as the sum, and never pulled below where the bend starts.
            const float floor = std::min(voices * std::fabs(loud[i]), 0.8f) * 32767 - 1;
            // Catches wrapping: two full-scale voices sum to 2.0, or 65534, which would turn into
            // -2 if cut to 16 bits.
            ASSERT_EQ(out[i] > 0, loud[i] > 0) << "sample " << i;
            // For one voice at 1.0 the floor is 0.8 * 32767 - 1, about 26213. The 1 taken off
            // leaves room for rounding.
            ASSERT_GE(std::abs(int(out[i])), floor) << "sample " << i;
        }
        // Equality is allowed because, close to the top, one more voice may round to the same
        // level.
        EXPECT_GE(out[probe], previous);  // more voices never sound quieter
        previous = out[probe];
    }
    EXPECT_GT(previous, 32000);
}

TEST(Mixer, FullScaleIsBentSoOverlapsKeepHeadroom) {
    // One full-scale voice already bends a little below the top, so a second one still adds.
    const std::vector<float> loud = clip("loud");
    const std::size_t probe = 20;
    ASSERT_GT(loud[probe], 0.99f);
    std::vector<int> level;
    for (int voices : {1, 2}) {
        Mixer mixer = make_mixer();
        for (int v = 0; v < voices; ++v) mixer.play("loud");
        std::vector<std::int16_t> out;
        // One sample more than the index, so that out[probe] exists and is the last one mixed.
        mixer.mix(out, static_cast<int>(probe) + 1);
        level.push_back(out[probe]);
    }
    // The level of a single voice has to lie between about 27852 and 32439, which leaves the
    // second voice room to raise it.
    EXPECT_GT(level[0], 0.85 * 32767);
    EXPECT_LT(level[0], 0.99 * 32767);
    EXPECT_GT(level[1], level[0]);
}

TEST(Mixer, CopiesPlayOnTheirOwn) {
    const std::vector<float> tone = clip("tone");
    std::vector<std::int16_t> out;
    std::optional<Mixer> original(make_mixer());
    original->play("tone");
    // Taken after play() and before any mixing, so the voice already started has to come along
    // with the copy.
    Mixer copy = *original;
    original.reset();  // the copy must not lean on the original's clips
    copy.mix(out, static_cast<int>(tone.size()));
    expect_mix(out, 0, tone);
}

TEST(Mixer, DefinitionsMayGoAwayAfterConstruction) {
    std::vector<std::int16_t> out;
    const std::vector<float> tone = clip("tone");
    Mixer mixer = [] {
        // The name sits in a buffer that is freed when the lambda returns, unlike a string
        // literal. A mixer that kept only a view of it would look up "tone" in dead memory.
        std::vector<char> name = {'t', 'o', 'n', 'e'};
        TestSound temp{std::string_view(name.data(), name.size()), {}};
        temp.params = sounds()[0].params;
        const std::vector<assets::SoundDef> defs = {temp.def()};
        return Mixer(defs, kRate);
    }();
    mixer.play("tone");
    mixer.mix(out, static_cast<int>(tone.size()));
    expect_mix(out, 0, tone);
}

// --- Effects made as they play: the mix is what mixing whole, ready-made clips gave ---

struct Play {
    std::size_t at;  // the sample of the mix it starts at
    std::string name;
};

// The compiled-in effects, each synthesized whole, by name.
const std::map<std::string, std::vector<float>, std::less<>>& whole_clips() {
    // Built on the first call and kept, so pointers to these clips stay valid. The map sorts by
    // name, which gives the sequences below a fixed order of effects.
    static const auto clips = [] {
        std::map<std::string, std::vector<float>, std::less<>> m;
        for (const assets::SoundDef& def : assets::all_sounds()) m[std::string(def.name)] = synthesize(def);
        return m;
    }();
    return clips;
}

std::string longest_effect() {
    std::string name;
    // Of equally long effects the first by name wins, since only a strictly longer one replaces
    // it.
    for (const auto& [n, c] : whole_clips())
        if (name.empty() || c.size() > whole_clips().find(name)->second.size()) name = n;
    return name;
}

// `total` samples of a mix of `plays` (in order of `at`), worked out from the whole clips:
// each sample is the sum, in the order they started, of the voices playing at it (a new
// voice beyond kMaxVoices drops the oldest still playing), turned to PCM as the mix does.
std::vector<std::int16_t> mix_of_whole_clips(const std::vector<Play>& plays, std::size_t total) {
    struct Voice {
        const std::vector<float>* clip;
        // The voice sounds from `start` up to but not including `end`; dropping it just moves
        // `end` earlier.
        std::size_t start, end;
    };
    std::vector<Voice> voices;
    for (const Play& p : plays) {
        const auto it = whole_clips().find(p.name);
        // An unknown or empty effect takes no voice, so it must be skipped before it could push
        // another one out.
        if (it == whole_clips().end() || it->second.empty()) continue;
        // These pointers reach into `voices` and are invalid once push_back makes it grow, so they
        // are gathered anew for each play and used before the new voice is added.
        std::vector<Voice*> playing;
        for (Voice& v : voices)
            if (v.end > p.at) playing.push_back(&v);
        // Voices are stored in starting order, so the front is the oldest. Ending it at p.at
        // silences it from the very sample where the new voice begins, and later plays no longer
        // count it.
        if (playing.size() >= static_cast<std::size_t>(kMaxVoices)) playing.front()->end = p.at;
        voices.push_back({&it->second, p.at, p.at + it->second.size()});
    }
    std::vector<std::int16_t> out(total);
    for (std::size_t j = 0; j < total; ++j) {
        // Float addition gives slightly different results in a different order, so the voices must
        // be added in the mixer's order for an exact match.
        float sum = 0.0f;
        for (const Voice& v : voices)
            if (v.start <= j && j < v.end) sum += (*v.clip)[j - v.start];
        out[j] = to_pcm(sum);
    }
    return out;
}

struct Sequence {
    std::string what;
    std::vector<Play> plays;
    std::size_t chunk;  // samples asked of each mix() call
};

std::vector<Sequence> sequences() {
    std::vector<std::string> names;
    for (const auto& [n, c] : whole_clips()) names.push_back(n);
    const std::string longest = longest_effect();
    const std::size_t frame = kSamplesPerFrame;
    // Relies on at least one compiled-in effect, as does the modulo used for the crowd.
    const std::size_t longest_size = whole_clips().find(longest)->second.size();

    std::vector<Play> one_by_one;
    for (std::size_t i = 0; i < names.size(); ++i) one_by_one.push_back({i * frame, names[i]});
    std::vector<Play> crowd;
    // The plays share one start sample and outnumber the voices by three. The names repeat when
    // there are fewer effects than plays.
    for (int i = 0; i < kMaxVoices + 3; ++i) crowd.push_back({frame, names[static_cast<std::size_t>(i) % names.size()]});
    crowd.push_back({3 * frame + 17, longest});
    std::vector<Play> scattered;
    // A fixed seed, so a failure comes back with the same plays on the next run.
    std::mt19937 gen(20261224);
    // Both ends are included, so `which` can also give names.size(), one past the last index; that
    // value stands for an unknown effect.
    std::uniform_int_distribution<std::size_t> when(0, 2 * kSampleRate), which(0, names.size());
    for (int i = 0; i < 40; ++i) {
        const std::size_t k = which(gen);
        scattered.push_back({when(gen), k < names.size() ? names[k] : "no such effect"});
    }
    // The output can only move forward, so plays must come in order of time. The order of ties
    // does not matter, as the mixer and the expected mix read the same list.
    std::sort(scattered.begin(), scattered.end(), [](const Play& a, const Play& b) { return a.at < b.at; });
    // The third play ends at frame + 1 + longest_size, which is frame - 1 samples before the
    // fourth starts. The fourth thus runs alone, on an effect already made to its end.
    const std::vector<Play> repeats = {
        {0, longest}, {300, longest}, {frame + 1, longest}, {longest_size + 2 * frame, longest}};
    return {
        {"each effect a frame after the last, mixed by frames", one_by_one, frame},
        {"each effect a frame after the last, mixed a sample at a time", one_by_one, 1},
        {"the longest thrice over itself, and again once heard out", repeats, 700},
        {"more effects at once than voices", crowd, 513},
        {"forty scattered plays", scattered, 333},
    };
}

TEST(Mixer, EffectsMadeAsTheyPlayMixExactlyAsWholeClips) {
    for (const Sequence& seq : sequences()) {
        SCOPED_TRACE(seq.what);
        std::size_t total = 0;
        // Leaves a second and a half after the last start. No effect may last longer, or voices
        // would still be active at the end.
        for (const Play& p : seq.plays) total = std::max(total, p.at + kSampleRate * 3 / 2);
        Mixer mixer;
        std::vector<std::int16_t> out;
        // The last call is shortened so that the output stops exactly at `end` and the play lands
        // on its own sample. When the output is already there, nothing is mixed, so plays at the
        // same sample start together.
        auto mix_to = [&](std::size_t end) {
            while (out.size() < end) mixer.mix(out, static_cast<int>(std::min(seq.chunk, end - out.size())));
        };
        for (const Play& p : seq.plays) {
            mix_to(p.at);
            mixer.play(p.name);
        }
        mix_to(total);
        EXPECT_EQ(mixer.active_voices(), 0);
        const std::vector<std::int16_t> expected = mix_of_whole_clips(seq.plays, total);
        ASSERT_EQ(out.size(), expected.size());
        std::size_t sounding = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], expected[i]) << "sample " << i;
            sounding += out[i] != 0;
        }
        // Two silent mixes would also be equal, so more than a tenth of the samples must be
        // non-zero.
        EXPECT_GT(sounding, total / 10) << "hardly anything played";
    }
}

TEST(Mixer, AnEffectIsMadeOnlyAsFarAsItHasPlayed) {
    Mixer mixer = make_mixer();
    // Building the mixer must not synthesize anything yet.
    for (const TestSound& s : sounds()) EXPECT_EQ(mixer.synthesized(s.name), 0u) << s.name;
    const std::size_t length = clip("long").size();
    // Makes a quarter of the effect more than two frames, so the upper limit below still lets the
    // mixer work somewhat ahead of the frame it was asked for.
    ASSERT_GT(length, 8u * kSamplesPerFrame);
    mixer.play("long");
    std::vector<std::int16_t> out;
    mixer.mix(out, kSamplesPerFrame);
    // The frame that first plays it makes about that frame's share, never the whole effect.
    EXPECT_GE(mixer.synthesized("long"), static_cast<std::size_t>(kSamplesPerFrame));
    EXPECT_LE(mixer.synthesized("long"), length / 4);
    // One frame has already been played, so this runs past the end of the effect; the amount made
    // must stop at its length.
    mixer.mix(out, static_cast<int>(length));
    EXPECT_EQ(mixer.synthesized("long"), length);
    mixer.play("long");  // later plays use what is made
    mixer.mix(out, static_cast<int>(length));
    EXPECT_EQ(mixer.synthesized("long"), length);
    // Nothing never played was made.
    for (const TestSound& s : sounds()) {
        if (s.name == "long") continue;
        EXPECT_EQ(mixer.synthesized(s.name), 0u) << s.name;
    }
    EXPECT_EQ(mixer.synthesized("no such effect"), 0u);
}

TEST(Mixer, ACopyTakenWhileAnEffectIsBeingMadeGoesOnAlike) {
    const std::vector<float> long_clip = clip("long");
    const std::size_t played = 1000;
    std::optional<Mixer> original(make_mixer());
    original->play("long");
    std::vector<std::int16_t> out;
    original->mix(out, static_cast<int>(played));
    Mixer copy = *original;
    original.reset();
    // Starts the output afresh, so out[i] lines up with clip sample 1000 + i.
    out.clear();
    // Asks for exactly what is left, so the copied voice must finish on the last sample.
    copy.mix(out, static_cast<int>(long_clip.size() - played));
    ASSERT_EQ(out.size(), long_clip.size() - played);
    // Compares exactly through to_pcm, without the one-step tolerance of expect_mix, so a slip in
    // the carried-over synthesis state would show.
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], to_pcm(long_clip[played + i])) << "sample " << i;
    EXPECT_EQ(copy.active_voices(), 0);
}

}  // namespace
}  // namespace orb::audio
