/*
 * Watches the screen controller's state once per frame and acts on its changes: entering PLAYING
 * starts or resumes the track, leaving it pauses. While PLAYING lasts, follow() corrects drift.
 * Audio calls after loading go through player(), which drops them once the track is unusable.
 */
#include "game/run/PracticeMusic.h"

#include <cmath>

#include "game/audio/anamuz.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

// The first AudioError clears `loaded_`, so it is logged once and later calls are skipped instead
// of failing every frame.
template <class F>
void PracticeMusic::player(F&& call) {
    auto* audio = engine().service<kv::Audio>();
    if (!audio || !loaded_) return;
    try {
        call(*audio);
    } catch (const kv::AudioError& e) {
        kv::Log::error(e.what());
        loaded_ = false;
    }
}

// With the 60 ms offset, a start 12.5 seconds into the level gives 60 + 12500 = 12560.
std::int64_t PracticeMusic::trackPositionMs(float levelSeconds) {
    return anamuz::kStartOffsetMs + std::llround(static_cast<double>(levelSeconds) * 1000);
}

void PracticeMusic::start() {
    auto* audio = engine().service<kv::Audio>();
    if (!audio || track.empty()) {
        kv::Log::error("PracticeMusic: no music player or no track; practice runs are silent");
        return;
    }
    try {
        MusicID = audio->loadMusic(std::string(kv::Audio::kMusicFolder) + "/" + track);
        loaded_ = true;
    } catch (const kv::AudioError& e) {
        kv::Log::error(e.what());
    }
}

void PracticeMusic::update() {
    if (!UIManager::instance) return;
    GameState now = UIManager::instance->gameState;
    if (now == seen_) {
        if (now == GameState::PLAYING) follow();
        return;
    }
    GameState was = seen_;
    seen_ = now;
    if (now == GameState::PLAYING) {
        // Only a return from PAUSED keeps the position; a start from any other state seeks anew.
        if (was == GameState::PAUSED) resume();
        else startRunAt(UIManager::instance->TimeProgress);
    } else {
        pause();
    }
}

// The one place a practice run's track is started: at the run's start, from the point in the level
// where the run's first template stands.
void PracticeMusic::startRunAt(float levelSeconds) {
    player([&](kv::Audio& a) {
        a.seekMusic(MusicID, trackPositionMs(levelSeconds));
        a.playMusic(MusicID);
        // Set inside the call, after playMusic(), so a failed or skipped start does not count as
        // sounding.
        sounding_ = true;
    });
}

// As the level track does: a sounding track strayed from the run clock is put back on it.
void PracticeMusic::follow() {
    if (!sounding_ || !GameManager::Instance || !UIManager::instance) return;
    // A run started at 12.5 s with 2 s on its clock wants 12560 + 2000 = 14560 ms. Within the
    // allowed drift nothing is sought.
    double want = static_cast<double>(trackPositionMs(UIManager::instance->TimeProgress)) +
                  GameManager::Instance->runClock() * 1000;
    player([&](kv::Audio& a) {
        if (std::abs(a.musicPositionMs(MusicID) - want) > anamuz::kMaxDriftMs) a.seekMusic(MusicID, std::llround(want));
    });
}

void PracticeMusic::pause() {
    if (!sounding_) return;
    player([&](kv::Audio& a) { a.pauseMusic(MusicID); });
    sounding_ = false;
}

void PracticeMusic::resume() {
    player([&](kv::Audio& a) {
        a.playMusic(MusicID);
        sounding_ = true;
    });
}

void PracticeMusic::onDestroy() {
    // Must precede the clearing of `loaded_`, without which player() would skip the release.
    player([&](kv::Audio& a) { a.releaseMusic(MusicID); });
    loaded_ = false;
}
