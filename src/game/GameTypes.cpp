#include "game/GameTypes.h"

#include "game/progress/CrysAudio.h"
#include "game/progress/CrysAudio2.h"
#include "game/progress/CrysAudio3.h"
#include "game/progress/CrysAudio4.h"
#include "game/progress/CrysAudio5.h"
#include "game/progress/CrysAudio6.h"
#include "game/progress/Crystalls.h"
#include "game/progress/CrystallsL2B.h"
#include "game/progress/Death.h"
#include "game/progress/DeathL2b.h"
#include "game/progress/L1BCompleteCrys.h"
#include "game/progress/Progress.h"
#include "game/run/CL.h"
#include "game/run/DifGems.h"
#include "game/run/GUIMM.h"
#include "game/run/GameManager.h"
#include "game/run/GamemanagerPractice.h"
#include "game/run/GlitchPracticeUnlock.h"
#include "game/run/Obstacle.h"
#include "game/run/Player.h"
#include "game/run/PracticeMusic.h"
#include "game/run/PracticePlayer.h"
#include "game/run/ProgressBar.h"
#include "game/run/ScoreManager.h"
#include "game/run/UIManager.h"
#include "game/audio/AudioManager.h"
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
    types.add<UIManager>("UIManager");
    types.add<GameManager>("GameManager");
    types.add<Obstacle>("Obstacle");
    types.add<CL>("CL");
    types.add<DifGems>("DifGems");
    types.add<GUIMM>("GUIMM");
    types.add<ScoreManager>("ScoreManager");
    types.add<Player>("Player");
    types.add<ProgressBar>("ProgressBar");
    types.add<PracticePlayer>("PracticePlayer");
    types.add<GlitchPracticeUnlock>("GlitchPracticeUnlock");
    types.add<GamemanagerPractice>("GamemanagerPractice");
    types.add<PracticeMusic>("PracticeMusic");
    types.add<Progress>("Progress");
    types.add<CrystallsL2B>("CrystallsL2B");
    types.add<CrysAudio>("CrysAudio");
    types.add<CrysAudio2>("CrysAudio2");
    types.add<CrysAudio3>("CrysAudio3");
    types.add<CrysAudio4>("CrysAudio4");
    types.add<CrysAudio5>("CrysAudio5");
    types.add<CrysAudio6>("CrysAudio6");
    types.add<Crystalls>("Crystalls");
    types.add<L1BCompleteCrys>("L1BCompleteCrys");
    types.add<Death>("Death");
    types.add<DeathL2b>("DeathL2b");
    types.add<AudioManager>("AudioManager");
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
