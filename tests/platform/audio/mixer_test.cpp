/*
 * Checks the mixer against an independent calculation: the expected float samples come straight
 * from synthesize, while the mixer turns the same definitions into 16-bit output. The usual path
 * is to build a mixer from the shared sound table, start voices with play, append samples with mix
 * and compare them with the clips. Voices advance only through mix, so the order and sizes of
 * those calls decide which samples overlap. Quiet sounds are used where a plain sum is expected,
 * and a full-scale one where the mixer has to bend the sum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/assets/misses.hpp"
#include "platform/audio/audio.hpp"
#include "test_sound.hpp"

namespace orb::audio {
namespace {

using test_support::defs_of;
using test_support::TestSound;

constexpr int kRate = 16000;  // the mixer does not care about the rate; smaller clips are quicker

// Built on first use and kept for the whole run, so references to it stay valid. The volumes
// matter: the overlap test adds 0.2 and twice 0.25, which stays under the 0.8 where bending
// starts.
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

// Renders at the same rate as make_mixer(), so samples line up one to one. An unknown name records
// a failure and gives an empty clip, and the calling test carries on.
std::vector<float> clip(std::string_view name) {
    for (const TestSound& s : sounds()) {
        if (s.name == name) return synthesize(s.def(), kRate);
    }
    ADD_FAILURE() << "no test sound " << name;
    return {};
}

Mixer make_mixer() { return Mixer(defs_of(sounds()), kRate); }

// Does not clamp, so the input must lie within -1 to 1; 0.25 becomes 8192.
std::int16_t pcm(float x) { return static_cast<std::int16_t>(std::lround(x * 32767.0f)); }

// Checks out[at + i] against the expected float mix, within one step of rounding.
void expect_mix(const std::vector<std::int16_t>& out, std::size_t at, const std::vector<float>& expected) {
    // Keeps the loop within the buffer. A failed assert here leaves only this helper, not the test
    // that called it.
    ASSERT_GE(out.size(), at + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_LE(std::abs(out[at + i] - pcm(expected[i])), 1) << "sample " << at + i;
    }
}

void expect_silent(const std::vector<std::int16_t>& out, std::size_t from) {
    for (std::size_t i = from; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "sample " << i;
}

TEST(Mixer, PlayingASoundMixesItsSamples) {
    Mixer mixer = make_mixer();
    const std::vector<float> tone = clip("tone");
    mixer.play("tone");
    EXPECT_EQ(mixer.active_voices(), 1);

    std::vector<std::int16_t> out = {7, -7, 7};  // mixing appends, never overwrites
    // The 200 extra samples run past the end of the clip, to show that silence follows it.
    mixer.mix(out, static_cast<int>(tone.size()) + 200);
    ASSERT_EQ(out.size(), 3 + tone.size() + 200);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], -7);
    expect_mix(out, 3, tone);
    expect_silent(out, 3 + tone.size());
}

TEST(Mixer, MixingFrameByFrameMatchesOneLongMix) {
    Mixer whole = make_mixer(), framed = make_mixer();
    for (Mixer* m : {&whole, &framed}) {
        m->play("buzz");
        m->play("tone");
    }
    std::vector<std::int16_t> a, b;
    whole.mix(a, 40 * kSamplesPerFrame);
    // Each voice must keep its position between calls. Both mixers do the same arithmetic, so the
    // results must be identical, with no allowance for rounding.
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
    mixer.mix(out, static_cast<int>(buzz.size()));

    std::vector<float> expected(buzz.begin(), buzz.end());
    // The two tones start together, hence the factor 2: output sample 300 is buzz sample 300 plus
    // twice tone sample 0. The shifted tone has to end within the buzz clip, because expected is
    // only that long.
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
    // Stops one sample short of the tick's end, where both voices still count. The next single
    // sample finishes the tick, and its voice must be gone when that call returns.
    mixer.mix(out, static_cast<int>(tick) - 1);
    EXPECT_EQ(mixer.active_voices(), 2);
    mixer.mix(out, 1);
    EXPECT_EQ(mixer.active_voices(), 1);
    // Brings the total mixed to exactly the length of the tone.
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
    // The long effect starts first and is therefore the oldest. With kMaxVoices - 1 ticks every
    // place is filled and it stays; one more tick pushes it out.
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
        // The ticks all started together, so this ends them at once and leaves at most the long
        // voice.
        mixer.mix(out, static_cast<int>(tick));
        EXPECT_EQ(mixer.active_voices(), c.long_survives ? 1 : 0);
        // What plays after the ticks is the long effect if it survived, otherwise nothing.
        const std::size_t rest = 2000;
        mixer.mix(out, static_cast<int>(rest));
        if (c.long_survives) {
            // The long voice has already played as many samples as a tick lasts, so its clip is
            // compared from there on.
            expect_mix(out, tick, std::vector<float>(long_clip.begin() + tick,
                                                     long_clip.begin() + tick + rest));
        } else {
            expect_silent(out, tick);
        }
    }
}

TEST(Mixer, UnknownAndEmptyEffectsAreIgnored) {
    Mixer mixer = make_mixer();
    // The list of misses is shared beyond this mixer, so entries from earlier tests have to go
    // first.
    orb::assets::clear_misses();
    // The lookup must be exact: a shortened name, a trailing space and a change of case all fail
    // to match "tone". "silent" does exist, but with no sustain or decay it starts no voice.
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
    mixer.mix(out, 0);
    // A negative count is treated like zero.
    mixer.mix(out, -5);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(kSamplesPerFrame));
    EXPECT_EQ(mixer.active_voices(), 1);  // nothing was consumed either
}

TEST(Mixer, LoudOverlapsBendInsteadOfWrapping) {
    const std::vector<float> loud = clip("loud");  // a full-scale square
    const std::size_t probe = 20;                   // a little into the first high half-cycle
    // At 100 Hz and 16000 samples a second a half cycle lasts 80 samples, so sample 20 is well
    // inside the first one.
    ASSERT_GT(loud[probe], 0.99f);
    int previous = 0;
    for (int voices = 1; voices <= kMaxVoices; ++voices) {
        SCOPED_TRACE(voices);
        Mixer mixer = make_mixer();
        for (int v = 0; v < voices; ++v) mixer.play("loud");
        std::vector<std::int16_t> out;
        mixer.mix(out, static_cast<int>(loud.size()));
        for (std::size_t i = 0; i < loud.size(); ++i) {
            // Skips samples near a crossing, where the sign and the level say little.
            if (std::fabs(loud[i]) < 0.5f) continue;
            // Same sign as the sum, and never pulled below where the bend starts.
            const float floor = std::min(voices * std::fabs(loud[i]), 0.8f) * 32767 - 1;
            // Catches wrap-around: two full-scale voices sum to 65534, which would wrap to -2 in
            // 16 bits.
            ASSERT_EQ(out[i] > 0, loud[i] > 0) << "sample " << i;
            // One voice at 1.0 and two at 0.5 have the same floor, about 26212; the 1 taken off
            // allows for rounding.
            ASSERT_GE(std::abs(int(out[i])), floor) << "sample " << i;
        }
        EXPECT_GE(out[probe], previous);  // more voices never sound quieter
        previous = out[probe];
    }
    // With every voice in use the output must come close to the top of the range, 32767.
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
        mixer.mix(out, static_cast<int>(probe) + 1);
        level.push_back(out[probe]);
    }
    // One voice has to land between about 27852 and 32439, which leaves room above it for the
    // second.
    EXPECT_GT(level[0], 0.85 * 32767);
    EXPECT_LT(level[0], 0.99 * 32767);
    EXPECT_GT(level[1], level[0]);
}

TEST(Mixer, CopiesPlayOnTheirOwn) {
    const std::vector<float> tone = clip("tone");
    std::vector<std::int16_t> out;
    std::optional<Mixer> original(make_mixer());
    original->play("tone");
    // Copied after play, so the voice in progress must come along as well as the clips.
    Mixer copy = *original;
    original.reset();  // the copy must not lean on the original's clips
    copy.mix(out, static_cast<int>(tone.size()));
    expect_mix(out, 0, tone);
}

TEST(Mixer, DefinitionsMayGoAwayAfterConstruction) {
    std::vector<std::int16_t> out;
    const std::vector<float> tone = clip("tone");
    Mixer mixer = [] {
        // The name sits in a local buffer because a string literal would outlive the lambda and
        // hide a view that the mixer had kept. Buffer and definitions are both gone before play
        // looks up "tone".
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

}  // namespace
}  // namespace orb::audio
