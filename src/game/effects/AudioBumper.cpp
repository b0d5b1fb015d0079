/*
 * Drives scale and glow from one analyser level read each frame, both computed afresh from that
 * level.
 */
#include "game/effects/AudioBumper.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

void AudioBumper::start() {
    // Taken once, so every stretch starts from the same base and none accumulates.
    baseScale = transform().localScale();
    if (transform().childCount() > 0) material = transform().child(0)->gameObject().getComponent<kv::MeshRenderer>();
    if (!material)
        kv::Log::error("effects: AudioBumper on '" + gameObject().name() +
                       "' has no mesh renderer on its first child; it stretches without a glow");
}

void AudioBumper::update() {
    kv::AudioAnalyser* bands = spectrumAnalyser.get();
    if (!bands) return;
    const float level = bands->bandLevel(frequencyBand);
    // A level of 0.5 with the default multiplier and dimensions adds 0.1 to y.
    transform().setLocalScale(baseScale + bumpDimensions * (level * multiplier));
    if (material) material->material.setColor("_EmissionColor", {0.5f * level, 0.4f * level, level, 1});
}
