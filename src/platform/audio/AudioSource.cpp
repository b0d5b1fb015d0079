/*
 * Ties a scene component to one mixer source through the handle id_, whose generation stays 0
 * while there is no source. The setters store their value first and forward it only when the
 * source exists; ensureSource() hands over the stored clip, loop flag and gain when it creates
 * one. Play requests pass through canPlay(), which can still create the source at that point.
 * After release() the released_ flag keeps ensureSource() from making another.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace kv {
namespace {
float unitGain(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN counts as 0
}  // namespace

AudioSource::~AudioSource() { release(); }

bool AudioSource::ensureSource() {
    if (id_.generation != 0) return true;
    if (released_) return false;
    if (!audio_) {
        audio_ = engine().service<Audio>();
        if (!audio_) {
            released_ = true;  // logged once; the component stays silent
            Log::error("audio: '" + gameObject().name() + "' AudioSource: no audio service; it stays silent");
            return false;
        }
    }
    Mixer& m = audio_->mixer();
    id_ = m.createSource();
    m.setClip(id_, clip_);
    m.setLoop(id_, loop_);
    pushGain();
    return true;
}

void AudioSource::release() {
    // Clearing the handle below makes a second call harmless: onDestroy() and the destructor both
    // end up here.
    if (audio_ && id_.generation != 0) audio_->mixer().destroySource(id_);
    id_ = {};
    released_ = true;
}

void AudioSource::pushGain() {
    // Mute sends a gain of 0 but leaves volume_ alone, so unmuting restores the old level. A
    // nonzero generation implies audio_ is set, because ensureSource() finds the service before it
    // creates the source.
    if (id_.generation != 0) audio_->mixer().setVolume(id_, mute_ ? 0.0f : volume_);
}

bool AudioSource::canPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        Log::error("audio: '" + gameObject().name() + "' AudioSource: " + what + " ignored while disabled or inactive");
        return false;
    }
    return ensureSource();
}

void AudioSource::awake() {
    // The reflected field writes volume_ directly, past setVolume(), so it is clamped here before
    // ensureSource() pushes it: 1.5 becomes 1.
    volume_ = unitGain(volume_);
    ensureSource();
}

void AudioSource::onEnable() {
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
    if (id_.generation != 0) audio_->mixer().stop(id_);
}

void AudioSource::onDestroy() { release(); }

void AudioSource::play() {
    if (canPlay("Play")) audio_->mixer().play(id_);
}

void AudioSource::playOneShot(const ClipPtr& clip, float scale) {
    if (!clip) {
        Log::error("audio: '" + gameObject().name() + "' AudioSource: PlayOneShot without a clip");
        return;
    }
    if (canPlay("PlayOneShot")) audio_->mixer().playOneShot(id_, clip, scale);
}

void AudioSource::stop() {
    if (id_.generation != 0) audio_->mixer().stop(id_);
}

bool AudioSource::isPlaying() const { return id_.generation != 0 && audio_->mixer().isPlaying(id_); }

void AudioSource::setClip(ClipPtr clip) {
    clip_ = std::move(clip);
    if (id_.generation != 0) audio_->mixer().setClip(id_, clip_);
}

void AudioSource::setVolume(float volume) {
    volume_ = unitGain(volume);
    pushGain();
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (id_.generation != 0) audio_->mixer().setLoop(id_, loop_);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    pushGain();
}

}  // namespace kv
