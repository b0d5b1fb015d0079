/*
 * Maps the tag of the touched object to a camera switch; other tags change nothing.
 */
#include "game/effects/CameraTrigger.h"

#include "platform/core/GameObject.h"

void CameraTrigger::onTriggerEnter(kv::GameObject& other) {
    if (other.compareTag("MoveCameraUp")) Camera->Move();
    if (other.compareTag("MoveCameraDown")) Camera->MoveBack();
}
