// A small sfxr-style synthesizer and a voice mixer.
//
// Each effect is a list of key = value pairs (assets/sounds/<name>.snd). Keys, defaults and
// the ranges values are clamped to (a NaN takes the default; unknown keys are ignored; when a
// key appears twice the last one wins):
//
//   wave           0      0 square, 1 saw, 2 sine, 3 noise, 4 triangle (rounded, 0..4)
//   duty           0.5    square high fraction of the period, 0.05..0.95
//   freq           440    start frequency in Hz, 20..20000 (kept under 0.45 x sample rate)
//   slide          0      glide in octaves per second, -40..40 (negative falls)
//   freq_end       0      when > 0, glide from freq to this Hz over the whole sound instead
//                         of using slide, 0..20000
//   vibrato_depth  0      pitch wobble as a fraction of the frequency, 0..0.5
//   vibrato_rate   6      wobbles per second, 0..60
//   arp_mult       1      pitch multiplier applied every arp_time seconds, 0.1..10
//   arp_time       0      seconds between arpeggio steps, 0 = no arpeggio, 0..3
//   arp_steps      1      how many times arp_mult applies (rounded), 0..16
//   attack         0      seconds rising from silence to full, 0..3
//   sustain        0.1    seconds at full level, 0..3
//   decay          0.15   seconds falling to silence, 0..3
//   curve          1      decay shape: level = (1 - x)^curve, 1 linear, 2+ faster drop, 0.25..4
//   punch          0      extra level at the start of sustain fading to full, 0..1
//   volume         0.5    overall gain, 0..1
//   noise_mix      0      share of white noise mixed into the wave, 0..1
//   lowpass        0      low-pass cutoff in Hz, 0 = off, 0..24000 (12 dB/octave)
//   lowpass_end    0      when > 0 (and lowpass is on), the cutoff sweeps to this Hz, 0..24000
//   highpass       0      high-pass cutoff in Hz, 0 = off, 0..24000 (6 dB/octave)
//
// The length is attack + sustain + decay, capped at kMaxSoundSeconds. The first millisecond
// fades in and the last 4 ms fade out so no effect starts or stops with a click. Noise comes
// from a fixed-seed generator local to each call, so a parameter set always renders the same
// samples.
#include "platform/audio/audio.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/assets/misses.hpp"

namespace orb::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr double kFadeInSeconds = 0.001;
constexpr double kFadeOutSeconds = 0.004;
constexpr double kMinFreq = 20.0;
constexpr double kMaxFreq = 20000.0;
constexpr int kNoiseStepsPerPeriod = 32;  // pitched noise: a new random level 32 times a period
// Below the knee the mix is passed through untouched, so a single effect plays exactly as
// synthesized; above it, peaks bend smoothly towards full scale instead of wrapping.
constexpr float kClipKnee = 0.8f;

// xorshift32 with a fixed seed: deterministic and independent of any other generator.
class Noise {
public:
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_ = 0x6D2B79F5u;
};

class Params {
public:
    explicit Params(const assets::SoundDef& def)
        : params_(def.params), count_(def.params ? std::max(def.param_count, 0) : 0) {}

    double get(std::string_view key, double fallback, double lo, double hi) const {
        const float* found = nullptr;
        for (int i = 0; i < count_; ++i) {
            if (params_[i].key == key) found = &params_[i].value;
        }
        if (!found || std::isnan(*found)) return fallback;
        return std::clamp(static_cast<double>(*found), lo, hi);
    }

private:
    const assets::SoundParam* params_;
    int count_;
};

// One-pole low-pass coefficient for a cutoff in Hz.
double pole(double cutoff, int rate) {
    return 1.0 - std::exp(-2.0 * kPi * std::min(cutoff, rate * 0.5) / rate);
}

// PolyBLEP correction around a step of the phase (0..1) for a phase increment of dt: rounds
// off square and saw edges so high notes do not fold back into harsh inharmonic tones.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

