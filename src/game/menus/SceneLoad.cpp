/*
 * Both ways to change scene end in loadSceneNow.
 */
#include "game/menus/SceneLoad.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

namespace {
// The delay and index are copied into the coroutine, so they outlive the caller; the engine is
// held by reference.
kv::Routine waitThenLoad(kv::Engine& engine, double seconds, int index) {
    co_await kv::waitSeconds(seconds);
    loadSceneNow(engine, index);
}
}  // namespace

// Logs before looking for the scene manager, so the line appears even when there is none to load.
void loadSceneNow(kv::Engine& engine, int index) {
    kv::Log::info("menus: loading build index " + std::to_string(index));
    if (auto* scenes = engine.service<kv::SceneManager>()) scenes->loadScene(index);
}

void loadSceneAfter(kv::Component& owner, double seconds, int index) {
    owner.startRoutine(waitThenLoad(owner.engine(), seconds, index), "load");
}
