#pragma once
// Scene components of the audio service.
//
// AudioSource: one mixer source for as long as the component lives. It is made when the component
// wakes (or at the first call that needs it) and freed when the component is destroyed, which stops
// what it plays. Scene fields: clip (asset name or null), volume (0..1, default 1), loop,
// playOnAwake (default true) and mute; operations Play and Stop. Like the reference engine it plays
// its clip each time it is enabled while playOnAwake is set, stops when disabled or deactivated,
// and ignores play requests (with one log line) while it is not active and enabled. Mute silences
// the clip and the one-shots without stopping them. Change the fields through the setters once the
// component is awake: they reach the mixer at once.
//
// AudioListener: a marker for scenes that name the listener's object; the listener itself (master
// volume, pause, output spectrum) is the Audio service.
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

namespace kv {

class AudioSource : public Component {
public:
    static void reflect(TypeBuilder<AudioSource>& t) {
        t.field("clip", &AudioSource::clip_)
            .field("volume", &AudioSource::volume_)
            .field("loop", &AudioSource::loop_)
            .field("playOnAwake", &AudioSource::playOnAwake_)
            .field("mute", &AudioSource::mute_)
            .op("Play", &AudioSource::play)
            .op("Stop", &AudioSource::stop);
    }
    ~AudioSource() override;

    void play();  // the clip from its start; one-shots go on
    // An extra voice of `clip` at volume x scale over whatever plays; a null clip is logged.
    void playOneShot(const ClipPtr& clip, float scale = 1.0f);
    void stop();  // the clip and the one-shots
    bool isPlaying() const;  // the own clip (not one-shots); stays true through the global pause

    const ClipPtr& clip() const { return clip_; }
    void setClip(ClipPtr clip);  // stops the own clip
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1; reaches running one-shots
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    // The mixer source; generation 0 before the component wakes, after it is destroyed, or with
    // no audio service.
    SourceId sourceId() const { return id_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool ensureSource();  // true when the mixer source exists
    void release();
    void pushGain();
    bool canPlay(const char* what);

    ClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;

    Audio* audio_ = nullptr;
    SourceId id_;
    bool released_ = false;
};

class AudioListener : public Component {};

}  // namespace kv
