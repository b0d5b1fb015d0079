/*
 * Converts stereo frames through one libsamplerate state, whose filter memory carries over from
 * one process() call to the next. Chunks of a stream must therefore arrive in order, and reset()
 * must come between the end of one input and the start of another. Output is appended to the
 * caller's vector, which is grown by an estimate and then cut to what was produced.
 */
#include "platform/audio/Resampler.h"

#include <samplerate.h>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFormat.h"

namespace kv {

Resampler::Resampler(int rate, const std::string& name)
    : state_(nullptr), name_(name), ratio_(static_cast<double>(kSampleRate) / rate) {
    int error = 0;
    // With a refused rate or ratio src_new is not reached, so error stays 0 and the message
    // carries no library reason.
    if (rate > 0 && src_is_valid_ratio(ratio_)) state_ = src_new(SRC_SINC_FASTEST, kChannels, &error);
    if (!state_)
        throw AudioError("audio: " + name + ": its rate of " + std::to_string(rate) + " cannot be converted" +
                         (error ? std::string(" (") + src_strerror(error) + ")" : ""));
}

Resampler::~Resampler() { src_delete(state_); }

void Resampler::process(const float* in, std::size_t frames, bool last, std::vector<float>& out) {
    for (;;) {
        std::size_t at = out.size();
        // An estimate for this pass: 1000 frames at 24 kHz have ratio 2 and get room for 2256. The
        // spare 256 also leaves space when no input remains and the filter is still being emptied.
        auto room = static_cast<std::size_t>(static_cast<double>(frames) * ratio_) + 256;
        out.resize(at + room * kChannels);
        SRC_DATA data{};
        data.data_in = in;
        data.input_frames = static_cast<long>(frames);
        data.data_out = out.data() + at;
        data.output_frames = static_cast<long>(room);
        data.end_of_input = last ? 1 : 0;
        data.src_ratio = ratio_;
        int error = src_process(state_, &data);
        // Cut before the error check, so out never keeps unfilled frames, even when this throws.
        out.resize(at + static_cast<std::size_t>(data.output_frames_gen) * kChannels);
        if (error) throw AudioError("audio: " + name_ + ": cannot be resampled (" + src_strerror(error) + ")");
        in += data.input_frames_used * kChannels;
        frames -= static_cast<std::size_t>(data.input_frames_used);
        // Done when the input is used up and, at the end, the filter has nothing left to give.
        if (frames == 0 && (!last || data.output_frames_gen == 0)) return;
    }
}

void Resampler::reset() { src_reset(state_); }

}  // namespace kv
