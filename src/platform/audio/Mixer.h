#pragma once
// The engine's audio mixer (48 kHz stereo float). It owns the sources, the listener state (master
// volume, global pause, output spectrum) and the music bus, and renders them when an AudioOutput
// pulls. Every public call is thread-safe: the game thread changes state under a short lock that
// render() (the device's thread, or the headless clock) also takes; nothing waits on the device.
//
// Signal order per block: each source (its clip and its one-shots, at its volume) -> a source's
// spectrum tap, if asked for -> sum -> master volume -> output spectrum tap -> + music bus -> limiter.
// The pause silences and freezes the sources; the music bus is mixed after all of it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/audio/Spectrum.h"

namespace kv {

// A source's handle. A destroyed source's handle reads as absent, never as a later source.
struct SourceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no source
    bool operator==(const SourceId&) const = default;
};

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Sources. Calls with an absent handle do nothing and queries answer a default.
    // A clip still decoding is waited for where it starts to sound (play, playOneShot); a streamed
    // clip's file is opened where it is handed in (setClip, playOneShot): rendering waits on neither.
    SourceId createSource();
    void destroySource(SourceId id);  // what it plays stops at once
    bool contains(SourceId id) const;

    void setClip(SourceId id, ClipPtr clip);  // stops the source's own clip; one-shots go on
    ClipPtr clip(SourceId id) const;
    void play(SourceId id);  // (re)starts its own clip from the beginning; one-shots go on
    // An extra voice of `clip` at the source's volume x scale (negative scale counts as 0),
    // over whatever plays. Volume changes reach running one-shots.
    void playOneShot(SourceId id, ClipPtr clip, float scale = 1.0f);
    void stop(SourceId id);  // its own clip and its one-shots
    void setVolume(SourceId id, float volume);  // clamped to 0..1; default 1
    float volume(SourceId id) const;
    void setLoop(SourceId id, bool loop);  // the source's own clip only; default off
    bool loop(SourceId id) const;
    bool isPlaying(SourceId id) const;  // its own clip is playing (a listener pause does not end that)

    // Fills bins with the spectrum of this source's latest 2 * bins.size() samples of `channel`
    // (0 left, 1 right), after its volume, before the master volume. The first call starts the
    // source's tap, so it reads zeros. False and zeros for a bad size, channel or handle.
    bool sourceSpectrum(SourceId id, std::span<float> bins, int channel = 0);

    // The listener.
    void setMasterVolume(float volume);  // clamped to 0..1; default 1
    float masterVolume() const;
    // While paused the sources are silent and hold their places; play requests start paused.
    void setPaused(bool paused);
    bool paused() const;
    // As sourceSpectrum, for the mixed output after the master volume (the music bus is not in it).
    bool outputSpectrum(std::span<float> bins, int channel = 0);

    MusicPlayer& music() { return music_; }
    // The limiter's gain after the latest render (1: not limiting), for headless measurements: with a
    // device it is the render thread's.
    float limiterGain() const { return limiter_.gain(); }
    // As sourceSpectrum, for the music bus alone (the level tracks the player hears); the first
    // call starts the bus's tap.
    bool musicSpectrum(std::span<float> bins, int channel = 0);

    // Renders `frames` interleaved stereo frames into out, replacing what is there.
    void render(float* out, std::size_t frames);
    // Moves every voice and track on by `frames` as render() would, without mixing anything: for a
    // headless run that nothing listens to. Sources, one-shots and tracks end when they would have.
    void skip(std::size_t frames);
    // Something reads what is mixed: a source's spectrum tap or the output spectrum was asked for.
    bool listened() const;

private:
    struct OneShot {
        ClipPtr clip;
        std::size_t pos = 0;
        float scale = 1.0f;
        std::unique_ptr<ClipStream> stream;  // a streamed clip's decoder
    };
    struct Source {
        ClipPtr clip;
        std::unique_ptr<ClipStream> stream;
        std::size_t pos = 0;
        bool playing = false;
        bool loop = false;
        float volume = 1.0f;
        std::vector<OneShot> shots;
        std::unique_ptr<SampleHistory> tap;
    };
    struct Slot {
        std::uint32_t generation = 1;
        bool alive = false;
        Source source;
    };

    Source* find(SourceId id);
    const Source* find(SourceId id) const;
    void mixSource(Source& source, float* out, std::size_t frames);

    mutable std::mutex mutex_;  // everything below except the spectrum scratch
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    float master_ = 1.0f;
    bool paused_ = false;
    bool listened_ = false;  // a tap or the output spectrum was asked for
    SampleHistory output_;
    std::vector<float> scratch_;

    std::mutex spectrumMutex_;  // taken before mutex_; keeps the FFT off the render lock
    SpectrumFft fft_;
    std::vector<float> spectrumSamples_;

    MusicPlayer music_;
    Limiter limiter_{kSampleRate};  // render() only
};

}  // namespace kv
