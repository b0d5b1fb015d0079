#include "game/GameTypes.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MainMenuMSC.h"
#include "game/audio/StopMM.h"
#include "game/audio/anamuz.h"
#include "platform/core/Reflection.h"

void registerGameTypes() {
    auto& types = kv::TypeRegistry::instance();
    types.add<AudioManager>("AudioManager");
    types.add<anamuz>("anamuz");
    types.add<MainMenuMSC>("MainMenuMSC");
    types.add<StopMM>("StopMM");
}
