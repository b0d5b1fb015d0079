/*
 * Counts like Death but needs no scene index, because its total is fixed to world 2.
 */
#include "game/progress/DeathL2b.h"

#include "game/progress/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

kv::Ref<DeathL2b> DeathL2b::instance;

void DeathL2b::reflect(kv::TypeBuilder<DeathL2b>& t) {
    t.field("Deaths", &DeathL2b::Deaths).field("Deaths2", &DeathL2b::Deaths2).field("Deathss", &DeathL2b::Deathss).op("Plus", &DeathL2b::Plus).op("Save", &DeathL2b::Save);
}

// The latest counter to start takes over instance; without a scene manager the log shows an empty
// name.
void DeathL2b::start() {
    instance = this;
    auto* scenes = engine().service<kv::SceneManager>();
    kv::Log::info("Active Scene is '" + (scenes ? scenes->activeSceneName() : std::string()) + "'.");
}

void DeathL2b::Save() { SavedKeys(engine()).addInt(keys::errors(2), Deathss); }
