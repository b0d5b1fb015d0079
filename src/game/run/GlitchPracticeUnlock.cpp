/*
 * Looks up the camera's animator once at start, so a contact only tests the tag and the animator.
 */
#include "game/run/GlitchPracticeUnlock.h"

#include "game/run/RunLinks.h"
#include "platform/core/Engine.h"

void GlitchPracticeUnlock::start() {
    Camera = engine().find("Main Camera L1B");
    anim = animatorOn(Camera);
}

void GlitchPracticeUnlock::onTriggerEnter(kv::GameObject& other) {
    if (other.compareTag("Player") && anim) anim->play("GlitchCrys");
}
