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
// from a fixed-seed generator of each render's own, so a parameter set always renders the same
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

// xorshift32 from a fixed seed: deterministic and independent of any other generator. It works
// on a state kept by its owner, so a render can stop and go on where it was.
constexpr std::uint32_t kNoiseSeed = 0x6D2B79F5u;

class Noise {
public:
    explicit Noise(std::uint32_t& state) : state_(state) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t& state_;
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

}  // namespace

std::int16_t to_pcm(float mixed) {
    const float y = std::clamp(soft_clip(mixed), -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(y * 32767.0f));
}

Synthesizer::Synthesizer(const assets::SoundDef& def, int sample_rate)
    : rate_(std::clamp(sample_rate, kMinRate, kMaxRate)), noise_state_(kNoiseSeed) {
    const Params p(def);
    top_freq_ = std::min(kMaxFreq, rate_ * 0.45);

    wave_ = static_cast<int>(std::lround(p.get("wave", 0, 0, 4)));
    duty_ = p.get("duty", 0.5, 0.05, 0.95);
    freq_ = std::min(p.get("freq", 440, kMinFreq, kMaxFreq), top_freq_);
    slide_ = p.get("slide", 0, -40, 40);
    const double freq_end = p.get("freq_end", 0, 0, kMaxFreq);
    vib_depth_ = p.get("vibrato_depth", 0, 0, 0.5);
    vib_rate_ = p.get("vibrato_rate", 6, 0, 60);
    arp_mult_ = p.get("arp_mult", 1, 0.1, 10);
    arp_time_ = p.get("arp_time", 0, 0, kMaxSoundSeconds);
    arp_steps_ = static_cast<int>(std::lround(p.get("arp_steps", 1, 0, 16)));
    attack_ = p.get("attack", 0, 0, kMaxSoundSeconds);
    sustain_ = p.get("sustain", 0.1, 0, kMaxSoundSeconds);
    decay_ = p.get("decay", 0.15, 0, kMaxSoundSeconds);
    curve_ = p.get("curve", 1, 0.25, 4);
    punch_ = p.get("punch", 0, 0, 1);
    volume_ = p.get("volume", 0.5, 0, 1);
    noise_mix_ = p.get("noise_mix", 0, 0, 1);
    const double lowpass = p.get("lowpass", 0, 0, 24000);
    const double lowpass_end = p.get("lowpass_end", 0, 0, 24000);
    highpass_ = p.get("highpass", 0, 0, 24000);

    seconds_ = std::min(attack_ + sustain_ + decay_, kMaxSoundSeconds);
    length_ = static_cast<std::size_t>(std::lround(seconds_ * rate_));

    if (freq_end > 0 && length_ > 0) {
        slide_ = std::log2(std::clamp(freq_end, kMinFreq, top_freq_) / freq_) / seconds_;
    }
    lp_on_ = lowpass > 0;
    lp_from_ = std::max(lowpass, kMinFreq);
    lp_to_ = lowpass_end > 0 ? std::max(lowpass_end, kMinFreq) : lp_from_;
    hp_pole_ = highpass_ > 0 ? pole(highpass_, rate_) : 0.0;

    fade_in_ = std::max<std::size_t>(1, std::lround(kFadeInSeconds * rate_));
    fade_out_ = std::max<std::size_t>(1, std::lround(kFadeOutSeconds * rate_));
}

