/*
 * Picks a track by the scene's build index, loads it in start, and routes the playback calls
 * through one wrapper that turns player errors into log lines. MusicID links the steps: it stays 0
 * when the scene has no track, and the pause, follow and position calls then do nothing. Awake
 * must run before start, as it supplies the index.
 */
#include "game/audio/anamuz.h"

#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

kv::Ref<anamuz> anamuz::instance_;

namespace {
struct Track {
    int buildIndex;
    const char* file;
    const char* log;
};
// Keyed by build index, so reordering the scenes in the build means changing this table. Index 7
// loads L3B.ogg; an index outside 5 to 9 loads nothing.
constexpr Track kTracks[] = {
    {5, "L1B.ogg", "L1B"}, {6, "L2B.ogg", "L2B"}, {7, "L3B.ogg", "L3B"}, {8, "L4B.ogg", "L4B"}, {9, "L5B.ogg", "L5B"},
};
}  // namespace

void anamuz::awake() {
    if (!instance_) instance_ = this;
    if (auto* scenes = engine().service<kv::SceneManager>()) activeScene = scenes->activeSceneIndex();
}

template <class F>
bool anamuz::player(F&& call) {
    auto* audio = engine().service<kv::Audio>();
    if (!audio) {
        kv::Log::error("audio: no music player");
        return false;
    }
    try {
        call(*audio);
        return true;
    } catch (const kv::AudioError& e) {
        // The player rejects ids it does not know (0 in a scene without a track): the run goes on.
        kv::Log::error(e.what());
        // Work done in the callback before the throw stays done; only the rest of it is skipped.
        return false;
    }
}

void anamuz::start() {
    for (const Track& t : kTracks) {
        if (activeScene != t.buildIndex) continue;
        player([&](kv::Audio& a) {
            MusicID = a.loadMusic(std::string(kv::Audio::kMusicFolder) + "/" + t.file);
            a.seekMusic(MusicID, kStartOffsetMs);
        });
        kv::Log::info(t.log);
        return;
    }
}

void anamuz::PlayMusic() {
    heldByPause_ = false;
    player([&](kv::Audio& a) { a.playMusic(MusicID); });
}

void anamuz::StopMusic() {
    heldByPause_ = false;
    player([&](kv::Audio& a) {
        a.pauseMusic(MusicID);
        a.seekMusic(MusicID, kStartOffsetMs);
    });
}

void anamuz::Release() {
    player([&](kv::Audio& a) { a.releaseMusic(MusicID); });
}

void anamuz::PauseMusic() {
    if (MusicID == 0) return;
    player([&](kv::Audio& a) {
        // A track that is already silent is left unmarked, so ResumeMusic will not start music
        // that was stopped before the pause.
        if (!a.musicPlaying(MusicID)) return;
        a.pauseMusic(MusicID);
        heldByPause_ = true;
    });
}

void anamuz::ResumeMusic() {
    if (!heldByPause_) return;
    heldByPause_ = false;
    player([&](kv::Audio& a) { a.playMusic(MusicID); });
}

void anamuz::follow(double runSeconds) {
    if (MusicID == 0) return;
    player([&](kv::Audio& a) {
        if (!a.musicPlaying(MusicID)) return;
        // At 2.5 s the target is 60 + 2500 = 2560 ms. A track at 2585 ms is 25 ms off and left
        // alone; one at 2600 ms is 40 ms off and is sent back to 2560.
        double want = kStartOffsetMs + runSeconds * 1000;
        if (std::abs(a.musicPositionMs(MusicID) - want) > kMaxDriftMs) a.seekMusic(MusicID, std::llround(want));
    });
}

double anamuz::positionMs() {
    double ms = 0;
    if (MusicID != 0) player([&](kv::Audio& a) { ms = a.musicPositionMs(MusicID); });
    return ms;
}

// Every visit loads its track; the next scene's player has no use for this one.
void anamuz::onDestroy() {
    if (MusicID == 0) return;
    if (auto* audio = engine().service<kv::Audio>()) {
        // Calls the service directly and not through player(), because a rejected id is expected
        // here and should not be logged as an error.
        try {
            audio->releaseMusic(MusicID);
        } catch (const kv::AudioError&) {
            // released already by a scene control
        }
    }
}
