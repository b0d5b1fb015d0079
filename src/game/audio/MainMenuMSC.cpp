/*
 * The tag count includes this object, so two means another copy exists.
 */
#include "game/audio/MainMenuMSC.h"

#include "platform/core/Engine.h"

void MainMenuMSC::awake() {
    if (engine().findGameObjectsWithTag("MenuMusic").size() >= 2) engine().destroy(gameObject());
    engine().dontDestroyOnLoad(gameObject());
}