void Synthesizer::make_until(std::vector<float>& out, std::size_t count) {
    const std::size_t end = std::min(count, length_);
    if (next_ >= end) return;
    const std::size_t length = length_;
    const int rate = rate_;
    Noise noise(noise_state_);
    for (std::size_t i = next_; i < end; ++i) {
        const double t = static_cast<double>(i) / rate;

        double f = freq_ * std::exp2(slide_ * t);
        if (arp_time_ > 0) {
            const double steps = std::min<double>(arp_steps_, std::floor(t / arp_time_));
            f *= std::pow(arp_mult_, steps);
        }
        f = std::clamp(f, kMinFreq, top_freq_);
        if (vib_depth_ > 0) f *= 1.0 + vib_depth_ * std::sin(2.0 * kPi * vib_rate_ * t);
        f = std::clamp(f, 1.0, top_freq_);

        const double dt = f / rate;
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= std::floor(phase_);

        double s = 0;
        switch (wave_) {
            case 0: {
                const double fall = phase_ + 1.0 - duty_;
                s = (phase_ < duty_ ? 1.0 : -1.0) + blep(phase_, dt) -
                    blep(fall >= 1.0 ? fall - 1.0 : fall, dt);
                break;
            }
            case 1: s = 1.0 - 2.0 * phase_ + blep(phase_, dt); break;
            case 2: s = std::sin(2.0 * kPi * phase_); break;
            case 3: {
                const int step = static_cast<int>(phase_ * kNoiseStepsPerPeriod);
                if (step != noise_step_) {
                    noise_step_ = step;
                    held_noise_ = noise.next();
                }
                s = held_noise_;
                break;
            }
            default: s = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_; break;
        }
        if (noise_mix_ > 0) s = (1.0 - noise_mix_) * s + noise_mix_ * noise.next();

        if (lp_on_) {
            const double cutoff = lp_from_ * std::pow(lp_to_ / lp_from_, t / seconds_);
            const double a = pole(cutoff, rate);
            lp1_ += a * (s - lp1_);
            lp2_ += a * (lp1_ - lp2_);
            s = lp2_;
        }
        if (highpass_ > 0) {
            hp_state_ += hp_pole_ * (s - hp_state_);
            s -= hp_state_;
        }

        double env;
        if (t < attack_) {
            env = t / attack_;
        } else if (t < attack_ + sustain_) {
            env = 1.0 + punch_ * (1.0 - (t - attack_) / sustain_);
        } else if (decay_ > 0) {
            const double x = std::clamp((t - attack_ - sustain_) / decay_, 0.0, 1.0);
            env = std::pow(1.0 - x, curve_);
        } else {
            env = 0;
        }
        if (i < fade_in_) env *= static_cast<double>(i) / static_cast<double>(fade_in_);
        if (length - i <= fade_out_) {
            env *= static_cast<double>(length - i) / static_cast<double>(fade_out_ + 1);
        }

        const double v = s * env * volume_;
        out.push_back(std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f);
    }
    next_ = end;
}

std::vector<float> synthesize(const assets::SoundDef& def, int sample_rate) {
    Synthesizer synth(def, sample_rate);
    std::vector<float> out;
    out.reserve(synth.length());
    synth.make_until(out, synth.length());
    return out;
}

Mixer::Mixer(int sample_rate) : Mixer(assets::all_sounds(), sample_rate) {}

Mixer::Mixer(std::span<const assets::SoundDef> defs, int sample_rate)
    : rate_(std::clamp(sample_rate, kMinRate, kMaxRate)) {
    clips_.reserve(defs.size());
    for (const assets::SoundDef& def : defs) {
        clips_.push_back({std::string(def.name), Synthesizer(def, rate_), {}});
    }
    voices_.reserve(kMaxVoices);
}

void Mixer::play(std::string_view name) {
    const auto it = std::find_if(clips_.begin(), clips_.end(),
                                 [&](const Clip& c) { return c.name == name; });
    if (it == clips_.end()) assets::note_miss("sound", name);
    if (it == clips_.end() || it->synth.length() == 0) return;
    // Room for the whole effect at once, so making it piece by piece never copies what is made.
    if (it->samples.capacity() == 0) it->samples.reserve(it->synth.length());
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
            Clip& c = clips_[v.clip];
            const std::size_t take = std::min(n, c.synth.length() - v.pos);
            c.synth.make_until(c.samples, v.pos + take);
            const float* s = c.samples.data() + v.pos;
            for (std::size_t i = 0; i < take; ++i) block[i] += s[i];
            v.pos += take;
        }
        for (std::size_t i = 0; i < n; ++i) out.push_back(to_pcm(block[i]));
        left -= n;
    }
    std::erase_if(voices_, [&](const Voice& v) { return v.pos >= clips_[v.clip].synth.length(); });
}

int Mixer::active_voices() const { return static_cast<int>(voices_.size()); }

std::size_t Mixer::synthesized(std::string_view name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return c.synth.made();
    return 0;
}

}  // namespace orb::audio
