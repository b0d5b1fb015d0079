/*
 * Looks up two fixed object names and destroys what it finds.
 */
#include "game/audio/StopMM.h"

#include "platform/core/Engine.h"

void StopMM::removeSoundManagers(kv::Engine& engine) {
    for (const char* name : {"AudioManager", "AudioManager (1)"})
        if (auto* o = engine.find(name)) engine.destroy(*o);
}
