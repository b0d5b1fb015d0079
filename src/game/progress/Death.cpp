/*
 * Remembers the scene a counter was created in and adds its deaths to that scene's world.
 */
#include "game/progress/Death.h"

#include "game/progress/SavedKeys.h"
#include "game/progress/Worlds.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

kv::Ref<Death> Death::instance;

void Death::reflect(kv::TypeBuilder<Death>& t) {
    t.field("Deaths", &Death::Deaths).field("Deaths2", &Death::Deaths2).field("Deathss", &Death::Deathss).op("Plus", &Death::Plus).op("Save", &Death::Save);
}

void Death::awake() {
    if (auto* scenes = engine().service<kv::SceneManager>()) activeScene = scenes->activeSceneIndex();
}

// Adds the whole count and leaves Deathss unchanged: 3 deaths turn a total of 40 into 43.
void Death::Save() {
    if (const World* w = worldOfBuildIndex(activeScene)) SavedKeys(engine()).addInt(w->errorsKey, Deathss);
}
