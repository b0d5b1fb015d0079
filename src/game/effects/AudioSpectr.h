#pragma once
// Samples the engine's mixed output every frame (128 bins of channel 0, Hamming window) and
// publishes bin 0 × 100 as the static `spectrumValue`, which every beat detector reads. One value for
// the process: the last writer of a frame sets it, and it keeps its value across scene loads. The
// output spectrum holds the engine's own sources only, never the music bus (see BeatDetector.h for
// how level scenes follow their track).
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class AudioSpectr : public kv::Component {
public:
    static constexpr std::size_t kBins = 128;

    static void reflect(kv::TypeBuilder<AudioSpectr>&) {}

    static float spectrumValue() { return spectrumValue_; }

    void update() override;

private:
    friend class BeatVisualsTestAccess;
    static float spectrumValue_;   // written only here (and by tests)
    std::array<float, kBins> m_audioSpectrum{};
};
