#pragma once
// The engine's audio as a service: it owns the mixer, the output that pulls it (a simulated clock in
// headless sessions, SDL audio otherwise), the clip cache of data/audio and the live analyser
// components. Components reach it with engine.service<Audio>().
//
// Once a frame, in afterFrame (after the scene load of step 12): the analysers take note of their
// sources, the output advances by the frame's unscaled delta (headless: exactly the samples that
// time has reached, so every run gives the same samples), then every analyser updates its bands
// from what was just mixed. Game code thus reads band levels of the sound up to the previous frame.
//
// Clips are made ready without holding up the scene load: an OGG clip longer than kStreamSeconds
// streams from its file; a shorter one is decoded on the service's decoding thread, in the order
// asked for, and whatever plays it first waits for the rest of its decode (AudioClip::wait).
//
// Clips and music tracks are named relative to data/audio ("click.ogg", "tracks/L1B.ogg"); a name
// that would leave that folder is refused. The service must outlive every AudioSource and analyser,
// which the engine guarantees: it frees its objects before its services.
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kv {

class AudioAnalyser;
class AudioOutput;    // AudioOutput.h: kept out of here so game code never sees SDL's headers
class HeadlessAudio;

class Audio : public Service {
public:
    // headless: the simulated clock, mixing only what something listens to unless `mixAll`;
    // otherwise an SDL device (none or a lost one: silent, one log line), through `driver` when
    // given ("dummy", "pulseaudio"...).
    Audio(Engine& engine, std::filesystem::path dataDir, bool headless, const char* driver = nullptr,
          bool mixAll = true);
    ~Audio() override;

    Mixer& mixer() { return mixer_; }
    AudioOutput& output() { return *output_; }
    // The simulated output of a headless session (its latest frame's samples), or null.
    const HeadlessAudio* headlessOutput() const { return headless_; }

    // --- the listener ---
    void setMasterVolume(float volume) { mixer_.setMasterVolume(volume); }  // 0..1; not the music
    float masterVolume() const { return mixer_.masterVolume(); }
    void setPaused(bool paused) { mixer_.setPaused(paused); }  // sources only, not the music
    bool paused() const { return mixer_.paused(); }
    // bins.size(): a power of two, 64..8192. False and zeros otherwise (see Mixer::outputSpectrum).
    bool outputSpectrum(std::span<float> bins, int channel = 0) { return mixer_.outputSpectrum(bins, channel); }

    // --- clips of data/audio, each loaded once ---
    // Music-length clips stream (the menu, game and finish music); effects, all under 3 s, are
    // decoded whole. Each second decoded whole holds 375 KiB for as long as the clip is loaded.
    static constexpr double kStreamSeconds = 5.0;
    // Throws DataError starting with `where` (a file and pointer) for a name that leaves data/audio,
    // a missing file or one that does not decode.
    ClipPtr clip(const std::string& name, const std::string& where);
    // For code: the same failures write one "audio: ..." line and give null.
    ClipPtr clip(const std::string& name);

    // --- the music player: its asset folder is data/audio, paths are "audio/<file>" ---
    static constexpr const char* kMusicFolder = "audio";
    // Throws AudioError for a path outside data/audio or a track that cannot be opened.
    int loadMusic(const std::string& path);
    // These throw UnknownMusicId for an id loadMusic never returned or that was released.
    void seekMusic(int id, std::int64_t ms) { mixer_.music().seek(id, ms); }
    void playMusic(int id) { mixer_.music().play(id); }
    void pauseMusic(int id) { mixer_.music().pause(id); }
    void releaseMusic(int id) { mixer_.music().release(id); }
    bool musicPlaying(int id) { return mixer_.music().isPlaying(id); }
    double musicPositionMs(int id) { return mixer_.music().positionMs(id); }

    void afterFrame() override;
    // Whether what is drawn will be seen (the session tells each frame). While it is not, the
    // cosmetic analysers rest: their bands only move what is drawn.
    void setLooksSeen(bool seen) { looksSeen_ = seen; }

    // Called by AudioAnalyser as it wakes and goes.
    void addAnalyser(AudioAnalyser& analyser);
    void removeAnalyser(AudioAnalyser& analyser);

private:
    ClipPtr prepareOgg(const std::string& path, const std::string& name);

    Engine& engine_;
    std::filesystem::path folder_;  // data/audio
    Mixer mixer_;                   // declared first: everything below refers to it
    std::unique_ptr<AudioOutput> output_;
    HeadlessAudio* headless_ = nullptr;
    std::map<std::string, ClipPtr> clips_;
    std::vector<AudioAnalyser*> analysers_;
    bool mixAll_ = true;
    bool looksSeen_ = true;
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;  // last: its thread ends before anything it fills goes
};

// Registers AudioSource, AudioListener and AudioAnalyser.
void registerAudioTypes();

// A clip field: the asset name under data/audio ("pickup.ogg"), or null for none.
template <>
struct FieldTraits<ClipPtr> : PlainFieldTraits<ClipPtr> {
    static void read(const Json& j, ClipPtr& out, ReadContext& ctx, const std::string& p);
    static Json write(const ClipPtr& clip) { return clip ? Json(clip->name) : Json(nullptr); }
};

}  // namespace kv
