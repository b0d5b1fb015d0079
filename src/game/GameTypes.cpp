/*
 * Fills the engine's shared type registry in one call, binding each component class to the text
 * that scene data uses for it. An entry has two independent halves, the template argument that
 * picks the C++ class and the quoted name, and the two are spelt alike throughout. The registry is
 * fetched once and the entries are added one after another, with no condition between them. The
 * include list is long because add is instantiated on each class, so the class definition has to
 * be visible here. A new component for scenes needs both its include and its entry.
 */
#include "game/GameTypes.h"

#include "game/audio/AudioButton.h"
#include "game/audio/ButtonsSM.h"
#include "game/menus/EndMenu.h"
#include "game/menus/LevelMENU.h"
#include "game/menus/LevelManager1.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/Menu.h"
#include "game/menus/Panel.h"
#include "game/menus/Rate.h"
#include "game/menus/TransitionHandler.h"
#include "game/menus/WelcomeBack.h"
#include "game/progress/BestScore.h"
#include "game/progress/FirstVisit.h"
#include "game/progress/LevelGems.h"
#include "game/progress/NextLevel.h"
#include "game/progress/RateScript.h"
#include "game/progress/WelcomeBackUnlock.h"
#include "game/progress/ZenAndMoreUnlock.h"
#include "game/progress/ScoreLerpComponent.h"
#include "game/progress/ScoreLerpComponentERRORSL1B.h"
#include "game/progress/ScoreLerpComponentERRORSL2B.h"
#include "game/progress/ScoreLerpComponentERRORSL3B.h"
#include "game/progress/ScoreLerpComponentERRORSL4B.h"
#include "game/progress/ScoreLerpComponentERRORSL5B.h"
#include "game/progress/ScoreLerpComponentL1B.h"
#include "game/progress/ScoreLerpComponentL1BUNLOCK.h"
#include "game/progress/ScoreLerpComponentL2B.h"
#include "game/progress/ScoreLerpComponentL3B.h"
#include "game/progress/ScoreLerpComponentL3BUNLOCK.h"
#include "game/progress/ScoreLerpComponentL4B.h"
#include "game/progress/ScoreLerpComponentL5B.h"
#include "game/progress/ErrorsL1b.h"
#include "game/progress/ErrorsL2b.h"
#include "game/progress/ErrorsL3b.h"
#include "game/progress/ErrorsL4b.h"
#include "game/progress/ErrorsL5b.h"
#include "game/progress/GEMSL1b.h"
#include "game/progress/GEMSL2b.h"
#include "game/progress/GEMSL3b.h"
#include "game/progress/GEMSL4b.h"
#include "game/progress/GEMSL5b.h"
#include "game/progress/GEMSW1.h"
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
#include "game/effects/Animation2D.h"
#include "game/effects/AudioBumper.h"
#include "game/effects/AudioScaler.h"
#include "game/effects/AudioSpectr.h"
#include "game/effects/AudioSyncColor.h"
#include "game/effects/BeatDetector.h"
#include "game/effects/CameraFix.h"
#include "game/effects/CircleAnimation.h"
#include "game/effects/FlashReduced.h"
#include "game/effects/FlashReductionSetting.h"
#include "game/effects/CameraManager.h"
#include "game/effects/CameraTrigger.h"
#include "game/effects/NumAnimController.h"
#include "game/effects/PereborCIFR.h"
#include "game/effects/PereborCIFRMore.h"
#include "game/effects/PereborText.h"
#include "game/effects/RunFeedback.h"
#include "game/effects/SimplePixelizer.h"
#include "game/effects/Startanim.h"
#include "game/effects/TypeOutScript.h"
#include "game/effects/BackL4b.h"
#include "game/effects/BackL5b.h"
#include "game/effects/FlashingL1B.h"
#include "game/effects/FlashingL2B.h"
#include "game/effects/FlashingL3B.h"
#include "game/effects/Flshinger2L4b.h"
#include "game/effects/Playl4bFlash.h"
#include "game/effects/PlayOBSTFLASHL4B.h"
#include "game/effects/Playtrianglel4b.h"
#include "game/effects/OnBreakL1B.h"
#include "game/effects/OnBreakL2B.h"
#include "game/effects/OnBreakL3B.h"
#include "game/effects/OnBreakL4B.h"
#include "game/effects/OnBreakL5B.h"
#include "game/effects/OpenAnim.h"
#include "game/effects/Playoff.h"
#include "game/effects/SliderController.h"
#include "game/effects/SliderControllerUI.h"
#include "game/effects/SelfDestruct.h"
#include "platform/core/Reflection.h"

