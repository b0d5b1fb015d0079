/*
 * Hides the welcome object, then shows it and starts its typing only if the saved "Welcome" is at
 * least 1.
 */
#include "game/progress/WelcomeBackUnlock.h"

#include "game/progress/SavedKeys.h"
#include "game/run/RunLinks.h"

void WelcomeBackUnlock::start() {
    UnlockWelcomeBack = SavedKeys(engine()).getInt(keys::Welcome);
    showPanel(Welcome, false);
    if (UnlockWelcomeBack < 1) return;
    showPanel(Welcome, true);
    if (Ontext) Ontext->OnText();
}
