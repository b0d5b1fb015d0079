#pragma once
// The level-music component of a level scene: loads the scene's world track on the music player,
// positioned 60 ms in, and plays, rewinds and releases it for the run.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class anamuz : public kv::Component {
public:
    static constexpr int kStartOffsetMs = 60;
    // How far the track may stray from the run clock before it is put back: above the sound device's
    // buffer, so a real device's steps never trigger it; headless runs agree to a sample.
    static constexpr double kMaxDriftMs = 30;

    int MusicID = 0;
    int activeScene = 0;

    static void reflect(kv::TypeBuilder<anamuz>& t) {
        t.field("MusicID", &anamuz::MusicID)
            .field("activeScene", &anamuz::activeScene)
            .op("PlayMusic", &anamuz::PlayMusic)
            .op("StopMusic", &anamuz::StopMusic)
            .op("Release", &anamuz::Release)
            .op("PauseMusic", &anamuz::PauseMusic)
            .op("ResumeMusic", &anamuz::ResumeMusic);
    }

    // The live level-music component, or null.
    static anamuz* Instance() { return instance_.get(); }

    void awake() override;
    void start() override;

    void PlayMusic();
    void StopMusic();  // pause, then back to 60 ms
    void Release();
    // The game's pause: holds the track where it is; the resume goes on from there, and only if
    // the pause found it sounding.
    void PauseMusic();
    void ResumeMusic();
    // Keeps a sounding track at 60 ms + the run clock (seconds), seeking when it has strayed.
    void follow(double runSeconds);
    double positionMs();  // 0 without a track

    void onDestroy() override;

private:
    // A player call; an id the player rejects is one logged error and false.
    template <class F>
    bool player(F&& call);
    static kv::Ref<anamuz> instance_;
    bool heldByPause_ = false;
};
