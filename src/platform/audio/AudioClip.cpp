/*
 * Turns OGG or WAV bytes into 48 kHz stereo floats, either all at once or piece by piece for a
 * playing voice. Whole clips go through decodeBytes, which picks a decoder by the leading bytes;
 * both decoders finish in toMixRate, and failures leave as AudioError. ClipStream instead keeps a
 * sliding window of converted frames, which addTo has fill move to the wanted position before
 * mixing from it. The ready flag links a decoding thread to users of a clip: markPending, then
 * filling the samples, then markReady, while wait blocks in between.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_audio.h>
#include <SDL_error.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioError.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/Vorbis.h"
#include "platform/core/Log.h"

namespace kv {
namespace {

// Counted at the mix rate: 600 s * 48000 = 28,800,000 frames. decodeBytes applies it after
// resampling, whereas the decoders apply their limits at the file's own rate.
constexpr std::size_t kMaxFrames = static_cast<std::size_t>(kMaxClipSeconds * kSampleRate);
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;  // far above any clip, far below memory

AudioError tooLong(const std::string& name) {
    return AudioError("audio: " + name + ": is longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) +
                      " seconds");
}

std::vector<float> toMixRate(std::vector<float> pcm, int rate, const std::string& name) {
    if (rate == kSampleRate) return pcm;
    Resampler resampler(rate, name);
    std::vector<float> out;
    // One second of 44.1 kHz stereo is 88,200 floats and becomes about 96,000; the extra 1024
    // leaves slack so that rounding does not force a reallocation.
    out.reserve(static_cast<std::size_t>(static_cast<double>(pcm.size()) * kSampleRate / rate) + 1024);
    resampler.process(pcm.data(), pcm.size() / kChannels, true, out);
    return out;
}

// The granule position of the last Ogg page: the clip's length in frames when the file is whole. Only
// a hint for reserving memory (0 when there is no page).
std::size_t lastGranule(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kPageHeader = 27;
    // Searches backwards, so the first match is the last page. The start leaves room for a full
    // header: with 100 bytes, at begins at 74 and the first compare is at 73, where 27 bytes
    // remain. Shorter input skips the loop and gives 0.
    for (std::size_t at = bytes.size() >= kPageHeader ? bytes.size() - kPageHeader + 1 : 0; at > 0;) {
        if (std::memcmp(bytes.data() + --at, "OggS", 4) != 0) continue;
        std::uint64_t granule = 0;
        // The granule is little-endian in header bytes 6 to 13, so the loop runs from the highest
        // byte (at + 13) down to at + 6.
        for (std::size_t i = 8; i > 0; --i) granule = granule << 8 | bytes[at + 5 + i];
        // A stream of silence packs many frames into a byte, but not this many.
        return static_cast<std::size_t>(std::min<std::uint64_t>(granule, std::uint64_t{bytes.size()} * 256));
    }
    return 0;
}

std::vector<float> decodeOgg(std::span<const std::uint8_t> bytes, const std::string& name,
                             const std::atomic<bool>* cancel) {
    VorbisReader reader = VorbisReader::openMemory(bytes, name);
    std::vector<float> pcm;
    // Frames at the file's own rate; the cap is scaled so it means the same length after resampling.
    auto cap = static_cast<std::size_t>(kMaxClipSeconds * reader.rate());
    // Room for the whole clip at once: grown by doubling, a clip held up to twice its size for good.
    pcm.reserve((std::min(lastGranule(bytes), cap) + 4096) * kChannels);
    // Length and cancellation are checked after each read, so an overlong or abandoned file stops
    // early. The cancel flag guards no other data, so a relaxed load is enough.
    while (reader.read(pcm, 4096) > 0) {
        if (pcm.size() / kChannels > cap) throw tooLong(name);
        if (cancel && cancel->load(std::memory_order_relaxed)) throw AudioError("audio: " + name + ": decoding cancelled");
    }
    return toMixRate(std::move(pcm), reader.rate(), name);
}

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// SDL reserves what a chunk header claims before it reads the chunk, so a header that claims more
// than the file holds is refused here, before SDL sees it.
void checkWavChunks(std::span<const std::uint8_t> bytes, const std::string& name) {
    std::size_t at = 12;  // after "RIFF", the size and "WAVE"
    bool data = false;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = le32(bytes.data() + at + 4);
        bool isData = std::memcmp(bytes.data() + at, "data", 4) == 0;
        // The loop condition guarantees at + 8 fits, so this subtraction cannot wrap. Comparing
        // against what remains also avoids adding an untrusted 32-bit size to an offset.
        if (size > bytes.size() - at - 8)
            throw AudioError("audio: " + name + ": is cut short or damaged (a chunk claims " + std::to_string(size) +
                             " bytes, the file holds " + std::to_string(bytes.size() - at - 8) + " more)");
        if (isData && size == 0) throw AudioError("audio: " + name + ": holds no audio");
        data = data || isData;
        // A 5-byte chunk at 12 puts the next header at 12 + 8 + 5 + 1 = 26. If the pad byte of a
        // last chunk is absent, at lands one past the end and the loop simply stops.
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    if (!data) throw AudioError("audio: " + name + ": holds no audio (no data chunk)");
}

std::vector<float> decodeWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    checkWavChunks(bytes, name);
    // SDL reads straight from bytes without copying them. The 256 MB limit in the callers keeps
    // the size within int.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw AudioError("audio: " + name + ": cannot be read (" + SDL_GetError() + ")");
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure too, so no path here closes it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &data, &length))
        throw AudioError("audio: " + name + ": is not a readable WAV file (" + SDL_GetError() + ")");
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, SDL_FreeWAV);
    std::size_t frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes == 0 || wav.freq <= 0) throw AudioError("audio: " + name + ": has no channels or no rate");
    // Checked before the work buffer is sized, since conversion can need several times the input.
    if (static_cast<double>(length / frameBytes) / wav.freq > kMaxClipSeconds) throw tooLong(name);

    // Sample format and channels first, at the file's rate; the rate after.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, kChannels, wav.freq) < 0)
        throw AudioError("audio: " + name + ": cannot be converted (" + SDL_GetError() + ")");
    // Division drops an incomplete last frame: 1002 bytes of 16-bit stereo, at 4 bytes a frame,
    // give 250 frames.
    std::size_t frames = length / frameBytes;
    if (frames == 0) throw AudioError("audio: " + name + ": holds no audio");
    // SDL converts in place and may need len * len_mult bytes on the way; the second term adds
    // room for the finished float stereo.
    std::vector<Uint8> work(frames * frameBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)) +
                            frames * kChannels * sizeof(float));
    std::memcpy(work.data(), data, frames * frameBytes);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(frames * frameBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw AudioError("audio: " + name + ": cannot be converted (" + SDL_GetError() + ")");
    // Without a conversion, len_cvt holds no result: the input already is float stereo and its own
    // size counts.
    std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : frames * frameBytes;
    std::vector<float> pcm(converted / sizeof(float));
    std::memcpy(pcm.data(), work.data(), pcm.size() * sizeof(float));
    return toMixRate(std::move(pcm), wav.freq, name);
}

std::vector<float> decodeBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                               const std::atomic<bool>* cancel = nullptr) {
    auto starts = [&](const char* magic, std::size_t at) {
        std::size_t n = std::strlen(magic);
        return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
    };
    std::vector<float> samples;
    if (starts("OggS", 0))
        samples = decodeOgg(bytes, name, cancel);
    else if (starts("RIFF", 0) && starts("WAVE", 8))
        samples = decodeWav(bytes, name);
    else
        throw AudioError("audio: " + name + ": is neither an OGG nor a WAV file");
    if (samples.size() / kChannels > kMaxFrames) throw tooLong(name);
    if (samples.empty()) throw AudioError("audio: " + name + ": holds no audio");
    return samples;
}

}  // namespace

void AudioClip::wait() const {
    // Once ready, no lock is taken. The acquire pairs with the store in markReady, so a thread
    // that sees true also sees the finished samples.
    if (ready_.load(std::memory_order_acquire)) return;
    std::unique_lock lock(readyMutex_);
    readyChanged_.wait(lock, [this] { return ready_.load(); });
}

void AudioClip::markPending() {
    std::lock_guard lock(readyMutex_);
    ready_ = false;
}

void AudioClip::markReady() {
    {
        // Setting the flag under the mutex keeps a waiter from testing it, finding false and then
        // sleeping through the notification.
        std::lock_guard lock(readyMutex_);
        ready_ = true;
    }
    readyChanged_.notify_all();
}

ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() > kMaxFileBytes) throw AudioError("audio: " + name + ": is larger than 256 MB");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = decodeBytes(bytes, name);
    return clip;
}

ClipPtr loadClip(const std::string& path) { return loadClip(path, path); }

ClipPtr loadClip(const std::string& path, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = decodeFile(path, name);
    return clip;
}

std::vector<float> decodeFile(const std::string& path, const std::string& name, const std::atomic<bool>* cancel) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw AudioError("audio: " + name + ": cannot be opened");
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t n;
    // Reading stops once the limit is passed, at most one 64 KiB buffer beyond it. A file of
    // exactly 256 MB is still accepted, as the check below refuses only larger ones.
    while (bytes.size() <= kMaxFileBytes && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw AudioError("audio: " + name + ": cannot be read");
    if (bytes.size() > kMaxFileBytes) throw AudioError("audio: " + name + ": is larger than 256 MB");
    return decodeBytes(bytes, name, cancel);
}

// ---------------------------------------------------------------- streaming

namespace {
constexpr int kStreamChunk = 4096;  // frames at the file's rate per decode
}

ClipStream::ClipStream(const AudioClip& clip)
    : reader_(std::make_unique<VorbisReader>(VorbisReader::openFile(clip.streamPath))) {
    // Left null at 48 kHz, which fill takes as the sign to decode directly into buffer_.
    if (reader_->rate() != kSampleRate) resampler_ = std::make_unique<Resampler>(reader_->rate(), clip.name);
}

ClipStream::~ClipStream() = default;

// Afterwards buffer_ starts at frame pos and holds at least `frames` frames, or fewer once the
// file has ended.
void ClipStream::fill(std::size_t pos, std::size_t frames) {
    std::size_t have = buffer_.size() / kChannels;
    // A pos right at the end of the window continues without a seek: with at_ 1000 and 500 frames
    // held, 1500 decodes on, while 1501 or 999 seeks.
    if (pos < at_ || pos > at_ + have) {  // jumped: start again there
        // The reader counts at the file's rate: pos 96000 in a 44.1 kHz file is frame 88200. The
        // resampler is reset too, so nothing from the old place sounds at the new one.
        reader_->seekFrame(static_cast<std::int64_t>(static_cast<double>(pos) * reader_->rate() / kSampleRate));
        if (resampler_) resampler_->reset();
        buffer_.clear();
        at_ = pos;
        ended_ = false;
    } else {  // what lies before pos is done with
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>((pos - at_) * kChannels));
        at_ = pos;
    }
    while (!ended_ && buffer_.size() / kChannels < frames) {
        std::vector<float>& into = resampler_ ? decoded_ : buffer_;
        if (resampler_) decoded_.clear();
        ended_ = reader_->read(into, kStreamChunk) == 0;
        // The last call passes ended_ as true even with no new input, letting the resampler give
        // out what it still holds.
        if (resampler_) resampler_->process(decoded_.data(), decoded_.size() / kChannels, ended_, buffer_);
    }
}

void ClipStream::addTo(std::size_t pos, float gain, float* out, std::size_t frames) {
    if (failed_) return;
    try {
        fill(pos, frames);
    } catch (const AudioError& e) {
        Log::error(e.what());
        // Stays set for the life of the stream, so later calls return at once and the error is
        // logged once.
        failed_ = true;
        return;
    }
    // Near the end of the file fewer frames may be held; the rest of out keeps what other voices
    // mixed there. The frames used stay in buffer_ until the next fill drops them.
    std::size_t n = std::min(frames, buffer_.size() / kChannels);
    for (std::size_t i = 0; i < n * kChannels; ++i) out[i] += buffer_[i] * gain;
}

}  // namespace kv
