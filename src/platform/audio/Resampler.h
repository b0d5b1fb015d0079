#pragma once
// Internal to the audio module: converts stereo float frames at a file's rate to 48 kHz with
// libsamplerate (sinc, fastest grade), keeping the phase across calls so a stream converted chunk by
// chunk matches the same stream converted at once. SDL's audio stream cannot be used here: it
// restarts its phase on every put and holds back its last frames.
#include <string>
#include <vector>

struct SRC_STATE_tag;

namespace kv {

class Resampler {
public:
    // Throws AudioError naming `name` when the rate cannot be converted.
    Resampler(int rate, const std::string& name);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Converts `frames` interleaved stereo frames and appends the result to out. `last` marks the
    // end of the input: the filter's remaining frames come out too.
    void process(const float* in, std::size_t frames, bool last, std::vector<float>& out);
    void reset();  // forget the past input: a new one starts

private:
    SRC_STATE_tag* state_;
    std::string name_;
    double ratio_;
};

}  // namespace kv
