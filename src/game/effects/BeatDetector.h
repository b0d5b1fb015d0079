#pragma once
// The beat detector, base of AudioScaler and AudioSyncColor. Each frame it compares the spectrum
// value with `threshold`: a crossing in either direction is a beat when more than
// `minimumBeatInterval` seconds (scaled) have passed since the last one; then it calls OnBeat.
//
// The value is AudioSpectr::spectrumValue, the engine's own output. Level tracks play on the music
// bus, which that value never hears, so a detector may instead name an AudioAnalyser (`analyser`,
// listening to the music bus) and a band (`analyserBand`): it then reads that band's level × 100,
// the same scale as spectrumValue. Left empty, the detector reads spectrumValue as described.
#include "platform/audio/AudioAnalyser.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class BeatDetector : public kv::Component {
public:
    float threshold = 0;
    float minimumBeatInterval = 0;  // seconds
    float timeToBeat = 0;           // seconds a beat move takes; must be above 0
    float restSmoothingRate = 0;    // fraction of the gap to the rest state closed per second
    kv::Ref<kv::AudioAnalyser> analyser;  // optional: follow this analyser's band instead
    int analyserBand = 0;

    static void reflect(kv::TypeBuilder<BeatDetector>& t) { fields(t); }

    virtual void OnBeat();
    virtual void OnUpdate();

    void update() override { OnUpdate(); }

    float previousValue() const { return m_previousAudioValue; }
    float currentValue() const { return m_audioValue; }
    float beatTimer() const { return m_timer; }
    bool beating() const { return m_isBeat; }

protected:
    template <class T>
    static void fields(kv::TypeBuilder<T>& t) {
        t.field("threshold", &T::threshold)
            .field("minimumBeatInterval", &T::minimumBeatInterval)
            .field("timeToBeat", &T::timeToBeat)
            .field("restSmoothingRate", &T::restSmoothingRate)
            .field("analyser", &T::analyser)
            .field("analyserBand", &T::analyserBand);
    }
    // The per-frame factor of the rest ease: rate × delta time, clamped to 0..1.
    float restStep() const;

    float m_previousAudioValue = 0;
    float m_audioValue = 0;
    float m_timer = 0;
    bool m_isBeat = false;
};
