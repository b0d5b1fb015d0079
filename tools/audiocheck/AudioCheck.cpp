/*
 * Decodes Ogg Vorbis from memory and measures the samples. decodeFile loads a file and hands its
 * bytes to decode, whose result levels and kickOnsets then read. kickOnsets works on filtered
 * energy in two steps: the sub band tells that a kick is there, the low band when it starts.
 * gridError stands apart and compares one time with a beat grid.
 */
#include "audiocheck/AudioCheck.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace kv::audiocheck {

namespace {

// Read position over bytes owned by the caller, which must outlive the decoder. The callbacks keep
// pos at or below the size, so the subtraction in readSource cannot wrap.
struct Source {
    const std::vector<unsigned char>* bytes;
    size_t pos = 0;
};

size_t readSource(void* ptr, size_t size, size_t count, void* data) {
    auto* s = static_cast<Source*>(data);
    const size_t want = size * count;
    const size_t n = std::min(want, s->bytes->size() - s->pos);
    std::memcpy(ptr, s->bytes->data() + s->pos, n);
    s->pos += n;
    // As with fread, the result counts whole items, and 0 means the end.
    return size ? n / size : 0;
}

int seekSource(void* data, ogg_int64_t offset, int whence) {
    auto* s = static_cast<Source*>(data);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos) : static_cast<ogg_int64_t>(s->bytes->size());
    const ogg_int64_t target = base + offset;
    // A refused seek leaves pos as it was. The position just past the last byte is allowed, since
    // vorbisfile seeks to the end to learn the length.
    if (target < 0 || target > static_cast<ogg_int64_t>(s->bytes->size())) return -1;
    s->pos = static_cast<size_t>(target);
    return 0;
}

long tellSource(void* data) { return static_cast<long>(static_cast<Source*>(data)->pos); }

// Second-order low-pass (RBJ biquad).
class LowPass {
public:
    LowPass(double cutoff, double rate) {
        const double w = 2.0 * std::numbers::pi * cutoff / rate;
        // This Q gives the flattest pass band (Butterworth).
        const double q = std::numbers::sqrt2 / 2.0;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = (1.0 - std::cos(w)) / 2.0 / a0;
        b1_ = (1.0 - std::cos(w)) / a0;
        b2_ = b0_;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older values move first; the other order would overwrite x1_ before x2_ had taken
        // it.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace

Decoded decode(const std::vector<unsigned char>& bytes, const std::string& name) {
    Source source{&bytes};
    OggVorbis_File file;
    // There is no close callback because the bytes belong to the caller.
    const ov_callbacks callbacks{readSource, seekSource, nullptr, tellSource};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) throw std::runtime_error(name + ": not an Ogg Vorbis stream");
    Decoded out;
    const vorbis_info* info = ov_info(&file, -1);
    out.rate = static_cast<int>(info->rate);
    out.channels.resize(static_cast<size_t>(info->channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        // A negative count is an error, not the end. OggVorbis_File has no destructor, so it is
        // cleared by hand before the throw.
        if (n < 0) {
            ov_clear(&file);
            throw std::runtime_error(name + ": damaged Ogg Vorbis data");
        }
        // pcm points into the decoder's own buffer, which the next read reuses, so the samples are
        // copied now.
        for (size_t c = 0; c < out.channels.size(); ++c) out.channels[c].insert(out.channels[c].end(), pcm[c], pcm[c] + n);
    }
    ov_clear(&file);
    return out;
}

Decoded decodeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, file.string());
}

Levels levels(const Decoded& audio) {
    double peak = 0, sum = 0;
    size_t count = 0;
    Levels l;
    for (const auto& channel : audio.channels) {
        double channelSum = 0;
        for (float x : channel) {
            peak = std::max(peak, static_cast<double>(std::abs(x)));
            sum += static_cast<double>(x) * x;
            channelSum += x;
        }
        count += channel.size();
        if (!channel.empty()) {
            double mean = channelSum / static_cast<double>(channel.size());
            // The offset is taken per channel, because +0.01 on the left and -0.01 on the right
            // would cancel in a common mean.
            if (std::abs(mean) > std::abs(l.dcOffset)) l.dcOffset = mean;
        }
    }
    // Silence keeps the -300 default, as the logarithm of 0 is minus infinity. The factor is 20
    // for an amplitude and 10 for a mean square, so a steady 0.1 reads -20 dB in both.
    if (peak > 0) l.peakDb = 20.0 * std::log10(peak);
    if (sum > 0) l.rmsDb = 10.0 * std::log10(sum / static_cast<double>(count));
    return l;
}

