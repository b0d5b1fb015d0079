#pragma once
// A sound in the mixer's format (48 kHz stereo float, interleaved): either decoded once into
// memory, or, for a long one, streamed from its file by each voice that plays it (ClipStream).
// Clips are shared and immutable once ready: sources and voices hold them by shared_ptr, so a clip
// lives while anything still plays it. Loading reads OGG (libvorbisfile) or WAV (SDL), told apart
// by content, and resamples to 48 kHz stereo when the file is in another format.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace kv {

struct AudioClip {
    std::string name;            // the file or label it came from, for log lines
    std::vector<float> samples;  // interleaved L, R; empty for a streamed clip
    std::string streamPath;      // a streamed clip's file
    std::size_t streamFrames = 0;  // a streamed clip's length at 48 kHz

    bool streamed() const { return !streamPath.empty(); }
    std::size_t frames() const {
        if (streamed()) return streamFrames;
        wait();
        return samples.size() / kChannels;
    }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }

    // A clip decoded off the main thread is handed out before its samples are in; whatever mixes
    // it waits for them first. Every other clip is ready from the start.
    void wait() const;
    void markPending();
    void markReady();  // by the decoder, once `samples` is final (or left empty on a failure)

private:
    mutable std::mutex readyMutex_;
    mutable std::condition_variable readyChanged_;
    std::atomic<bool> ready_ = true;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Longer clips are refused, so a crafted file cannot make the decoder fill memory.
inline constexpr double kMaxClipSeconds = 600.0;

// Each throws AudioError naming the file (or `name`) when it is missing, not OGG or WAV, damaged,
// in an unsupported format, longer than kMaxClipSeconds or larger than 256 MB.
ClipPtr loadClip(const std::string& path);
// The same, with `name` in place of the path in the clip and in error messages.
ClipPtr loadClip(const std::string& path, const std::string& name);
ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name);
// The samples alone (throws as loadClip does, and when `cancel` turns true part way).
std::vector<float> decodeFile(const std::string& path, const std::string& name,
                              const std::atomic<bool>* cancel = nullptr);

class VorbisReader;
class Resampler;

// One voice's way through a streamed clip: it decodes ahead from the file as the voice sounds,
// and follows a position that jumped (a loop, a restart, frames skipped unheard) by seeking.
// Opened on the game thread, read by whichever thread renders. A file that fails part way writes
// one log line and sounds silent from there.
class ClipStream {
public:
    explicit ClipStream(const AudioClip& clip);  // throws AudioError naming the file
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // Adds `frames` frames from 48 kHz frame `pos` at `gain` to out.
    void addTo(std::size_t pos, float gain, float* out, std::size_t frames);

private:
    void fill(std::size_t pos, std::size_t frames);
    std::unique_ptr<VorbisReader> reader_;
    std::unique_ptr<Resampler> resampler_;  // only when the file is not at 48 kHz
    std::vector<float> decoded_, buffer_;
    std::size_t at_ = 0;  // the 48 kHz frame that buffer_ starts at
    bool ended_ = false, failed_ = false;
};

}  // namespace kv
