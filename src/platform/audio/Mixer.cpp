/*
 * Keeps sources in reusable slots and turns them into samples under mutex_. Control calls look up
 * a handle under that lock and change state that the next render() or skip() picks up, while
 * waiting for a decode, opening a stream and computing an FFT happen outside it. render() goes
 * through mixSource() and addClip(), and skip() repeats their position arithmetic without samples,
 * so a change to how voices advance or end must be made in both. Spectrum calls take
 * spectrumMutex_ first and mutex_ only briefly inside it.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>

#include "platform/audio/AudioError.h"
#include "platform/core/Log.h"

namespace kv {
namespace {

constexpr std::size_t kBlockFrames = 1024;  // render works in blocks so its scratch stays small

// Adds `frames` frames of clip from pos at `gain`; returns how many it had.
std::size_t addClip(const AudioClip& clip, ClipStream* stream, std::size_t pos, float gain, float* __restrict out,
                    std::size_t frames) {
    // The inner min keeps the unsigned subtraction from wrapping when pos is past the end. With a
    // 1000-frame clip at pos 900, a request for 1024 frames yields 100; at pos 1000 or beyond it
    // yields 0.
    std::size_t n = std::min(frames, clip.frames() - std::min(pos, clip.frames()));
    if (stream) {
        stream->addTo(pos, gain, out, n);
        return n;
    }
    if (clip.streamed()) return n;  // its file would not open: silent, but it keeps its time
    const float* __restrict in = clip.samples.data() + pos * kChannels;
    for (std::size_t i = 0; i < n * kChannels; ++i) out[i] += in[i] * gain;
    return n;
}

// A decoder of its own for a streamed clip; null for a decoded one, or when the file fails to open.
std::unique_ptr<ClipStream> openStream(const ClipPtr& clip) {
    if (!clip || !clip->streamed()) return nullptr;
    try {
        return std::make_unique<ClipStream>(*clip);
    } catch (const AudioError& e) {
        Log::error(e.what());
        return nullptr;
    }
}

// 0..1, and NaN counts as 0.
float unitGain(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

bool validChannel(int channel) { return channel == 0 || channel == 1; }

}  // namespace

// Sized once for a full block, so render() never has to grow it.
Mixer::Mixer() : scratch_(kBlockFrames * kChannels) {}
Mixer::~Mixer() = default;

// The caller must hold mutex_ and drop the pointer before unlocking: createSource() can grow
// slots_ and move every source. The generation check rejects handles from an earlier use of the
// slot.
Mixer::Source* Mixer::find(SourceId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[id.index];
    return slot.alive && slot.generation == id.generation ? &slot.source : nullptr;
}

const Mixer::Source* Mixer::find(SourceId id) const { return const_cast<Mixer*>(this)->find(id); }

SourceId Mixer::createSource() {
    std::lock_guard lock(mutex_);
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].alive = true;
    slots_[index].source = Source{};
    return {index, slots_[index].generation};
}

void Mixer::destroySource(SourceId id) {
    Source released;  // its clips are let go after the lock
    std::lock_guard lock(mutex_);
    if (!find(id)) return;
    Slot& slot = slots_[id.index];
    released = std::move(slot.source);
    slot.source = Source{};
    slot.alive = false;
    // The new generation makes old handles to this slot stale. If {3, 1} is destroyed, slot 3
    // moves to generation 2 and its next source is {3, 2}, so find() returns null for {3, 1}. A
    // wrap to 0 is bumped to 1 because 0 means no source.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(id.index);
}

bool Mixer::contains(SourceId id) const {
    std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

void Mixer::setClip(SourceId id, ClipPtr clip) {
    // Declared before the guard, so after the swap it holds the old decoder and closes it once the
    // lock is released.
    auto stream = openStream(clip);
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) {
        s->clip = std::move(clip);
        std::swap(s->stream, stream);
        s->playing = false;
        s->pos = 0;
    }
}

ClipPtr Mixer::clip(SourceId id) const {
    std::lock_guard lock(mutex_);
    const Source* s = find(id);
    return s ? s->clip : nullptr;
}

void Mixer::play(SourceId id) {
    // clip() locks and unlocks by itself, so the wait does not hold up render(). The source may be
    // destroyed meanwhile, hence the fresh lookup under the lock below.
    if (ClipPtr c = clip(id)) c->wait();
    std::lock_guard lock(mutex_);
    if (Source* s = find(id); s && s->clip) {
        s->playing = true;
        s->pos = 0;
    }
}

void Mixer::playOneShot(SourceId id, ClipPtr clip, float scale) {
    if (!clip) return;
    clip->wait();
    auto stream = openStream(clip);
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) s->shots.push_back({std::move(clip), 0, std::max(scale, 0.0f), std::move(stream)});
}

void Mixer::stop(SourceId id) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) {
        s->playing = false;
        s->pos = 0;
        s->shots.clear();
    }
}

void Mixer::setVolume(SourceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) s->volume = unitGain(volume);
}

float Mixer::volume(SourceId id) const {
    std::lock_guard lock(mutex_);
    const Source* s = find(id);
    return s ? s->volume : 0.0f;
}

void Mixer::setLoop(SourceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Source* s = find(id)) s->loop = loop;
}

bool Mixer::loop(SourceId id) const {
    std::lock_guard lock(mutex_);
    const Source* s = find(id);
    return s && s->loop;
}

bool Mixer::isPlaying(SourceId id) const {
    std::lock_guard lock(mutex_);
    const Source* s = find(id);
    return s && s->playing;
}

bool Mixer::sourceSpectrum(SourceId id, std::span<float> bins, int channel) {
    // Held to the end because fft_ and spectrumSamples_ are shared by the three spectrum calls.
    // mutex_ covers only the copy out of the tap, so rendering can go on during the FFT.
    std::lock_guard spectrumLock(spectrumMutex_);
    std::fill(bins.begin(), bins.end(), 0.0f);
    if (!validSpectrumSize(bins.size()) || !validChannel(channel)) return false;
    // The FFT takes two samples per bin: 1024 bins need the latest 2048.
    spectrumSamples_.resize(bins.size() * 2);
    {
        std::lock_guard lock(mutex_);
        Source* s = find(id);
        if (!s) return false;
        // From now on render() mixes this source through scratch_ to feed the tap. Neither the tap
        // nor listened_ is turned off again while the source lives.
        if (!s->tap) s->tap = std::make_unique<SampleHistory>();
        listened_ = true;
        s->tap->latest(channel, spectrumSamples_);
    }
    fft_.compute(spectrumSamples_, bins);
    return true;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = unitGain(volume);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

bool Mixer::outputSpectrum(std::span<float> bins, int channel) {
    std::lock_guard spectrumLock(spectrumMutex_);
    std::fill(bins.begin(), bins.end(), 0.0f);
    if (!validSpectrumSize(bins.size()) || !validChannel(channel)) return false;
    spectrumSamples_.resize(bins.size() * 2);
    {
        std::lock_guard lock(mutex_);
        listened_ = true;
        output_.latest(channel, spectrumSamples_);
    }
    fft_.compute(spectrumSamples_, bins);
    return true;
}

bool Mixer::musicSpectrum(std::span<float> bins, int channel) {
    std::lock_guard spectrumLock(spectrumMutex_);
    std::fill(bins.begin(), bins.end(), 0.0f);
    if (!validSpectrumSize(bins.size()) || !validChannel(channel)) return false;
    spectrumSamples_.resize(bins.size() * 2);
    {
        std::lock_guard lock(mutex_);
        listened_ = true;  // a visual that follows the music counts as a listener
    }
    // Called with mutex_ released, as render() and skip() do with music_, so mutex_ and the music
    // player's own lock are never held together.
    music_.latestTapped(channel, spectrumSamples_);
    fft_.compute(spectrumSamples_, bins);
    return true;
}

// Adds to out, which the caller has cleared or is accumulating in, and needs mutex_ held. The loop
// lets a short looping clip wrap several times in one block: 300 frames long, at pos 200, asked
// for 1024, it adds 100, then 300 three times, then 24, and ends at pos 24. Without loop it stops
// after the first 100 and the rest gets nothing from it.
void Mixer::mixSource(Source& s, float* out, std::size_t frames) {
    std::size_t done = 0;
    while (s.playing && s.clip && done < frames) {
        std::size_t n = addClip(*s.clip, s.stream.get(), s.pos, s.volume, out + done * kChannels, frames - done);
        done += n;
        s.pos += n;
        if (s.pos >= s.clip->frames()) {
            s.pos = 0;
            // An empty clip would loop forever without producing a frame.
            s.playing = s.loop && s.clip->frames() > 0;
        }
    }
    // One-shots do not loop. The volume is multiplied in at mix time, which is how a later
    // setVolume() reaches running shots. A 1500-frame shot gives 1024 frames, then 476, and is
    // then erased; erasing waits until after the loop so its iterators stay valid.
    for (OneShot& shot : s.shots)
        shot.pos += addClip(*shot.clip, shot.stream.get(), shot.pos, s.volume * shot.scale, out, frames);
    std::erase_if(s.shots, [](const OneShot& shot) { return shot.pos >= shot.clip->frames(); });
}

void Mixer::render(float* out, std::size_t frames) {
    std::fill(out, out + frames * kChannels, 0.0f);
    {
        std::lock_guard lock(mutex_);
        // A request for 2500 frames becomes blocks of 1024, 1024 and 452. No block may exceed
        // kBlockFrames, because scratch_ holds just that much.
        for (std::size_t at = 0; at < frames; at += kBlockFrames) {
            std::size_t n = std::min(kBlockFrames, frames - at);
            float* block = out + at * kChannels;
            for (Slot& slot : slots_) {
                Source& s = slot.source;
                // A paused source counts as inactive, so mixSource() is not called and its
                // positions stay where they are.
                bool active = slot.alive && !paused_ && ((s.playing && s.clip) || !s.shots.empty());
                if (!s.tap) {
                    if (active) mixSource(s, block, n);
                    continue;
                }
                // A tapped source is mixed apart first, so its tap hears it alone (silence too).
                std::fill(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(n * kChannels), 0.0f);
                if (active) mixSource(s, scratch_.data(), n);
                s.tap->push(scratch_.data(), n);
                for (std::size_t i = 0; i < n * kChannels; ++i) block[i] += scratch_[i];
            }
            for (std::size_t i = 0; i < n * kChannels; ++i) block[i] *= master_;
            output_.push(block, n);
        }
    }
    // Both steps run without mutex_: music_ has its own lock, and limiter_ is changed only here.
    // The limiter comes last so that it sees the sum of sources and music.
    music_.mixInto(out, frames);
    limiter_.process(out, frames);
}

// Only positions move: the spectrum taps get no samples and the limiter's gain stays as it was.
// Streams are not touched either, since the next addClip() passes them the new position.
void Mixer::skip(std::size_t frames) {
    {
        std::lock_guard lock(mutex_);
        for (Slot& slot : slots_) {
            Source& s = slot.source;
            if (!slot.alive || paused_) continue;
            if (s.playing && s.clip) {
                // Gives the same result as the wrapping in mixSource(): length 300, pos 200 and
                // 1024 frames make 1224, and 1224 % 300 is 24. Landing exactly on the end counts
                // as reaching it, and the length > 0 test keeps an empty looping clip from
                // dividing by zero.
                std::size_t length = s.clip->frames(), to = s.pos + frames;
                if (to < length) s.pos = to;
                else if (s.loop && length > 0) s.pos = to % length;
                else s.playing = false, s.pos = 0;
            }
            for (OneShot& shot : s.shots) shot.pos += frames;
            std::erase_if(s.shots, [](const OneShot& shot) { return shot.pos >= shot.clip->frames(); });
        }
    }
    // Outside the pause check, so music moves on while the sources are paused, as in render().
    music_.skip(frames);
}

bool Mixer::listened() const {
    std::lock_guard lock(mutex_);
    return listened_;
}

}  // namespace kv
