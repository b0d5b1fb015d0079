/*
 * Refills the bin buffer each frame and publishes its scaled first bin; without an audio service
 * the previous value stands.
 */
#include "game/effects/AudioSpectr.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

float AudioSpectr::spectrumValue_ = 0;

void AudioSpectr::update() {
    auto* audio = engine().service<kv::Audio>();
    if (!audio) return;
    audio->outputSpectrum(m_audioSpectrum, 0);
    spectrumValue_ = m_audioSpectrum[0] * 100;
}
