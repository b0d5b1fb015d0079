/*
 * Renders single notes by adding their samples into a shared stereo buffer, so overlapping notes
 * sum. renderNote picks the routine for the instrument's settings; each routine works out its
 * sample range with spanOf, runs its oscillators or noise through envelopes and filters, and
 * returns one past the last sample it covered. The caller uses that value to know how much of the
 * buffer is in use. Randomness comes from a generator seeded per note, so a note with the same
 * inputs sounds the same again.
 */
#include "synth/Voices.h"

#include <algorithm>
#include <cmath>

namespace kv::synth {

namespace {

// Pitch and cutoff need costly powers and sines, so they are refreshed about every 0.7 ms at 44100
// Hz instead of at each sample.
constexpr int kControlBlock = 32;  // samples between updates of pitch and filter

struct Span {
    size_t begin = 0;
    size_t end = 0;  // one past the last sample the buffer can take
};

// Both ends are clamped to the buffer and the end is at least the start, so a note beyond the
// buffer gives an empty range and the render loops do nothing. A note at 1 s lasting 0.5 s at
// 44100 Hz covers 44100 up to 66150.
Span spanOf(const NoteEvent& note, double seconds, int rate, const StereoBuffer& out) {
    const int64_t frames = static_cast<int64_t>(out.frames());
    const int64_t start = std::clamp<int64_t>(sampleAt(note.start, rate), 0, frames);
    const int64_t length = static_cast<int64_t>(std::ceil(seconds * rate));
    const int64_t end = std::min<int64_t>(frames, start + length);
    return {static_cast<size_t>(start), static_cast<size_t>(std::max(start, end))};
}

float shape(float x, double drive) {
    if (drive <= 0) return x;
    const float d = static_cast<float>(1.0 + drive);
    // Dividing by the clipped full-scale value keeps an input of 1 at 1, so more drive changes the
    // tone without raising the peak of a full-scale signal.
    return softClip(x * d) / softClip(d);
}

size_t renderSynth(const SynthSettings& s, const NoteEvent& note, int rate, uint64_t seed, StereoBuffer& out) {
    // At least one sample, so even a zero-length note opens its envelopes before the release
    // starts.
    const size_t gate = static_cast<size_t>(std::max<int64_t>(1, sampleAt(note.length, rate)));
    const Span span = spanOf(note, note.length + s.amp.release * 2.0 + 0.01, rate, out);  // down to -80 dB
    Rng rng(seed);
    Adsr amp(s.amp, rate);
    Adsr filterEnv(s.filter.envelope, rate);
    Svf filterL, filterR;

    const int unison = s.unison;
    // Without stereo both channels are equal, so one filter is enough and filterR is left alone.
    const bool stereo = unison > 1 && s.width > 0;
    struct Voice {
        Oscillator osc;
        double ratio;  // of the note's frequency
        const OscSettings* settings;
        float gainL, gainR;
        double increment = 0;
    };
    std::vector<Voice> voices;
    // Detuned voices add up in power rather than amplitude: four voices are each scaled by 0.5 to
    // keep the loudness about even.
    const float norm = 1.0f / std::sqrt(static_cast<float>(unison));
    for (int u = 0; u < unison; ++u) {
        // Spreads the voices evenly from -1 to 1: three sit at -1, 0 and 1, and a single one at 0,
        // which also avoids dividing by zero.
        const double position = unison > 1 ? 2.0 * u / (unison - 1) - 1.0 : 0.0;
        // Equal-power panning. At width 1 the angle runs from 0, hard left, to a quarter turn,
        // hard right. In the middle, cosine times the square root of 2 is 1, so a centred voice
        // keeps its level.
        const double angle = (s.width * position + 1.0) * std::numbers::pi / 4.0;
        for (const OscSettings& o : s.oscillators) {
            Voice v;
            // Random phases stop unison voices from starting in step and producing a spike; a lone
            // voice starts at 0 for the same attack each time.
            v.osc.phase = unison > 1 ? rng.uniform() : 0.0;
            // The spread is the full distance between the outer voices, hence the half: 20 cents
            // puts them at -10 and +10.
            v.ratio = std::pow(2.0, o.octave + (o.detune + 0.5 * s.spread * position) / 1200.0);
            v.settings = &o;
            const float level = static_cast<float>(o.level) * norm;
            v.gainL = stereo ? level * static_cast<float>(std::cos(angle) * std::numbers::sqrt2) : level;
            v.gainR = stereo ? level * static_cast<float>(std::sin(angle) * std::numbers::sqrt2) : level;
            voices.push_back(v);
        }
    }

    // Measured from MIDI note 60: with keytrack 1, note 72 raises the cutoff by one octave.
    const double keyOctaves = s.filter.keytrack * (note.midi - 60) / 12.0;
    const float velocity = note.velocity;
    for (size_t i = span.begin, k = 0; i < span.end; ++i, ++k) {
        if (k % kControlBlock == 0) {
            const double t = static_cast<double>(k) / rate;
            double midi = note.midi;
            // The offset starts in full and shrinks to about 37% after pitchTime.
            if (s.pitchSemitones != 0) midi += s.pitchSemitones * std::exp(-t / s.pitchTime);
            if (s.vibratoDepth > 0) {
                // Vibrato is absent until the delay has passed, then grows to full depth over 0.3
                // s.
                const double fade = std::clamp((t - s.vibratoDelay) / 0.3, 0.0, 1.0);
                midi += fade * s.vibratoDepth / 100.0 * std::sin(kTwoPi * s.vibratoRate * t);
            }
            const double hz = midiToHz(midi);
            // An increment is in cycles per sample, and 0.5 is the Nyquist limit; the cap holds
            // very high notes just below it.
            for (Voice& v : voices) v.increment = std::min(0.49, hz * v.ratio / rate);
            if (s.filter.type != FilterType::None) {
                // Envelope and key tracking add up in octaves: a 500 Hz cutoff with envAmount 2
                // reaches 2000 Hz when the envelope is at 1.
                const double cutoff = s.filter.cutoff * std::pow(2.0, s.filter.envAmount * filterEnv.level() + keyOctaves);
                filterL.set(cutoff, s.filter.q, rate);
                if (stereo) filterR.set(cutoff, s.filter.q, rate);
            }
        }
        if (k == gate) {
            amp.gateOff();
            filterEnv.gateOff();
        }
        float l = 0, r = 0;
        for (Voice& v : voices) {
            const float x = v.osc.next(v.settings->wave, v.increment, static_cast<float>(v.settings->pulse), rng);
            l += x * v.gainL;
            r += x * v.gainR;
        }
        // The filter envelope advances at each sample although its level is read only once per
        // block; otherwise its times would stretch 32-fold.
        filterEnv.next();
        const float a = amp.next() * velocity;
        if (stereo) {
            // Drive comes before the amplitude envelope and velocity, so a fading or soft note
            // keeps the same amount of distortion.
            out.left[i] += shape(filterL.process(l, s.filter.type), s.drive) * a;
            out.right[i] += shape(filterR.process(r, s.filter.type), s.drive) * a;
        } else {
            const float y = shape(filterL.process(l, s.filter.type), s.drive) * a;
            out.left[i] += y;
            out.right[i] += y;
        }
        // Stops once the release has died away, which may be before the span's end.
        if (amp.done()) return i + 1;
    }
    return span.end;
}

size_t renderKick(const KickSettings& kick, const NoteEvent& note, int rate, uint64_t seed, StereoBuffer& out) {
    // a kick is one drum: the next hit cuts the last one's tail, with a short fade
    const double cut = std::min(kick.decay * 7.0, note.length);
    const Span span = spanOf(note, cut, rate, out);
    // The fade takes 3 ms, or the whole span if that is shorter.
    const size_t fade = std::min(span.end - span.begin, static_cast<size_t>(0.003 * rate));
    const size_t fadeFrom = span.end - fade;
    Rng rng(seed);
    // Per-sample factors: multiplying by them brings a value down to 1/e after the stated time.
    // This replaces an exp call per sample.
    const double sweepCoef = std::exp(-1.0 / (kick.sweep * rate));
    const double ampCoef = std::exp(-1.0 / (kick.decay * rate));
    const double clickCoef = std::exp(-1.0 / (0.0025 * rate));
    // The sweep holds the distance above the final pitch. With the defaults it starts at 110 Hz
    // over 50 and is down to about 40 after 0.03 s, so the pitch has fallen from 160 to about 90
    // Hz.
    double sweep = kick.pitchStart - kick.pitchEnd, level = 1.0, click = kick.click, phase = 0.0;
    const float drive = static_cast<float>(kick.drive);
    const float norm = drive > 0 ? 1.0f / softClip(1.0f + drive) : 1.0f;
    for (size_t i = span.begin; i < span.end; ++i) {
        float x = static_cast<float>(std::sin(kTwoPi * phase) * level + click * 0.5 * rng.bipolar());
        if (drive > 0) x = softClip(x * (1.0f + drive)) * norm;
        x *= note.velocity;
        // Runs from fade / (fade + 1) down to 1 / (fade + 1), so the last sample is nearly silent
        // and the cut does not click.
        if (i >= fadeFrom) x *= static_cast<float>(span.end - i) / static_cast<float>(fade + 1);
        out.left[i] += x;
        out.right[i] += x;
        phase += (kick.pitchEnd + sweep) / rate;
        // Keeping the phase within one cycle preserves precision over long notes.
        phase -= std::floor(phase);
        sweep *= sweepCoef;
        level *= ampCoef;
        click *= clickCoef;
    }
    return span.end;
}

size_t renderSnare(const SnareSettings& snare, const NoteEvent& note, int rate, uint64_t seed, StereoBuffer& out) {
    // Seven time constants leave about 0.1% of the level, so the slower of the two parts decides
    // the length.
    const Span span = spanOf(note, std::max(snare.toneDecay, snare.noiseDecay) * 7.0, rate, out);
    Rng rng(seed);
    Svf highPass;
    highPass.set(snare.cutoff, 0.7, rate);
    const double toneCoef = std::exp(-1.0 / (snare.toneDecay * rate));
    const double noiseCoef = std::exp(-1.0 / (snare.noiseDecay * rate));
    const double bendCoef = std::exp(-1.0 / (0.01 * rate));
    // The bend starts the tone at 1.5 times its pitch, 285 Hz for the default 190, and dies away
    // with a 10 ms time constant.
    double tone = 1.0, noise = snare.snap, bend = 0.5, phase = 0.0;
    for (size_t i = span.begin; i < span.end; ++i) {
        const float n = highPass.process(rng.bipolar(), FilterType::HighPass);
        const float x = static_cast<float>((0.6 * std::sin(kTwoPi * phase) * tone + n * noise) * note.velocity);
        out.left[i] += x;
        out.right[i] += x;
        phase += snare.tone * (1.0 + bend) / rate;
        phase -= std::floor(phase);
        tone *= toneCoef;
        noise *= noiseCoef;
        bend *= bendCoef;
    }
    return span.end;
}

size_t renderHat(const HatSettings& hat, const NoteEvent& note, int rate, uint64_t seed, StereoBuffer& out) {
    const Span span = spanOf(note, hat.decay * 7.0, rate, out);
    Rng rng(seed);
    static constexpr double kMetal[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double squares[6] = {};
    Svf first, second;
    // Two high-pass filters in series cut the lows more steeply than one.
    first.set(hat.cutoff, 0.8, rate);
    second.set(hat.cutoff, 0.8, rate);
    const double ampCoef = std::exp(-1.0 / (hat.decay * rate));
    // The added 1 keeps the divisor of the ramp above zero at any rate; 44100 Hz gives 23 samples.
    const size_t attack = static_cast<size_t>(0.0005 * rate) + 1;
    double level = 1.0;
    const float metal = static_cast<float>(hat.metal);
    for (size_t i = span.begin, k = 0; i < span.end; ++i, ++k) {
        float m = 0;
        // plain squares: the high-pass leaves only their upper, noise-like partials anyway
        for (int o = 0; o < 6; ++o) {
            m += squares[o] < 0.5 ? 1.0f : -1.0f;
            squares[o] += kMetal[o] * 1.7 / rate;
            if (squares[o] >= 1.0) squares[o] -= 1.0;
        }
        // Dividing by six keeps the sum of the squares within -1 to 1 before metal blends it with
        // noise.
        const float x0 = metal * m / 6.0f + (1.0f - metal) * rng.bipolar();
        const float y = second.process(first.process(x0, FilterType::HighPass), FilterType::HighPass);
        const float ramp = k < attack ? static_cast<float>(k) / attack : 1.0f;
        const float x = static_cast<float>(y * level * ramp * note.velocity);
        out.left[i] += x;
        out.right[i] += x;
        level *= ampCoef;
    }
    return span.end;
}

size_t renderClap(const ClapSettings& clap, const NoteEvent& note, int rate, uint64_t seed, StereoBuffer& out) {
    const Span span = spanOf(note, 0.03 + clap.decay * 7.0, rate, out);
    Rng rng(seed);
    Svf bandPass;
    bandPass.set(clap.cutoff, 1.2, rate);
    for (size_t i = span.begin, k = 0; i < span.end; ++i, ++k) {
        const double t = static_cast<double>(k) / rate;
        double env = 0;
        // Three short bursts, 11 ms apart, imitate several hands. The largest value is used, not
        // the sum: at 11 ms the first has fallen to about 0.06 and the second lifts the envelope
        // back to 1.
        for (double burst : {0.0, 0.011, 0.022})
            if (t >= burst) env = std::max(env, std::exp(-(t - burst) / 0.004));
        // The longer tail sets in at 30 ms with 0.6, after the last burst has mostly faded.
        if (t >= 0.03) env = std::max(env, 0.6 * std::exp(-(t - 0.03) / clap.decay));
        const float x = static_cast<float>(bandPass.process(rng.bipolar(), FilterType::BandPass) * 2.0 * env * note.velocity);
        out.left[i] += x;
        out.right[i] += x;
    }
    return span.end;
}

}  // namespace

size_t renderNote(const Instrument& instrument, const NoteEvent& note, int rate, uint64_t seed, StereoBuffer& out) {
    // The branch is chosen at compile time for each settings type. A type added to Voicing needs
    // its own line here, as there is no fallback return.
    return std::visit(
        [&](const auto& settings) -> size_t {
            using T = std::decay_t<decltype(settings)>;
            if constexpr (std::is_same_v<T, SynthSettings>) return renderSynth(settings, note, rate, seed, out);
            if constexpr (std::is_same_v<T, KickSettings>) return renderKick(settings, note, rate, seed, out);
            if constexpr (std::is_same_v<T, SnareSettings>) return renderSnare(settings, note, rate, seed, out);
            if constexpr (std::is_same_v<T, HatSettings>) return renderHat(settings, note, rate, seed, out);
            if constexpr (std::is_same_v<T, ClapSettings>) return renderClap(settings, note, rate, seed, out);
        },
        instrument.voice);
}

}  // namespace kv::synth
