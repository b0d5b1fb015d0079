#pragma once
// A single music button: shows the music-on or music-off picture from the saved setting and, when
// pressed, flips it and hands the music setting to the sound manager (which saves it).
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

class AudioButton : public kv::Component {
public:
    kv::Sprite musicOnSprite, musicOffSprite;
    kv::Sprite efxOnSprite, efxOffSprite;  // declared for scenes; nothing reads them
    kv::Ref<kv::Image> spriteButton;
    bool music = false;

    static void reflect(kv::TypeBuilder<AudioButton>& t) {
        t.field("musicOnSprite", &AudioButton::musicOnSprite)
            .field("musicOffSprite", &AudioButton::musicOffSprite)
            .field("efxOnSprite", &AudioButton::efxOnSprite)
            .field("efxOffSprite", &AudioButton::efxOffSprite)
            .field("spriteButton", &AudioButton::spriteButton)
            .field("music", &AudioButton::music)
            .op("SetButtonNEW", &AudioButton::SetButtonNEW)
            .op("MusicButtonClicked", &AudioButton::MusicButtonClicked);
    }

    void start() override;
    void SetButtonNEW();
    void MusicButtonClicked();
};
