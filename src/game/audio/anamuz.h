#pragma once
// The level-music component of a level scene: loads the scene's world track on the music player,
// positioned 60 ms in, and plays, rewinds and releases it for the run.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class anamuz : public kv::Component {
public:
    static constexpr int kStartOffsetMs = 60;

    int MusicID = 0;
    int activeScene = 0;

    static void reflect(kv::TypeBuilder<anamuz>& t) {
        t.field("MusicID", &anamuz::MusicID)
            .field("activeScene", &anamuz::activeScene)
            .op("PlayMusic", &anamuz::PlayMusic)
            .op("StopMusic", &anamuz::StopMusic)
            .op("Release", &anamuz::Release);
    }

    // The live level-music component, or null.
    static anamuz* Instance() { return instance_.get(); }

    void awake() override;
    void start() override;

    void PlayMusic();
    void StopMusic();  // pause, then back to 60 ms
    void Release();

private:
    // A player call; an id the player rejects is one logged error and false.
    template <class F>
    bool player(F&& call);
    static kv::Ref<anamuz> instance_;
};
