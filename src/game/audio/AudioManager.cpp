/*
 * Plays clips on three audio sources and keeps two mute flags that are loaded from preferences at
 * start and rewritten when a switch changes. PlayMusic and PlaySource check these flags first, so
 * callers need not ask whether sound is muted. The mute operations take the new state from the
 * switch itself, so the toggle must have changed before they are called.
 */
#include "game/audio/AudioManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Toggle.h"

kv::Ref<AudioManager> AudioManager::instance_;

void AudioManager::reflect(kv::TypeBuilder<AudioManager>& t) {
    t.field("efxSource", &AudioManager::efxSource)
        .field("musicSource", &AudioManager::musicSource)
        .field("Perehod", &AudioManager::Perehod)
        .field("menuMusic", &AudioManager::menuMusic)
        .field("gameMusic", &AudioManager::gameMusic)
        .field("Finish", &AudioManager::Finish)
        .field("gameOver", &AudioManager::gameOver)
        .field("buttonClick", &AudioManager::buttonClick)
        .field("SourceLoadScene", &AudioManager::SourceLoadScene)
        .field("PerehodClick", &AudioManager::PerehodClick)
        .field("jump", &AudioManager::jump)
        .field("switchSide", &AudioManager::switchSide)
        .field("CrysEFX", &AudioManager::CrysEFX)
        .field("ButtonMusic", &AudioManager::ButtonMusic)
        .field("ButtonSource", &AudioManager::ButtonSource)
        .op("ClickPereh", &AudioManager::ClickPereh)
        .op("MuteMusic", &AudioManager::MuteMusic)
        .op("MuteEfx", &AudioManager::MuteEfx)
        .op("StopMusic", &AudioManager::StopMusic);
}

namespace {
kv::PrefStore& prefs(kv::Engine& e) { return e.service<kv::Preferences>()->store(); }

// Throws instead of returning null, so a switch object without a Toggle is reported by name at the
// point of use.
kv::Toggle& toggleOf(const kv::Ref<kv::GameObject>& switchObject) {
    auto* t = switchObject->getComponent<kv::Toggle>();
    if (!t) throw kv::MissingReference("missing reference to the switch's kv::Toggle on '" + switchObject->name() + "'");
    return *t;
}
}  // namespace

void AudioManager::awake() {
    // The first manager to wake keeps the reference; a later one leaves it alone while the first
    // is alive.
    if (!instance_) instance_ = this;
}

void AudioManager::start() {
    muteMusic = prefs(engine()).getInt("MuteMusic", 0) == 1;
    muteSound = prefs(engine()).getInt("MuteEfx", 0) == 1;
    // Menu music and the scene-load sound start only where both switches are wired; elsewhere the
    // manager just loads its flags and waits for calls.
    if (ButtonMusic && ButtonSource) {
        toggleOf(ButtonMusic).setIsOn(muteMusic);
        toggleOf(ButtonSource).setIsOn(muteSound);
        if (menuMusic) PlayMusic(menuMusic);
        if (SourceLoadScene) PlaySource(SourceLoadScene);
    }
    kv::Log::info(muteSound ? "True" : "False");
}

void AudioManager::PlayMusic(const kv::ClipPtr& clip) {
    // While muted the clip is not even assigned, so the source keeps the one it had.
    if (muteMusic) return;
    musicSource->setClip(clip);
    // The finish jingle is a fanfare, not a loop; the menu and game music loop as the source says.
    if (!loopsSet_) {
        loops_ = musicSource->loop();
        loopsSet_ = true;
    }
    musicSource->setLoop(loops_ && clip != Finish);
    musicSource->play();
}

void AudioManager::PlaySource(const kv::ClipPtr& clip) {
    if (muteSound) return;
    efxSource->playOneShot(clip);
    // A null clip is logged as Null, so the log shows that a sound was requested without one.
    kv::Log::info(clip ? clip->name : "Null");
}

void AudioManager::ClickPereh() { Perehod->playOneShot(PerehodClick); }

void AudioManager::MuteMusic() {
    auto* audio = engine().service<kv::Audio>();
    if (toggleOf(ButtonMusic).isOn()) {
        prefs(engine()).setInt("MuteMusic", 1);
        PlayMusic(menuMusic);
        muteMusic = true;
        if (audio) audio->setMasterVolume(0);
    } else {
        prefs(engine()).setInt("MuteMusic", 0);
        musicSource->stop();
        muteMusic = false;
        if (audio) audio->setMasterVolume(1);
    }
}

void AudioManager::MuteEfx() {
    if (toggleOf(ButtonSource).isOn()) {
        prefs(engine()).setInt("MuteEfx", 1);
        muteSound = true;
        // The flag stops later PlaySource calls; the volume acts on the source itself.
        efxSource->setVolume(0);
    } else {
        prefs(engine()).setInt("MuteEfx", 0);
        muteSound = false;
        efxSource->setVolume(1);
    }
}

void AudioManager::StopMusic() { musicSource->stop(); }