std::vector<double> kickOnsets(const Decoded& audio) {
    const size_t frames = audio.frames();
    if (frames == 0) return {};
    // prefix sums of the energy of the sub band (where only kicks should live) and of the low band
    std::vector<double> sub(frames + 1, 0.0), low(frames + 1, 0.0);
    // Two filters in series cut the bass above 100 Hz more steeply. Each filter keeps its own
    // history, so none can be shared.
    LowPass subFirst(100.0, audio.rate), subSecond(100.0, audio.rate), lowPass(250.0, audio.rate);
    for (size_t i = 0; i < frames; ++i) {
        double x = 0;
        // Reads every channel up to the length of the first, so all must be equally long, as
        // decode makes them.
        for (const auto& channel : audio.channels) x += channel[i];
        x /= static_cast<double>(audio.channels.size());
        const double s = subSecond.process(subFirst.process(x));
        const double l = lowPass.process(x);
        sub[i + 1] = sub[i] + s * s;
        low[i + 1] = low[i] + l * l;
    }
    // Mean energy of from..to in constant time, whatever the width; an empty range gives 0.
    auto mean = [&](const std::vector<double>& sums, size_t from, size_t to) {
        to = std::min(to, frames);
        return to > from ? (sums[to] - sums[from]) / static_cast<double>(to - from) : 0.0;
    };
    auto samples = [&](double seconds) { return static_cast<size_t>(seconds * audio.rate); };
    const size_t window = samples(0.02), edge = samples(0.005);

    // the level of a kick: a high percentile of the sub band's 20 ms energies
    std::vector<double> blocks;
    for (size_t i = 0; i + window <= frames; i += window / 2) blocks.push_back(mean(sub, i, i + window));
    if (blocks.empty()) return {};
    std::sort(blocks.begin(), blocks.end());
    // The 95th percentile rather than the maximum, so that one odd peak does not set the scale. Of
    // 200 sorted blocks it takes number 190, counted from 0.
    const double kick = blocks[blocks.size() * 95 / 100];
    if (kick <= 0) return {};
    double lowKick = 0;
    for (size_t i = 0; i + edge <= frames; i += edge) lowKick = std::max(lowKick, mean(low, i, i + edge));

    std::vector<double> onsets;
    const size_t gap = samples(0.15), early = samples(0.03), late = samples(0.01);
    // Starts two windows in, so that the background window fits before i.
    for (size_t i = 2 * window; i + window <= frames; ++i) {
        // compared with a window that ends 20 ms back: the sweep takes that long to reach the sub band
        const double ahead = mean(sub, i, i + window);
        // The background runs from 40 to 20 ms before i. With a kick energy of 1 and a background
        // of 0.1, 0.4 is needed; over silence 0.3 is enough.
        if (ahead < 0.3 * kick || ahead < 4.0 * mean(sub, i - 2 * window, i - window)) continue;
        // The sub band says a kick lands about here; its pitch starts high, so the low band shows
        // when: where the energy of the 5 ms after a point most outweighs that of the 5 ms before
        // it. The floor keeps a dip between two waves from looking like silence.
        const size_t from = std::max(edge, i > early ? i - early : 0);
        const size_t to = std::min(frames - edge, i + late);
        size_t onset = from;
        double best = 0;
        for (size_t j = from; j < to; ++j) {
            // With energies as shares of lowKick, a rise from 0 to 1 scores 1 / 0.02 = 50, and one
            // from 0.1 to 1 about 8.
            const double ratio = mean(low, j, j + edge) / (mean(low, j - edge, j) + 0.02 * lowKick);
            if (ratio > best) {
                best = ratio;
                onset = j;
            }
        }
        onsets.push_back(static_cast<double>(onset) / audio.rate);
        // Skips 150 ms from the later of the two points, so the same kick's decay is not reported
        // again.
        i = std::max(i, onset) + gap;
    }
    return onsets;
}

double gridError(double time, double offset, double step) {
    // n may be negative, so the grid also extends before the offset; step must not be 0.
    const double n = std::round((time - offset) / step);
    return std::abs(time - (offset + n * step));
}

}  // namespace kv::audiocheck
