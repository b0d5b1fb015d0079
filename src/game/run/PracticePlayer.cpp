/*
 * Finds the run controller and the visual's animator once at start, then on a marker contact
 * writes one half of the restart point to each controller.
 */
#include "game/run/PracticePlayer.h"

#include "game/run/GameManager.h"
#include "game/run/RunLinks.h"
#include "game/run/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void PracticePlayer::start() {
    manager = engine().findObjectOfType<GameManager>();
    anim = animatorOn(CheckPoint);
}

void PracticePlayer::onTriggerEnter(kv::GameObject& other) {
    if (!other.compareTag("Player")) return;
    engine().trace().emit("checkpoint", {{"index", index}, {"TimeProgress", TimeProgress}});
    // The halves are stored independently, so a missing controller loses only its own. The latest
    // pass wins, even with a lower index.
    if (UIManager::instance) UIManager::instance->TimeProgress = TimeProgress;
    else kv::Log::error("PracticePlayer: no screen controller in the scene; the bar's restart point is not kept");
    if (manager) manager->a = index;
    else kv::Log::error("PracticePlayer: no run controller in the scene; the restart point is not kept");
    if (anim) anim->play("UnlockCheck");
}
