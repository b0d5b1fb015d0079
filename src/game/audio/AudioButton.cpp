/*
 * Reads the saved setting once at start, with 1 meaning muted, and then works from its own flag,
 * which a click flips before the picture is chosen from it again.
 */
#include "game/audio/AudioButton.h"

#include "game/audio/AudioManager.h"
#include "game/progress/SavedKeys.h"
#include "game/run/RunLinks.h"

void AudioButton::start() {
    music = SavedKeys(engine()).getInt(keys::MuteMusic) == 1;
    SetButtonNEW();
}

void AudioButton::SetButtonNEW() {
    if (spriteButton) spriteButton->setSprite((music ? musicOffSprite : musicOnSprite).name);
}

void AudioButton::MusicButtonClicked() {
    music = !music;
    if (auto* sound = soundManager("AudioButton", "MuteMusic")) {
        sound->MuteMusic();
        sound->PlaySource(sound->buttonClick);
    }
    SetButtonNEW();
}