float soft_clip(float x) {
    const float mag = std::fabs(x);
    if (mag <= kClipKnee) return x;
    const float room = 1.0f - kClipKnee;
    const float bent = kClipKnee + room * std::tanh((mag - kClipKnee) / room);
    return std::copysign(bent, x);
}

std::int16_t to_pcm(float x) {
    const float y = std::clamp(soft_clip(x), -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(y * 32767.0f));
}

}  // namespace

std::vector<float> synthesize(const assets::SoundDef& def, int sample_rate) {
    const Params p(def);
    const int rate = std::clamp(sample_rate, kMinRate, kMaxRate);
    const double top_freq = std::min(kMaxFreq, rate * 0.45);

    const int wave = static_cast<int>(std::lround(p.get("wave", 0, 0, 4)));
    const double duty = p.get("duty", 0.5, 0.05, 0.95);
    const double freq = std::min(p.get("freq", 440, kMinFreq, kMaxFreq), top_freq);
    double slide = p.get("slide", 0, -40, 40);
    const double freq_end = p.get("freq_end", 0, 0, kMaxFreq);
    const double vib_depth = p.get("vibrato_depth", 0, 0, 0.5);
    const double vib_rate = p.get("vibrato_rate", 6, 0, 60);
    const double arp_mult = p.get("arp_mult", 1, 0.1, 10);
    const double arp_time = p.get("arp_time", 0, 0, kMaxSoundSeconds);
    const int arp_steps = static_cast<int>(std::lround(p.get("arp_steps", 1, 0, 16)));
    const double attack = p.get("attack", 0, 0, kMaxSoundSeconds);
    const double sustain = p.get("sustain", 0.1, 0, kMaxSoundSeconds);
    const double decay = p.get("decay", 0.15, 0, kMaxSoundSeconds);
    const double curve = p.get("curve", 1, 0.25, 4);
    const double punch = p.get("punch", 0, 0, 1);
    const double volume = p.get("volume", 0.5, 0, 1);
    const double noise_mix = p.get("noise_mix", 0, 0, 1);
    const double lowpass = p.get("lowpass", 0, 0, 24000);
    const double lowpass_end = p.get("lowpass_end", 0, 0, 24000);
    const double highpass = p.get("highpass", 0, 0, 24000);

    const double seconds = std::min(attack + sustain + decay, kMaxSoundSeconds);
    const auto length = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<float> out(length);
    if (length == 0) return out;

    if (freq_end > 0) {
        slide = std::log2(std::clamp(freq_end, kMinFreq, top_freq) / freq) / seconds;
    }
    const bool lp_on = lowpass > 0;
    const double lp_from = std::max(lowpass, kMinFreq);
    const double lp_to = lowpass_end > 0 ? std::max(lowpass_end, kMinFreq) : lp_from;
    const double hp_pole = highpass > 0 ? pole(highpass, rate) : 0.0;

    const auto fade_in = std::max<std::size_t>(1, std::lround(kFadeInSeconds * rate));
    const auto fade_out = std::max<std::size_t>(1, std::lround(kFadeOutSeconds * rate));

    Noise noise;
    double phase = 0;
    int noise_step = -1;
    float held_noise = 0;
    double lp1 = 0, lp2 = 0, hp_state = 0;

    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;

        double f = freq * std::exp2(slide * t);
        if (arp_time > 0) {
            const double steps = std::min<double>(arp_steps, std::floor(t / arp_time));
            f *= std::pow(arp_mult, steps);
        }
        f = std::clamp(f, kMinFreq, top_freq);
        if (vib_depth > 0) f *= 1.0 + vib_depth * std::sin(2.0 * kPi * vib_rate * t);
        f = std::clamp(f, 1.0, top_freq);

        const double dt = f / rate;
        phase += dt;
        if (phase >= 1.0) phase -= std::floor(phase);

        double s = 0;
        switch (wave) {
            case 0: {
                const double fall = phase + 1.0 - duty;
                s = (phase < duty ? 1.0 : -1.0) + blep(phase, dt) -
                    blep(fall >= 1.0 ? fall - 1.0 : fall, dt);
                break;
            }
            case 1: s = 1.0 - 2.0 * phase + blep(phase, dt); break;
            case 2: s = std::sin(2.0 * kPi * phase); break;
            case 3: {
                const int step = static_cast<int>(phase * kNoiseStepsPerPeriod);
                if (step != noise_step) {
                    noise_step = step;
                    held_noise = noise.next();
                }
                s = held_noise;
                break;
            }
            default: s = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
        }
        if (noise_mix > 0) s = (1.0 - noise_mix) * s + noise_mix * noise.next();

        if (lp_on) {
            const double cutoff = lp_from * std::pow(lp_to / lp_from, t / seconds);
            const double a = pole(cutoff, rate);
            lp1 += a * (s - lp1);
            lp2 += a * (lp1 - lp2);
            s = lp2;
        }
        if (highpass > 0) {
            hp_state += hp_pole * (s - hp_state);
            s -= hp_state;
        }

        double env;
        if (t < attack) {
            env = t / attack;
        } else if (t < attack + sustain) {
            env = 1.0 + punch * (1.0 - (t - attack) / sustain);
        } else if (decay > 0) {
            const double x = std::clamp((t - attack - sustain) / decay, 0.0, 1.0);
            env = std::pow(1.0 - x, curve);
        } else {
            env = 0;
        }
        if (i < fade_in) env *= static_cast<double>(i) / static_cast<double>(fade_in);
        if (length - i <= fade_out) {
            env *= static_cast<double>(length - i) / static_cast<double>(fade_out + 1);
        }

        const double v = s * env * volume;
        out[i] = std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
    }
    return out;
}

