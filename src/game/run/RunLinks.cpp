#include "game/run/RunLinks.h"

#include "platform/audio/Audio.h"

void resumeTimeAndSound(kv::Engine& engine) {
    engine.setTimeScale(1);
    if (auto* audio = engine.service<kv::Audio>()) audio->setPaused(false);
}

void pauseTimeAndSound(kv::Engine& engine) {
    engine.setTimeScale(0);
    if (auto* audio = engine.service<kv::Audio>()) audio->setPaused(true);
}
