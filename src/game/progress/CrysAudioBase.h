#pragma once
// The pickup sound family (CrysAudio to CrysAudio6): on a trigger contact with an object of its
// tag it logs "SOUND" and plays its own object's AudioSource from the start. It reads no
// preference and does not ask the sound manager: the source's clip is set in the scene.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

class CrysAudioBase : public kv::Component {
public:
    const std::string& reactsTo() const { return tag_; }

    void start() override { CrysEFX = gameObject().getComponent<kv::AudioSource>(); }
    void onTriggerEnter(kv::GameObject& other) override {
        if (!other.compareTag(tag_)) return;
        kv::Log::info("SOUND");
        if (CrysEFX) CrysEFX->play();
    }

protected:
    explicit CrysAudioBase(std::string tag) : tag_(std::move(tag)) {}

private:
    std::string tag_;
    kv::Ref<kv::AudioSource> CrysEFX;
};
