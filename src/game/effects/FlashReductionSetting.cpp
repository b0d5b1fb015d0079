/*
 * Keeps the panel's controls in step with the setting, showing it at start and after each change
 * made here.
 */
#include "game/effects/FlashReductionSetting.h"

#include "game/effects/FlashReduction.h"
#include "platform/core/Engine.h"

void FlashReductionSetting::start() { show(flash::reduced(engine())); }

void FlashReductionSetting::SetFlashReduction(bool on) {
    flash::setReduced(engine(), on);
    show(on);
}

// Flips the setting as read, not the toggle's state, so it also works with no toggle bound.
void FlashReductionSetting::ToggleFlashReduction() { SetFlashReduction(!flash::reduced(engine())); }

void FlashReductionSetting::show(bool on) {
    // A notification here would call back into SetFlashReduction when the toggle is bound to it.
    if (toggle) toggle->setIsOnWithoutNotify(on);
    if (label) label->setText(on ? "FLASHES: GENTLE" : "FLASHES: FULL");
}
