/*
 * Produces the synthesiser's random numbers, the coefficients of its envelopes and filters, and
 * the effects that run over whole buffers. The per-sample steps of Adsr and Svf are inline in the
 * header and rely on the coefficients worked out here. Reverb and the ping-pong delay add to their
 * output buffers, while removeDc and limit rewrite theirs in place. Reverb keeps its delay lines
 * between calls; the delay, removeDc and limit keep nothing, so each needs the whole signal in one
 * call.
 */
#include "synth/Dsp.h"

#include <algorithm>
#include <deque>

namespace kv::synth {

// A state of zero would stay zero through every shift and xor, so seed 0 is swapped for a fixed
// non-zero constant.
Rng::Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

uint64_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so the result
// never reaches 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

float Rng::bipolar() { return static_cast<float>(uniform() * 2.0 - 1.0); }

// Each part has its own multiplier, so swapping two parts changes the seed, and the offsets on b
// and c keep zero parts contributing.
uint64_t mixSeed(uint64_t a, uint64_t b, uint64_t c) {
    // splitmix64 finaliser over the three parts
    uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull ^ (c + 1) * 0x94D049BB133111EBull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

namespace {
// Coefficient of a one-pole approach that covers 99% of the way in `seconds`.
float approachCoef(double seconds, double rate) {
    // A coefficient of 0 lands on the target in one sample and avoids dividing by zero.
    if (seconds <= 0) return 0.0f;
    // e^-4.6 is about 0.01, so after seconds * rate multiplications 1% of the distance is left.
    return static_cast<float>(std::exp(-4.6 / (seconds * rate)));
}
}  // namespace

Adsr::Adsr(const AdsrSettings& settings, double rate)
    : settings_(settings),
      attackStep_(settings.attack > 0 ? static_cast<float>(1.0 / (settings.attack * rate)) : 1.0f),
      decayCoef_(approachCoef(settings.decay, rate)),
      releaseCoef_(approachCoef(settings.release, rate)) {}

void Adsr::gateOff() { stage_ = Stage::Release; }

// Needs gateOff first: a note that has decayed to a sustain of 0 is still not done while its gate
// is on.
bool Adsr::done() const { return stage_ == Stage::Release && level_ < 1e-4f; }

void Svf::set(double cutoff, double q, double rate) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 45% of it, 19845 Hz at 44100.
    const double fc = std::clamp(cutoff, 10.0, rate * 0.45);
    const double g = std::tan(std::numbers::pi * fc / rate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    a1_ = static_cast<float>(a1);
    a2_ = static_cast<float>(g * a1);
    a3_ = static_cast<float>(g * g * a1);
    k_ = static_cast<float>(k);
}

Reverb::Reverb(double rate, double size, double damp)
    : feedback_(static_cast<float>(0.7 + 0.28 * std::clamp(size, 0.0, 1.0))),
      damp_(static_cast<float>(std::clamp(damp, 0.0, 1.0) * 0.4)) {
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kAllPasses[] = {556, 441, 341, 225};
    static constexpr int kSpread = 23;
    // The lengths are samples at 44.1 kHz; at 48 kHz 1116 becomes 1214. The right channel's lines
    // are 23 longer before scaling, so the two sides differ for the same input.
    const double scale = rate / 44100.0;
    for (int ch = 0; ch < 2; ++ch) {
        for (int len : kCombs)
            combs_[ch].push_back({std::vector<float>(static_cast<size_t>((len + ch * kSpread) * scale), 0.0f)});
        for (int len : kAllPasses)
            allPasses_[ch].push_back({std::vector<float>(static_cast<size_t>((len + ch * kSpread) * scale), 0.0f)});
    }
}

void Reverb::process(const std::vector<float>& in, std::vector<float>& outLeft, std::vector<float>& outRight) {
    std::vector<float>* outs[2] = {&outLeft, &outRight};
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<float>& out = *outs[ch];
        for (size_t i = 0; i < in.size(); ++i) {
            const float x = in[i] * 0.015f;
            float sum = 0.0f;
            for (Comb& c : combs_[ch]) {
                const float y = c.buffer[c.pos];
                // A one-pole low-pass inside the loop: higher damp_ makes each trip round the comb
                // duller.
                c.store = y * (1.0f - damp_) + c.store * damp_;
                c.buffer[c.pos] = x + c.store * feedback_;
                if (++c.pos == c.buffer.size()) c.pos = 0;
                sum += y;
            }
            for (AllPass& a : allPasses_[ch]) {
                const float b = a.buffer[a.pos];
                a.buffer[a.pos] = sum + b * 0.5f;
                if (++a.pos == a.buffer.size()) a.pos = 0;
                sum = b - sum;
            }
            out[i] += sum;
        }
    }
}

void pingPongDelay(const std::vector<float>& inLeft, const std::vector<float>& inRight, size_t delaySamples,
                   float feedback, std::vector<float>& outLeft, std::vector<float>& outRight) {
    if (delaySamples == 0) return;
    std::vector<float> lineL(delaySamples, 0.0f), lineR(delaySamples, 0.0f);
    float toneL = 0.0f, toneR = 0.0f;
    size_t pos = 0;
    for (size_t i = 0; i < inLeft.size(); ++i) {
        // Read before this slot is overwritten, so it holds what was stored delaySamples ago.
        const float echoL = lineL[pos];
        const float echoR = lineR[pos];
        outLeft[i] += echoL;
        outRight[i] += echoR;
        // each repeat crosses sides and loses some top end
        toneL += 0.35f * (echoR - toneL);
        toneR += 0.35f * (echoL - toneR);
        // The input enters the left line only, as mono. The first echo is therefore on the left,
        // the second on the right, and so on in turn.
        lineL[pos] = 0.5f * (inLeft[i] + inRight[i]) + toneL * feedback;
        lineR[pos] = toneR * feedback;
        if (++pos == delaySamples) pos = 0;
    }
}

void removeDc(std::vector<float>& samples, double rate, bool loop, double cutoff) {
    const size_t n = samples.size();
    if (n == 0) return;
    const double r = std::exp(-2.0 * 3.14159265358979 * cutoff / rate);
    double previousIn = 0, previousOut = 0;
    auto pass = [&](bool write) {
        for (size_t k = 0; k < n; ++k) {
            const double x = samples[k];
            const double y = x - previousIn + r * previousOut;
            previousIn = x;
            previousOut = y;
            if (write) samples[k] = static_cast<float>(y);
        }
    };
    if (loop) pass(false);  // settle on the loop's own end before its start
    pass(true);
}

void limit(std::vector<float>& left, std::vector<float>& right, float ceiling, size_t lookahead, double releaseSamples) {
    const size_t n = left.size();
    if (n == 0) return;
    const size_t window = std::max<size_t>(lookahead, 1);
    std::vector<float> need(n);
    for (size_t i = 0; i < n; ++i) {
        const float peak = std::max(std::abs(left[i]), std::abs(right[i]));
        need[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // trailing minimum over the window, then a leading average over the window: every gain that
    // reaches a sample is an average of values no larger than what that sample needs
    std::vector<float> minimum(n);
    // Holds indices whose needs rise from front to back, so the front is the window's minimum. One
    // index enters per step, so at most one expires per step.
    std::deque<size_t> candidates;
    for (size_t k = 0; k < n; ++k) {
        while (!candidates.empty() && need[candidates.back()] >= need[k]) candidates.pop_back();
        candidates.push_back(k);
        if (candidates.front() + window <= k) candidates.pop_front();
        minimum[k] = need[candidates.front()];
    }
    const float recover = static_cast<float>(1.0 - std::exp(-4.6 / std::max(releaseSamples, 1.0)));
    double sum = 0.0;
    for (size_t k = 0; k < window && k < n; ++k) sum += minimum[k];
    float gain = 1.0f;
    for (size_t p = 0; p < n; ++p) {
        // Near the end fewer than window values remain, and the sum is divided by the number it
        // really holds.
        const size_t count = std::min(window, n - p);
        const float average = static_cast<float>(sum / static_cast<double>(count));
        const float target = std::min({1.0f, average, need[p]});
        // A falling target is taken at once, because the averaging has already smoothed it; a
        // rising one is approached by the recover fraction each sample.
        gain = std::min(target, gain + (target - gain) * recover);
        left[p] *= gain;
        right[p] *= gain;
        sum -= minimum[p];
        if (p + window < n) sum += minimum[p + window];
    }
}

}  // namespace kv::synth
