/*
 * Renders short effects from lists of key and value pairs and judges the samples by measurement,
 * not against stored audio. Tests build a TestSound, pass it to synthesize, often through render,
 * and measure the returned vector with helpers for peak, pitch, roughness and level. Further tests
 * feed in bad values, odd rates and broken parameter lists, and ask for finite samples within full
 * scale or for the default sound. The last one drives a Synthesizer piece by piece and compares it
 * with a whole render, so both ways of rendering must stay in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "test_sound.hpp"

namespace orb::audio {
namespace {

using test_support::TestSound;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Largest absolute sample in [from, to), counted in samples. The end is clamped to the vector, and
// an empty window gives 0. A NaN sample never becomes the peak, because std::max keeps its first
// argument when the comparison is false, so finiteness has to be checked on its own.
float peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Cycles per second in [from, to) seconds, from upward zero crossings.
double measured_hz(const std::vector<float>& s, int rate, double from, double to) {
    const auto a = static_cast<std::size_t>(from * rate);
    const auto b = std::min(s.size(), static_cast<std::size_t>(to * rate));
    int crossings = 0;
    // Starts one past the window's first sample because each step looks back at its neighbour. A
    // sample of exactly zero counts with the pair that reaches it and not with the next, so no
    // crossing is counted twice.
    for (std::size_t i = a + 1; i < b; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    }
    // The count is whole, so the result moves in steps of 1 / (to - from): 10 Hz for a 0.1 s
    // window, 20 Hz for 0.05 s. It divides by the asked length even when the end was clamped, so
    // the window has to lie inside the sound.
    return crossings / (to - from);
}

std::vector<float> render(const TestSound& s, int rate = kSampleRate) {
    return synthesize(s.def(), rate);
}

TEST(Synthesize, SameParametersAlwaysGiveTheSameSamples) {
    const TestSound noisy{"n", {{"wave", 3}, {"freq", 3000}, {"noise_mix", 0.5f}, {"sustain", 0.2f}}};
    const TestSound other{"o", {{"wave", 1}, {"noise_mix", 1}, {"sustain", 0.3f}}};
    const std::vector<float> first = render(noisy);
    const std::vector<float> unrelated = render(other);  // must not disturb the next render
    const std::vector<float> second = render(noisy);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Both sounds take the same default attack and decay, so the longer sustain, 0.3 s against 0.2
    // s, gives unrelated enough samples for this prefix. Without the cut the vectors would differ
    // by length alone.
    EXPECT_NE(first, std::vector<float>(unrelated.begin(), unrelated.begin() + first.size()));
}

TEST(Synthesize, EveryWaveIsAudibleAndStaysInRange) {
    for (float wave : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) {
        SCOPED_TRACE(wave);
        // Full volume plus full punch asks for twice full scale at the start of sustain.
        const TestSound s{"w", {{"wave", wave}, {"freq", 300}, {"volume", 1}, {"punch", 1},
                                {"sustain", 0.2f}, {"decay", 0.1f}}};
        const std::vector<float> out = render(s);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(0.3 * kSampleRate));
        double energy = 0;
        for (float x : out) {
            ASSERT_TRUE(std::isfinite(x));
            ASSERT_LE(std::fabs(x), 1.0f);
            energy += double(x) * x;
        }
        EXPECT_GT(peak(out), 0.5f);
        // A single spike could satisfy the peak, so the RMS level shows that the sound carries
        // energy beyond a few samples.
        EXPECT_GT(std::sqrt(energy / out.size()), 0.1);
    }
}

TEST(Synthesize, VolumeScalesTheOutput) {
    const TestSound quiet{"q", {{"wave", 2}, {"volume", 0.2f}}};
    const TestSound loud{"l", {{"wave", 2}, {"volume", 0.8f}}};
    const std::vector<float> a = render(quiet), b = render(loud);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(b[i], 4.0f * a[i], 1e-5f);
}

TEST(Synthesize, LengthIsAttackPlusSustainPlusDecay) {
    struct Case {
        float attack, sustain, decay;
        int rate;
        double seconds;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 0.15f, 48000, 0.25},  {0.05f, 0.0f, 0.0f, 48000, 0.05},
        {0.01f, 0.2f, 0.3f, 22050, 0.51},  {0.0f, 0.0f, 0.0f, 48000, 0.0},
        {0.1f, 0.1f, 0.1f, 8000, 0.3},     {2.0f, 2.0f, 2.0f, 48000, kMaxSoundSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.attack, c.sustain, c.decay}));
        const TestSound s{"e", {{"attack", c.attack}, {"sustain", c.sustain}, {"decay", c.decay}}};
        // Rounds instead of truncating: 0.51 s at 22050 Hz is 11245.5 samples, which gives 11246.
        EXPECT_EQ(render(s, c.rate).size(), static_cast<std::size_t>(std::lround(c.seconds * c.rate)));
    }
}

TEST(Synthesize, EnvelopeRisesHoldsAndFalls) {
    const int rate = kSampleRate;
    // The attack fills 0 to 0.1 s, the sustain 0.1 to 0.2 s and the decay 0.2 to 0.3 s. At 1000 Hz
    // even the 0.02 s windows below hold 20 cycles, so each peak reads the envelope and not the
    // phase of the wave.
    const TestSound s{"e", {{"wave", 2}, {"freq", 1000}, {"volume", 1},
                            {"attack", 0.1f}, {"sustain", 0.1f}, {"decay", 0.1f}}};
    const std::vector<float> out = render(s, rate);
    const auto at = [&](double t) { return static_cast<std::size_t>(t * rate); };
    const float early_attack = peak(out, at(0.0), at(0.02));
    const float late_attack = peak(out, at(0.08), at(0.1));
    const float held = peak(out, at(0.1), at(0.2));
    const float late_decay = peak(out, at(0.28), at(0.3));
    EXPECT_LT(early_attack, 0.25f);
    EXPECT_GT(late_attack, 0.75f);
    EXPECT_GT(held, 0.95f);
    EXPECT_LT(late_decay, 0.25f);
}

TEST(Synthesize, CurveShapesTheDecay) {
    // Halfway through the decay the level is (1 - 0.5)^curve.
    for (float curve : {0.5f, 1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(curve);
        const TestSound s{"d", {{"wave", 2}, {"freq", 1000}, {"volume", 1}, {"sustain", 0},
                                {"decay", 0.2f}, {"curve", curve}}};
        const std::vector<float> out = render(s);
        // The decay starts at once and lasts 0.2 s, so its middle is at 100 ms. The 2 ms window
        // holds two cycles, enough to catch a crest. It opens 1 ms early, where a curve of 1 still
        // gives 0.505, and the tolerance covers that.
        const float mid = peak(out, kSampleRate * 99 / 1000, kSampleRate * 101 / 1000);
        EXPECT_NEAR(mid, std::pow(0.5f, curve), 0.02f);
    }
}

TEST(Synthesize, PunchStartsSustainLouder) {
    // Volume 0.4 with punch 1 starts at 0.4 * 2 = 0.8, which stays under full scale, so limiting
    // cannot hide the extra level.
    const TestSound s{"p", {{"wave", 2}, {"freq", 1000}, {"volume", 0.4f}, {"punch", 1},
                            {"sustain", 0.2f}, {"decay", 0}}};
    const std::vector<float> out = render(s);
    EXPECT_GT(peak(out, 0, kSampleRate / 50), 0.7f);                   // about twice the volume
    EXPECT_LT(peak(out, kSampleRate * 18 / 100, kSampleRate / 5), 0.5f);  // back near the volume
}

TEST(Synthesize, StartsAndEndsWithoutAClick) {
    // A square with no attack or decay would jump straight to full scale and back.
    // 437 Hz leaves the last sample mid-cycle rather than on an edge.
    const TestSound s{"c", {{"wave", 0}, {"freq", 437}, {"volume", 1}, {"sustain", 0.1f}, {"decay", 0}}};
    const std::vector<float> out = render(s);
    ASSERT_GT(out.size(), 100u);
    EXPECT_LT(std::fabs(out.front()), 0.05f);
    EXPECT_LT(std::fabs(out.back()), 0.05f);
    EXPECT_GT(peak(out), 0.9f);
}

TEST(Synthesize, PitchFollowsFrequencySlideAndArpeggio) {
    struct Window {
        double from, to, hz;
    };
    struct Case {
        std::string what;
        TestSound sound;
        std::vector<Window> windows;
    };
    // The glide covers two octaves in 1 s, so its pitch is 500 * 4^t, about 1000 Hz at 0.5 s. A
    // slide counts octaves per second: 500 * 2^0.5 is 707, and 2000 * 2^(-2 * 0.5) is 1000. The
    // arpeggio multiplies by 1.5 every 0.2 s, from 400 to 600 to 900, and then holds; its last
    // window lies past 0.6 s, where a third step would have given 1350.
    const Case cases[] = {
        {"steady", {"s", {{"wave", 2}, {"freq", 1000}, {"sustain", 0.5f}, {"decay", 0}}},
         {{0.1, 0.4, 1000}}},
        {"glide to freq_end",
         {"g", {{"wave", 2}, {"freq", 500}, {"freq_end", 2000}, {"sustain", 1}, {"decay", 0}}},
         {{0.02, 0.12, 552}, {0.45, 0.55, 1001}, {0.9, 1.0, 1868}}},
        {"slide in octaves",
         {"o", {{"wave", 2}, {"freq", 500}, {"slide", 1}, {"sustain", 1}, {"decay", 0}}},
         {{0.45, 0.55, 707}}},
        {"falling slide",
         {"f", {{"wave", 2}, {"freq", 2000}, {"slide", -2}, {"sustain", 1}, {"decay", 0}}},
         {{0.45, 0.55, 1000}}},
        {"arpeggio stops after its steps",
         {"a", {{"wave", 2}, {"freq", 400}, {"arp_mult", 1.5f}, {"arp_time", 0.2f},
                {"arp_steps", 2}, {"sustain", 0.8f}, {"decay", 0}}},
         {{0.05, 0.15, 400}, {0.25, 0.35, 600}, {0.65, 0.75, 900}}},
        {"square", {"q", {{"wave", 0}, {"freq", 700}, {"sustain", 0.5f}, {"decay", 0}}},
         {{0.1, 0.4, 700}}},
        {"saw", {"w", {{"wave", 1}, {"freq", 700}, {"sustain", 0.5f}, {"decay", 0}}},
         {{0.1, 0.4, 700}}},
        {"triangle", {"t", {{"wave", 4}, {"freq", 700}, {"sustain", 0.5f}, {"decay", 0}}},
         {{0.1, 0.4, 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> out = render(c.sound);
        for (const Window& w : c.windows) {
            // One cycle more or less in a 0.1 s window shifts the result by 10 Hz, which is 2.5 %
            // at 400 Hz and so within the 3 % allowed.
            EXPECT_NEAR(measured_hz(out, kSampleRate, w.from, w.to), w.hz, w.hz * 0.03)
                << "window " << w.from << ".." << w.to;
        }
    }
}

TEST(Synthesize, VibratoWobblesThePitch) {
    const TestSound plain{"p", {{"wave", 2}, {"freq", 1000}, {"sustain", 1}, {"decay", 0}}};
    const TestSound wobbly{"w", {{"wave", 2}, {"freq", 1000}, {"sustain", 1}, {"decay", 0},
                                 {"vibrato_depth", 0.2f}, {"vibrato_rate", 2}}};
    const std::vector<float> a = render(plain), b = render(wobbly);
    // At 2 Hz the pitch is highest around 0.125 s and lowest around 0.375 s.
    EXPECT_NEAR(measured_hz(a, kSampleRate, 0.1, 0.15), 1000, 30);
    // Each crossing in 0.05 s counts for 20 Hz, so passing takes at least 58 of them here and at
    // most 42 in the low window, against about 50 for the steady tone.
    EXPECT_GT(measured_hz(b, kSampleRate, 0.1, 0.15), 1150);
    EXPECT_LT(measured_hz(b, kSampleRate, 0.35, 0.4), 850);
}

// Mean squared step between neighbouring samples relative to the signal's power: near 2 for
// white noise, near 0 for something smooth.
double roughness(const std::vector<float>& s) {
    double step = 0, power = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        step += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        power += double(s[i]) * s[i];
    }
    // Dividing by the power takes the volume out: samples alternating between 0.5 and -0.5 give 1
    // / 0.25 = 4, and so does the same pattern at another level. Silence has no power to divide by
    // and returns 0.
    return power > 0 ? step / power : 0;
}

double rms(const std::vector<float>& s) {
    double power = 0;
    for (float x : s) power += double(x) * x;
    return s.empty() ? 0 : std::sqrt(power / s.size());
}

TEST(Synthesize, FiltersRemoveHighsOrLows) {
    const TestSound noise{"n", {{"wave", 3}, {"freq", 20000}, {"volume", 1}}};
    const TestSound dull{"d", {{"wave", 3}, {"freq", 20000}, {"volume", 1}, {"lowpass", 500}}};
    const TestSound low_tone{"t", {{"wave", 2}, {"freq", 100}, {"volume", 1}}};
    const TestSound cut_tone{"c", {{"wave", 2}, {"freq", 100}, {"volume", 1}, {"highpass", 3000}}};
    const TestSound sweep{"s", {{"wave", 3}, {"freq", 20000}, {"volume", 1}, {"lowpass", 200},
                                {"lowpass_end", 12000}, {"sustain", 1}, {"decay", 0}}};

    const double raw = roughness(render(noise));
    EXPECT_GT(raw, 1.0);
    EXPECT_LT(roughness(render(dull)), raw * 0.05);
    EXPECT_LT(rms(render(cut_tone)), rms(render(low_tone)) * 0.1);

    // An opening low-pass lets more of the noise's fine grain through at the end.
    const std::vector<float> swept = render(sweep);
    const std::size_t tenth = swept.size() / 10;
    const std::vector<float> head(swept.begin(), swept.begin() + tenth);
    // Covers 80 % to 90 % of the sound and leaves out its last tenth, so the way the sound ends
    // does not weigh on the comparison.
    const std::vector<float> tail(swept.end() - 2 * tenth, swept.end() - tenth);
    EXPECT_GT(roughness(tail), roughness(head) * 10);
}

TEST(Synthesize, UnknownKeysAreIgnoredAndTheLastRepeatWins) {
    const TestSound plain{"p", {{"wave", 1}, {"freq", 1000}}};
    // Keys are matched by exact case: "Freq" is unknown, so its 50 does not replace the 1000.
    const TestSound extra{"x", {{"wave", 1}, {"colour", 7}, {"freq", 1000}, {"Freq", 50}}};
    const TestSound repeated{"r", {{"wave", 1}, {"freq", 300}, {"freq", 1000}}};
    EXPECT_EQ(render(plain), render(extra));
    EXPECT_EQ(render(plain), render(repeated));
}

TEST(Synthesize, BadValuesNeverBreakTheOutput) {
    const char* keys[] = {"wave",     "duty",      "freq",      "slide",   "freq_end",
                          "vibrato_depth", "vibrato_rate", "arp_mult", "arp_time", "arp_steps",
                          "attack",   "sustain",   "decay",     "curve",   "punch",
                          "volume",   "noise_mix", "lowpass",   "lowpass_end", "highpass"};
    // 1e30 is beyond the range of a 64-bit integer, so converting it without limiting it first
    // would be undefined behaviour.
    const float values[] = {kNaN, kInf, -kInf, -1.0f, -1e30f, 1e30f, 0.0f, 1e-30f};
    const std::size_t longest = static_cast<std::size_t>(kMaxSoundSeconds * kSampleRate);
    for (const char* key : keys) {
        for (float value : values) {
            SCOPED_TRACE(std::string(key) + " = " + std::to_string(value));
            // Every other key is set to something ordinary so each bad value meets live code.
            TestSound s{"b", {{"wave", 0},         {"freq", 800},       {"slide", 2},
                              {"vibrato_depth", 0.1f}, {"arp_mult", 1.5f}, {"arp_time", 0.05f},
                              {"attack", 0.01f},   {"punch", 0.5f},     {"noise_mix", 0.2f},
                              {"lowpass", 3000},   {"lowpass_end", 500}, {"highpass", 100}}};
            // The last repeat of a key wins, so appending replaces an ordinary value set above.
            s.params.push_back({key, value});
            const std::vector<float> out = render(s);
            ASSERT_LE(out.size(), longest);
            for (float x : out) {
                ASSERT_TRUE(std::isfinite(x));
                ASSERT_LE(std::fabs(x), 1.0f);
            }
        }
    }
}

TEST(Synthesize, NotANumberTakesTheDefault) {
    const TestSound none{"n", {}};
    const TestSound nan_all{"a", {{"attack", kNaN}, {"sustain", kNaN}, {"decay", kNaN},
                                  {"freq", kNaN}, {"volume", kNaN}, {"wave", kNaN}}};
    const std::vector<float> reference = render(none);
    EXPECT_EQ(reference.size(), static_cast<std::size_t>(0.25 * kSampleRate));
    // Vector equality fails on a NaN sample, as NaN never equals itself, so this also shows that
    // none got through.
    EXPECT_EQ(render(nan_all), reference);
}

TEST(Synthesize, HugeTimesAreCappedAndOddRatesAreSafe) {
    const TestSound forever{"f", {{"attack", 1e30f}, {"sustain", kInf}, {"decay", 1e9f}}};
    EXPECT_EQ(render(forever).size(), static_cast<std::size_t>(kMaxSoundSeconds * kSampleRate));

    const TestSound s{"s", {{"freq", 20000}, {"sustain", 0.2f}}};
    for (int rate : {0, -48000, 1, 44100, INT_MAX}) {
        SCOPED_TRACE(rate);
        const std::vector<float> out = synthesize(s.def(), rate);
        // INT_MAX taken literally would ask for over 400 million samples for the 0.2 s sustain
        // alone.
        EXPECT_LE(out.size(), static_cast<std::size_t>(kMaxSoundSeconds * 192000));
        // The sound lasts under half a second, so a literal rate of 1 would round to no samples;
        // getting some means that such low rates are not taken at face value.
        EXPECT_FALSE(out.empty());
        for (float x : out) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f);
    }
}

TEST(Synthesize, MissingOrNegativeParameterListsActLikeNone) {
    const assets::SoundDef empty{"e", nullptr, 0};
    const assets::SoundDef null_with_count{"n", nullptr, 5};
    const TestSound one{"o", {{"freq", 900}}};
    // Borrows the storage of one, which must outlive it. The pointer is good, so only the count
    // tells the renderer to leave the 900 Hz entry unread.
    const assets::SoundDef negative_count{"m", one.params.data(), -3};
    const std::vector<float> reference = synthesize(empty);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(synthesize(null_with_count), reference);
    EXPECT_EQ(synthesize(negative_count), reference);
}

// Made a piece at a time, an effect is bit for bit what one render gives, whatever the pieces:
// every state the render carries (phase, held noise, the noise generator, the filters, the
// sweeps and the envelope) goes on across them.
TEST(Synthesizer, PiecesOfAnySizeGiveTheWholeRender) {
    const TestSound sounds[] = {
        {"noise_sweep", {{"wave", 3}, {"freq", 2000}, {"lowpass", 4000}, {"lowpass_end", 300},
                         {"sustain", 0.1f}, {"decay", 0.2f}, {"curve", 2}}},
        {"busy_square", {{"wave", 0}, {"duty", 0.3f}, {"freq", 300}, {"freq_end", 900}, {"noise_mix", 0.3f},
                         {"highpass", 200}, {"vibrato_depth", 0.1f}, {"arp_mult", 1.5f}, {"arp_time", 0.05f},
                         {"arp_steps", 3}, {"attack", 0.02f}, {"punch", 0.5f}, {"sustain", 0.1f}}},
        {"saw_slide", {{"wave", 1}, {"freq", 1200}, {"slide", -3}, {"sustain", 0.05f}, {"decay", 0.1f}}},
    };
    for (const TestSound& s : sounds) {
        SCOPED_TRACE(s.name);
        const std::vector<float> whole = render(s);
        ASSERT_FALSE(whole.empty());
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{512}, std::size_t{800},
                                        std::size_t{4093}}) {
            SCOPED_TRACE(piece);
            Synthesizer synth(s.def());
            ASSERT_EQ(synth.length(), whole.size());
            std::vector<float> out;
            // asked is a running total, not the size of a piece: with pieces of 512 the targets
            // are 512, 1024, 1536 and so on, and the last one is cut to the sound's length.
            for (std::size_t asked = piece; synth.made() < synth.length(); asked += piece) {
                synth.make_until(out, asked);
                ASSERT_EQ(synth.made(), std::min(asked, whole.size()));
                ASSERT_EQ(out.size(), synth.made());
                synth.make_until(out, asked / 2);  // what is made is never made again
                ASSERT_EQ(out.size(), synth.made());
            }
            synth.make_until(out, whole.size() + 100);  // nothing past the end
            ASSERT_EQ(out.size(), whole.size());
            // Compares bytes because == would treat 0.0 and -0.0 as equal.
            EXPECT_EQ(std::memcmp(out.data(), whole.data(), whole.size() * sizeof(float)), 0);
        }
    }
}

}  // namespace
}  // namespace orb::audio
