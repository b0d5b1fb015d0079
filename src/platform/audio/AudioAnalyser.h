#pragma once
// The spectrum analyser as a scene component: eight band levels of the AudioSources it lists
// (scene field "sources", references like "Speaker:AudioSource"; "smoothing", default true).
// It owns one SpectrumAnalyser and registers with the Audio service when it wakes; the service
// updates it once a frame in its afterFrame, after mixing, while the component is active and
// enabled (otherwise the levels hold). A listed source that is destroyed stops adding to the bands.
// Bands are about an octave each: 0: 0–94 Hz, 1: 94–281 Hz, 2: 281–656 Hz ... 7: 12–24 kHz
// (SpectrumAnalyser.h has the bins). With "music" set it also hears the music bus.
// A "cosmetic" analyser only moves what is drawn: where nothing drawn is seen (a headless run with
// no screenshot to come) it rests, its bands hold, and nothing needs to be mixed for it.
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SpectrumAnalyser.h"

namespace kv {

class AudioAnalyser : public Component {
public:
    static constexpr int kBands = SpectrumAnalyser::kBands;

    static void reflect(TypeBuilder<AudioAnalyser>& t) {
        t.field("sources", &AudioAnalyser::sources)
            .field("smoothing", &AudioAnalyser::smoothing)
            .field("music", &AudioAnalyser::music)
            .field("cosmetic", &AudioAnalyser::cosmetic);
    }
    ~AudioAnalyser() override;

    std::vector<Ref<AudioSource>> sources;  // may change at any time; read each frame
    bool smoothing = true;
    bool music = false;  // also the music bus: the level tracks, which no AudioSource plays
    bool cosmetic = false;

    // The level of band 0 (lowest) to 7, non-negative; 0 out of range and before the first update.
    float bandLevel(int band) const;

    void awake() override;
    void onDestroy() override;

private:
    friend class Audio;
    void prepare();  // before mixing: follows `sources`, so new sources' taps see this frame
    void analyse();  // after mixing (not Component::update: the bands step once a frame)

    void release();

    Audio* audio_ = nullptr;
    std::unique_ptr<SpectrumAnalyser> analyser_;
    std::vector<SourceId> listened_;
    std::vector<SourceId> scratch_;
};

}  // namespace kv
