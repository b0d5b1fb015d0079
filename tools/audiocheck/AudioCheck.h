#pragma once
// Decodes Ogg Vorbis files and measures them: length, peak and RMS level, and the onsets of kick
// drums (sharp rises of the low band). Decoding errors throw std::runtime_error naming the file.
#include <filesystem>
#include <string>
#include <vector>

namespace kv::audiocheck {

struct Decoded {
    int rate = 0;
    std::vector<std::vector<float>> channels;
    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
    double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0.0; }
};

Decoded decode(const std::vector<unsigned char>& bytes, const std::string& name);
Decoded decodeFile(const std::filesystem::path& file);

struct Levels {
    double peakDb = -300;  // dBFS of the largest sample
    double rmsDb = -300;   // dBFS over all channels and the whole file
    double dcOffset = 0;   // the channel mean farthest from zero (full scale = 1)
};

Levels levels(const Decoded& audio);

// Times in seconds at which a kick starts. A kick is found where the energy below 100 Hz over
// 20 ms reaches 30% of a kick's (a high percentile of the file's) and four times what it was
// 20 ms earlier; it is timed where the energy below 250 Hz rises most sharply, within 30 ms before
// and 10 ms after. Onsets lie at least 150 ms apart. It expects the sub band to belong to the
// kicks: in a piece without kicks it reports the sharpest bass onsets instead.
std::vector<double> kickOnsets(const Decoded& audio);

// Distance of `time` from the nearest point of offset + n × step.
double gridError(double time, double offset, double step);

}  // namespace kv::audiocheck
