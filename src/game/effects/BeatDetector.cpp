/*
 * Keeps the last two readings and turns a threshold crossing between them into a virtual OnBeat
 * call, which derived classes override to start their move.
 */
#include "game/effects/BeatDetector.h"

#include <algorithm>

#include "game/effects/AudioSpectr.h"
#include "platform/core/Engine.h"

void BeatDetector::OnBeat() {
    m_timer = 0;
    m_isBeat = true;
}

void BeatDetector::OnUpdate() {
    m_previousAudioValue = m_audioValue;
    const kv::AudioAnalyser* bands = analyser.get();
    m_audioValue = bands ? bands->bandLevel(analyserBand) * 100 : AudioSpectr::spectrumValue();

    // A reading equal to the threshold counts as below it: with 10, going 12 to 10 or 10 to 12
    // crosses, 12 to 15 does not.
    if (m_previousAudioValue > threshold) {
        if (m_audioValue <= threshold && m_timer > minimumBeatInterval) OnBeat();
    } else if (m_audioValue > threshold && m_timer > minimumBeatInterval) {
        OnBeat();
    }
    m_timer += engine().time().deltaTime;
}

// The upper clamp stops a long frame from overshooting the rest state.
float BeatDetector::restStep() const { return std::clamp(restSmoothingRate * engine().time().deltaTime, 0.0f, 1.0f); }
