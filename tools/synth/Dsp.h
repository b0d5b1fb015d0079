#pragma once
// Building blocks of the synthesiser: a seeded random source, envelopes, oscillators, filters, the
// reverb and delay of the send buses, and the bus limiter. Each block owns only its own state and
// runs at the sample rate handed to it; none reads a clock or a global.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace kv::synth {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift64*: the same seed gives the same numbers on every build.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    double uniform();  // [0, 1)
    float bipolar();   // [-1, 1)

private:
    uint64_t state_;
};

// Mixes several numbers into one well-spread seed.
uint64_t mixSeed(uint64_t a, uint64_t b, uint64_t c = 0);

// Attack, decay, sustain, release. Attack is linear, decay and release exponential; `decay` and
// `release` are the times to come within 1% of their target.
struct AdsrSettings {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;
};

class Adsr {
public:
    Adsr(const AdsrSettings& settings, double rate);
    float next() {  // one sample
        switch (stage_) {
            case Stage::Attack:
                level_ += attackStep_;
                if (level_ >= 1.0f) {
                    level_ = 1.0f;
                    stage_ = Stage::Decay;
                }
                break;
            case Stage::Decay: {
                const float s = static_cast<float>(settings_.sustain);
                level_ = s + (level_ - s) * decayCoef_;
                break;
            }
            case Stage::Release:
                level_ *= releaseCoef_;
                break;
        }
        return level_;
    }
    void gateOff();  // starts the release from the current level
    bool done() const;   // released below audibility
    float level() const { return level_; }

private:
    enum class Stage { Attack, Decay, Release };
    AdsrSettings settings_;
    Stage stage_ = Stage::Attack;
    float level_ = 0.0f;
    float attackStep_;
    float decayCoef_;
    float releaseCoef_;
};

enum class Wave { Sine, Triangle, Saw, Square, Noise };

// Smooths the step of a naive waveform at a phase wrap.
inline double polyBlep(double t, double dt) {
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

// One band-limited (polyBLEP) oscillator; phase in [0, 1), increment below 0.5.
struct Oscillator {
    double phase = 0.0;
    float next(Wave wave, double increment, float pulseWidth, Rng& noise) {
        double out = 0.0;
        switch (wave) {
            case Wave::Sine:
                out = std::sin(kTwoPi * phase);
                break;
            case Wave::Triangle:
                out = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Wave::Saw:
                out = 2.0 * phase - 1.0 - polyBlep(phase, increment);
                break;
            case Wave::Square: {
                out = phase < pulseWidth ? 1.0 : -1.0;
                out += polyBlep(phase, increment);
                double shifted = phase + 1.0 - pulseWidth;
                if (shifted >= 1.0) shifted -= 1.0;
                out -= polyBlep(shifted, increment);
                break;
            }
            case Wave::Noise:
                out = noise.bipolar();
                break;
        }
        phase += increment;
        if (phase >= 1.0) phase -= 1.0;
        return static_cast<float>(out);
    }
};

// A soft clipper close to tanh, cheaper and the same on every libm.
inline float softClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

enum class FilterType { None, LowPass, HighPass, BandPass };

// Zero-delay-feedback state-variable filter; coefficients are set at control rate.
class Svf {
public:
    void set(double cutoff, double q, double rate);
    float process(float in, FilterType type) {
        const float v3 = in - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        switch (type) {
            case FilterType::LowPass:
                return v2;
            case FilterType::HighPass:
                return in - k_ * v1 - v2;
            case FilterType::BandPass:
                return v1;
            case FilterType::None:
                break;
        }
        return in;
    }

private:
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    float ic1_ = 0, ic2_ = 0;
};

// Stereo reverb after the classic comb and all-pass network (Schroeder, as tuned for 44.1 kHz).
class Reverb {
public:
    Reverb(double rate, double size, double damp);
    void process(const std::vector<float>& in, std::vector<float>& outLeft, std::vector<float>& outRight);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t pos = 0;
    };
    std::vector<Comb> combs_[2];
    std::vector<AllPass> allPasses_[2];
    float feedback_;
    float damp_;
};

// Ping-pong delay with a darkening feedback path; adds its echoes to the outputs.
void pingPongDelay(const std::vector<float>& inLeft, const std::vector<float>& inRight, size_t delaySamples,
                   float feedback, std::vector<float>& outLeft, std::vector<float>& outRight);

// A high-pass at `cutoff` Hz that takes out the DC an asymmetric sound (a kick's first swing, a
// saturated bass) leaves. A loop is filtered as it will be heard, around and around, so its seam
// stays smooth.
void removeDc(std::vector<float>& samples, double rate, bool loop, double cutoff = 20.0);

// Look-ahead peak limiter: no sample leaves above `ceiling` (linear). The gain falls smoothly over
// `lookahead` samples before a peak and recovers over `release` seconds.
void limit(std::vector<float>& left, std::vector<float>& right, float ceiling, size_t lookahead, double releaseSamples);

inline double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double gainToDb(double gain) { return gain > 0 ? 20.0 * std::log10(gain) : -300.0; }

}  // namespace kv::synth
