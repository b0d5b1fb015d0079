#include "game/GameTypes.h"

#include "game/audio/MainMenuMSC.h"
#include "game/audio/StopMM.h"
#include "game/audio/anamuz.h"
#include "game/effects/CameraFix.h"
#include "game/effects/CameraManager.h"
#include "game/effects/CameraTrigger.h"
#include "game/effects/PereborCIFR.h"
#include "game/effects/PereborCIFRMore.h"
#include "game/effects/PereborText.h"
#include "game/effects/Startanim.h"
#include "game/effects/TypeOutScript.h"
#include "platform/core/Reflection.h"

void registerGameTypes() {
    auto& types = kv::TypeRegistry::instance();
    types.add<anamuz>("anamuz");
    types.add<MainMenuMSC>("MainMenuMSC");
    types.add<StopMM>("StopMM");
    types.add<TypeOutScript>("TypeOutScript");
    types.add<Startanim>("Startanim");
    types.add<PereborCIFR>("PereborCIFR");
    types.add<PereborCIFRMore>("PereborCIFRMore");
    types.add<PereborText>("PereborText");
    types.add<CameraFix>("CameraFix");
    types.add<CameraManager>("CameraManager");
    types.add<CameraTrigger>("CameraTrigger");
}
