#pragma once
// Stretches its object by one band of a spectrum analyser: local scale = the scale it had before
// its first frame + bumpDimensions × level × multiplier, and tints the glow ("_EmissionColor") of
// its first child's mesh renderer with the same level. An empty or destroyed analyser leaves both.
#include "platform/audio/AudioAnalyser.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/Renderers.h"

class AudioBumper : public kv::Component {
public:
    kv::Ref<kv::AudioAnalyser> spectrumAnalyser;
    int frequencyBand = 0;
    float multiplier = 0.2f;
    kv::Vec3 bumpDimensions{0, 1, 0};

    static void reflect(kv::TypeBuilder<AudioBumper>& t) {
        t.field("spectrumAnalyser", &AudioBumper::spectrumAnalyser)
            .field("frequencyBand", &AudioBumper::frequencyBand)
            .field("multiplier", &AudioBumper::multiplier)
            .field("bumpDimensions", &AudioBumper::bumpDimensions);
    }

    void start() override;
    void update() override;

    kv::Vec3 restingScale() const { return baseScale; }

private:
    kv::Vec3 baseScale{1, 1, 1};
    kv::Ref<kv::MeshRenderer> material;  // the glow's renderer: its material is its own instance
};
