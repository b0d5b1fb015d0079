#include "platform/audio/MusicPlayer.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/Vorbis.h"
#include "platform/core/Log.h"

namespace kv {
namespace {
constexpr int kChunkFrames = 4096;  // about 85 ms at 48 kHz: one decode serves several device buffers
}

struct MusicPlayer::Track {
    VorbisReader reader;
    std::unique_ptr<Resampler> resampler;  // only when the file is not at 48 kHz
    std::vector<float> decoded;            // frames at the file's rate, before resampling
    std::vector<float> buffer;             // 48 kHz stereo, ready to mix from `head`
    std::size_t head = 0;
    bool playing = false;
    bool ended = false;
    std::int64_t startMs = 0;   // the last seek
    std::int64_t mixed = 0;     // 48 kHz frames mixed (or passed over unheard) since
    double skipped = 0;  // frames at the file's rate passed over unheard, sought past before the next decode
    // Where the last seek put the track, at the file's rate, until the next decode goes there: a
    // track sought and never heard (a headless run, a level left at once) costs no Vorbis seek.
    std::optional<std::int64_t> seekTo;

    explicit Track(VorbisReader r) : reader(std::move(r)) {
        if (reader.rate() != kSampleRate) resampler = std::make_unique<Resampler>(reader.rate(), reader.name());
        // Room for a few chunks, so decoding ahead rarely allocates on the render thread.
        auto ratio = static_cast<std::size_t>(kSampleRate / reader.rate() + 2);
        buffer.reserve(4 * kChunkFrames * kChannels * ratio);
        decoded.reserve(kChunkFrames * kChannels);
    }

    std::size_t available() const { return (buffer.size() - head) / kChannels; }
    std::int64_t position() const { return seekTo ? *seekTo : reader.tell(); }

    void decodeChunk() {
        if (skipped > 0 || seekTo) passSkipped();
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
        std::vector<float>& into = resampler ? decoded : buffer;
        if (resampler) decoded.clear();
        ended = reader.read(into, kChunkFrames) == 0;
        if (resampler) resampler->process(decoded.data(), decoded.size() / kChannels, ended, buffer);
    }

    // Adds what it has; false once it has nothing more to give.
    bool mixInto(float* out, std::size_t frames) {
        std::size_t done = 0;
        while (done < frames) {
            if (available() == 0) {
                if (ended) return false;
                decodeChunk();
                continue;
            }
            std::size_t n = std::min(frames - done, available());
            const float* in = buffer.data() + head;
            for (std::size_t i = 0; i < n * kChannels; ++i) out[done * kChannels + i] += in[i];
            head += n * kChannels;
            done += n;
            mixed += static_cast<std::int64_t>(n);
        }
        return true;
    }

    // False once the track has reached its end.
    bool skip(std::size_t frames) {
        mixed += static_cast<std::int64_t>(frames);
        std::size_t n = std::min(frames, available());
        head += n * kChannels;
        if (n == frames) return true;
        skipped += static_cast<double>(frames - n) * reader.rate() / kSampleRate;
        if (static_cast<double>(position()) + skipped < static_cast<double>(reader.length())) return true;
        ended = true;
        buffer.clear();
        head = 0;
        skipped = 0;
        return false;
    }

    void passSkipped() {
        std::int64_t to = position() + static_cast<std::int64_t>(skipped);
        seekTo.reset();
        skipped = 0;
        reader.seekFrame(to);
        buffer.clear();
        head = 0;
        if (resampler) resampler->reset();
    }

    void seek(std::int64_t ms) {
        skipped = 0;
        // Clamped first so the product cannot overflow; vorbisfile clamps to the track's length.
        startMs = std::clamp<std::int64_t>(ms, 0, std::int64_t{1} << 40);
        mixed = 0;
        seekTo = std::clamp<std::int64_t>(startMs * reader.rate() / 1000, 0, reader.length());  // as vorbisfile would
        buffer.clear();
        head = 0;
        ended = false;
        if (resampler) resampler->reset();
    }
};

MusicPlayer::MusicPlayer() = default;
MusicPlayer::~MusicPlayer() = default;

MusicPlayer::Track& MusicPlayer::find(int id) const {
    auto it = tracks_.find(id);
    if (it == tracks_.end()) throw UnknownMusicId(id);
    return *it->second;
}

int MusicPlayer::load(const std::string& path) {
    // Opened outside the lock: the render thread never waits on a file.
    auto track = std::make_unique<Track>(VorbisReader::openFile(path));
    std::lock_guard lock(mutex_);
    if (nextId_ == INT_MAX) throw AudioError("audio: " + path + ": no music ids are left");
    int id = nextId_++;
    tracks_.emplace(id, std::move(track));
    return id;
}

void MusicPlayer::seek(int id, std::int64_t ms) {
    std::lock_guard lock(mutex_);
    find(id).seek(ms);
}

void MusicPlayer::play(int id) {
    std::lock_guard lock(mutex_);
    find(id).playing = true;
}

void MusicPlayer::pause(int id) {
    std::lock_guard lock(mutex_);
    find(id).playing = false;
}

void MusicPlayer::release(int id) {
    std::unique_ptr<Track> gone;  // closed after the lock
    std::lock_guard lock(mutex_);
    auto it = tracks_.find(id);
    if (it == tracks_.end()) throw UnknownMusicId(id);
    gone = std::move(it->second);
    tracks_.erase(it);
}

bool MusicPlayer::isPlaying(int id) const {
    std::lock_guard lock(mutex_);
    return find(id).playing;
}

double MusicPlayer::positionMs(int id) const {
    std::lock_guard lock(mutex_);
    const Track& t = find(id);
    return static_cast<double>(t.startMs) + static_cast<double>(t.mixed) * 1000.0 / kSampleRate;
}

void MusicPlayer::mixInto(float* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    float* const mix = out;
    if (tap_) {
        bus_.assign(frames * kChannels, 0.0f);
        out = bus_.data();
    }
    for (auto& [id, track] : tracks_) {
        if (!track->playing) continue;
        try {
            if (!track->mixInto(out, frames)) track->playing = false;
        } catch (const AudioError& e) {
            Log::error(e.what());
            track->playing = false;
            track->ended = true;
        }
    }
    if (tap_) {
        tap_->push(bus_.data(), frames);
        for (std::size_t i = 0; i < frames * kChannels; ++i) mix[i] += bus_[i];
    }
}

void MusicPlayer::latestTapped(int channel, std::span<float> out) {
    std::lock_guard lock(mutex_);
    if (!tap_) tap_ = std::make_unique<SampleHistory>();
    tap_->latest(channel, out);
}

bool MusicPlayer::tapped() const {
    std::lock_guard lock(mutex_);
    return tap_ != nullptr;
}

void MusicPlayer::skip(std::size_t frames) {
    std::lock_guard lock(mutex_);
    for (auto& [id, track] : tracks_) {
        if (!track->playing) continue;
        try {
            if (!track->skip(frames)) track->playing = false;
        } catch (const AudioError& e) {
            Log::error(e.what());
            track->playing = false;
            track->ended = true;
        }
    }
}

}  // namespace kv