Mixer::Mixer(int sample_rate) : Mixer(assets::all_sounds(), sample_rate) {}

Mixer::Mixer(std::span<const assets::SoundDef> defs, int sample_rate)
    : rate_(std::clamp(sample_rate, kMinRate, kMaxRate)) {
    clips_.reserve(defs.size());
    for (const assets::SoundDef& def : defs) {
        clips_.push_back({std::string(def.name), synthesize(def, rate_)});
    }
    voices_.reserve(kMaxVoices);
}

void Mixer::play(std::string_view name) {
    const auto it = std::find_if(clips_.begin(), clips_.end(),
                                 [&](const Clip& c) { return c.name == name; });
    if (it == clips_.end()) assets::note_miss("sound", name);
    if (it == clips_.end() || it->samples.empty()) return;
    if (voices_.size() >= static_cast<std::size_t>(kMaxVoices)) voices_.erase(voices_.begin());
    voices_.push_back({static_cast<std::size_t>(it - clips_.begin()), 0});
}

void Mixer::mix(std::vector<std::int16_t>& out, int count) {
    if (count <= 0) return;
    out.reserve(out.size() + static_cast<std::size_t>(count));
    // Work in fixed blocks so a large request never needs a large float buffer.
    std::array<float, 512> block;
    auto left = static_cast<std::size_t>(count);
    while (left > 0) {
        const std::size_t n = std::min(left, block.size());
        std::fill_n(block.begin(), n, 0.0f);
        for (Voice& v : voices_) {
            const std::vector<float>& s = clips_[v.clip].samples;
            const std::size_t take = std::min(n, s.size() - v.pos);
            for (std::size_t i = 0; i < take; ++i) block[i] += s[v.pos + i];
            v.pos += take;
        }
        for (std::size_t i = 0; i < n; ++i) out.push_back(to_pcm(block[i]));
        left -= n;
    }
    std::erase_if(voices_, [&](const Voice& v) { return v.pos >= clips_[v.clip].samples.size(); });
}

int Mixer::active_voices() const { return static_cast<int>(voices_.size()); }

}  // namespace orb::audio
