#pragma once
// The game's sound manager: effects, menu and result music and the transition click on three audio
// sources, and the music and effects mute settings, saved and shown on two switches (a switch that
// is on means muted). Other parts reach it through Instance().
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class AudioManager : public kv::Component {
public:
    kv::Ref<kv::AudioSource> efxSource;
    kv::Ref<kv::AudioSource> musicSource;
    kv::Ref<kv::AudioSource> Perehod;
    kv::ClipPtr menuMusic, gameMusic, Finish, gameOver, buttonClick, SourceLoadScene, PerehodClick;
    kv::ClipPtr jump, switchSide, CrysEFX;  // held for the scenes; nothing plays them
    kv::Ref<kv::GameObject> ButtonMusic;
    kv::Ref<kv::GameObject> ButtonSource;
    bool muteMusic = false;
    bool muteSound = false;

    static void reflect(kv::TypeBuilder<AudioManager>& t);

    // The live sound manager, or null.
    static AudioManager* Instance() { return instance_.get(); }

    void awake() override;
    void start() override;

    void PlayMusic(const kv::ClipPtr& clip);
    void PlaySource(const kv::ClipPtr& clip);
    void ClickPereh();
    void MuteMusic();
    void MuteEfx();
    bool IsMusicMute() const { return muteMusic; }
    bool IsEfxMute() const { return muteSound; }
    void StopMusic();

private:
    static kv::Ref<AudioManager> instance_;
    bool loops_ = false, loopsSet_ = false;  // the music source's loop flag as the scene set it
};