// Has to run before a scene that names these types is loaded, since a name means nothing to the
// registry until its entry is added. As an explicit call it does not depend on the order in which
// static objects of different source files are initialised.
void registerGameTypes() {
    // Bound by reference so that the entries land in the shared registry; a plain auto would ask
    // for a copy and fill that instead.
    auto& types = kv::TypeRegistry::instance();
    // Types from game/run come first. The quoted name is data and the template argument is code,
    // so a class can be renamed without touching scenes as long as its old text stays: a class
    // UIManager renamed to Hud would be registered as add<Hud>("UIManager").
    types.add<UIManager>("UIManager");
    types.add<GameManager>("GameManager");
    // The autopilot looks for this component on a collider's object and then on its ancestors to
    // learn how fast the block falls, so it may sit on a parent of the colliders.
    types.add<Obstacle>("Obstacle");
    types.add<CL>("CL");
    types.add<DifGems>("DifGems");
    types.add<GUIMM>("GUIMM");
    types.add<ScoreManager>("ScoreManager");
    // The autopilot finds the marker through this type and reads its side, cooldown and body from
    // it.
    types.add<Player>("Player");
    types.add<ProgressBar>("ProgressBar");
    types.add<PracticePlayer>("PracticePlayer");
    types.add<GlitchPracticeUnlock>("GlitchPracticeUnlock");
    types.add<GamemanagerPractice>("GamemanagerPractice");
    types.add<PracticeMusic>("PracticeMusic");
    // Types from game/progress start here; a second group of them follows after the menus.
    types.add<Progress>("Progress");
    // A separate class from Crystalls below. The autopilot counts a trigger collider as a crystal
    // only when its object carries this one, so the two names are not interchangeable in a scene.
    types.add<CrystallsL2B>("CrystallsL2B");
    // The first of this series has no number and the next is 2, so there is no CrysAudio1 to refer
    // to.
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
    // Types from game/audio. AudioManager and anamuz also keep a static reference set in awake, so
    // other code reaches the live one through Instance() and not through this registry.
    types.add<AudioManager>("AudioManager");
    types.add<anamuz>("anamuz");
    // Reflects no fields or operations, yet needs its entry: all its work is in awake, which runs
    // only on an object that a scene has given this component.
    types.add<MainMenuMSC>("MainMenuMSC");
    // Its single reflected operation is STOPmm, the name a scene control has to use to call it.
    types.add<StopMM>("StopMM");
    // Types from game/effects run from here to RunFeedback. Several names have unusual spelling,
    // which must be kept letter for letter because the text is what scenes refer to.
    types.add<TypeOutScript>("TypeOutScript");
    types.add<Startanim>("Startanim");
    types.add<PereborCIFR>("PereborCIFR");
    types.add<PereborCIFRMore>("PereborCIFRMore");
    types.add<PereborText>("PereborText");
    types.add<CameraFix>("CameraFix");
    types.add<CameraManager>("CameraManager");
    types.add<CameraTrigger>("CameraTrigger");
    types.add<BackL4b>("BackL4b");
    types.add<BackL5b>("BackL5b");
    types.add<FlashingL1B>("FlashingL1B");
    types.add<FlashingL2B>("FlashingL2B");
    types.add<FlashingL3B>("FlashingL3B");
    // The naming pattern of the three entries above stops here, so a name for another level cannot
    // be formed by changing the digit.
    types.add<Flshinger2L4b>("Flshinger2L4b");
    types.add<Playl4bFlash>("Playl4bFlash");
    types.add<PlayOBSTFLASHL4B>("PlayOBSTFLASHL4B");
    types.add<Playtrianglel4b>("Playtrianglel4b");
    types.add<OnBreakL1B>("OnBreakL1B");
    types.add<OnBreakL2B>("OnBreakL2B");
    types.add<OnBreakL3B>("OnBreakL3B");
    types.add<OnBreakL4B>("OnBreakL4B");
    types.add<OnBreakL5B>("OnBreakL5B");
    types.add<OpenAnim>("OpenAnim");
    types.add<Playoff>("Playoff");
    types.add<SliderController>("SliderController");
    types.add<SliderControllerUI>("SliderControllerUI");
    types.add<SelfDestruct>("SelfDestruct");
    types.add<AudioSpectr>("AudioSpectr");
    types.add<BeatDetector>("BeatDetector");
    types.add<AudioScaler>("AudioScaler");
    types.add<AudioSyncColor>("AudioSyncColor");
    types.add<AudioBumper>("AudioBumper");
    types.add<CircleAnimation>("CircleAnimation");
    types.add<Animation2D>("Animation2D");
    types.add<SimplePixelizer>("SimplePixelizer");
    types.add<NumAnimController>("NumAnimController");
    types.add<FlashReduced>("FlashReduced");
    types.add<FlashReductionSetting>("FlashReductionSetting");
    types.add<RunFeedback>("RunFeedback");
    // Types from game/menus.
    types.add<MainMenuController>("MainMenuController");
    types.add<WelcomeBack>("WelcomeBack");
    types.add<Menu>("Menu");
    types.add<Rate>("Rate");
    types.add<Panel>("Panel");
    types.add<LevelMENU>("LevelMENU");
    types.add<LevelManager1>("LevelManager1");
    types.add<TransitionHandler>("TransitionHandler");
    types.add<EndMenu>("EndMenu");
    // The second group from game/progress.
    types.add<LevelGems>("LevelGems");
    types.add<ZenAndMoreUnlock>("ZenAndMoreUnlock");
    types.add<RateScript>("RateScript");
    types.add<WelcomeBackUnlock>("WelcomeBackUnlock");
    types.add<NextLevel>("NextLevel");
    types.add<FirstVisit>("FirstVisit");
    types.add<BestScore>("BestScore");
    // The remaining two audio types. ButtonsSM looks up its Toggle on its own object, so a scene
    // must put both on the same object, while the handle comes from a reflected field.
    types.add<ButtonsSM>("ButtonsSM");
    types.add<AudioButton>("AudioButton");
    // The names in this family differ by a few letters. An entry copied with only one half changed
    // still compiles and binds the text to another class, so check both halves when adding one.
    types.add<ScoreLerpComponent>("ScoreLerpComponent");
    types.add<ScoreLerpComponentERRORSL1B>("ScoreLerpComponentERRORSL1B");
    types.add<ScoreLerpComponentERRORSL2B>("ScoreLerpComponentERRORSL2B");
    types.add<ScoreLerpComponentERRORSL3B>("ScoreLerpComponentERRORSL3B");
    types.add<ScoreLerpComponentERRORSL4B>("ScoreLerpComponentERRORSL4B");
    types.add<ScoreLerpComponentERRORSL5B>("ScoreLerpComponentERRORSL5B");
    types.add<ScoreLerpComponentL1B>("ScoreLerpComponentL1B");
    // Only L1B and L3B have an UNLOCK variant, each a class of its own beside the plain one.
    types.add<ScoreLerpComponentL1BUNLOCK>("ScoreLerpComponentL1BUNLOCK");
    types.add<ScoreLerpComponentL2B>("ScoreLerpComponentL2B");
    types.add<ScoreLerpComponentL3B>("ScoreLerpComponentL3B");
    types.add<ScoreLerpComponentL3BUNLOCK>("ScoreLerpComponentL3BUNLOCK");
    types.add<ScoreLerpComponentL4B>("ScoreLerpComponentL4B");
    types.add<ScoreLerpComponentL5B>("ScoreLerpComponentL5B");
    // These names end in a lower-case b, unlike the upper-case B of the ScoreLerpComponent entries
    // above.
    types.add<ErrorsL1b>("ErrorsL1b");
    types.add<ErrorsL2b>("ErrorsL2b");
    types.add<ErrorsL3b>("ErrorsL3b");
    types.add<ErrorsL4b>("ErrorsL4b");
    types.add<ErrorsL5b>("ErrorsL5b");
    types.add<GEMSL1b>("GEMSL1b");
    types.add<GEMSL2b>("GEMSL2b");
    types.add<GEMSL3b>("GEMSL3b");
    types.add<GEMSL4b>("GEMSL4b");
    types.add<GEMSL5b>("GEMSL5b");
    // The one GEMS entry that does not follow the L1b to L5b pattern.
    types.add<GEMSW1>("GEMSW1");
}
