/*
 * Moves a level scene between menu, play, pause and end panels, keeping state, time scale and
 * sound in step. update() turns a press outside any button into ShowGameplay and the start of the
 * block stream; the public operations handle the rest. Pause is laid over the current panel, while
 * the other transitions pair layout(), which picks the panel, with setState(), which records the
 * change. Ways back to the menu call leavePause() before setState(), because it acts only while
 * the state still reads PAUSED.
 */
#include "game/run/UIManager.h"

#include <array>

#include <algorithm>

#include "game/audio/AudioManager.h"
#include "game/audio/anamuz.h"
#include "game/progress/Death.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/run/ProgressBar.h"
#include "game/run/RunLinks.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

kv::Ref<UIManager> UIManager::instance;
kv::Ref<UIManager> UIManager::Instance;

void UIManager::reflect(kv::TypeBuilder<UIManager>& t) {
    // Fields and operations are registered under these strings, and name-based callers find them
    // by the same text, so a renamed member should keep its string unless those users change too.
    t.field("TimeProgress", &UIManager::TimeProgress)
        .field("BAR", &UIManager::BAR)
        .field("IsGame", &UIManager::IsGame)
        .field("Practice", &UIManager::Practice)
        .field("Speedzen", &UIManager::Speedzen)
        .field("GemsL2Bcount", &UIManager::GemsL2Bcount)
        .field("GemsL2BcountALL", &UIManager::GemsL2BcountALL)
        .field("mainMenuGui", &UIManager::mainMenuGui)
        .field("pauseGui", &UIManager::pauseGui)
        .field("gameplayGui", &UIManager::gameplayGui)
        .field("gameOverGui", &UIManager::gameOverGui)
        .field("Completelvl", &UIManager::Completelvl)
        .field("gameState", &UIManager::gameState)
        .field("CL", &UIManager::CL)
        .field("Playoff", &UIManager::Playoff)
        .field("Motivation", &UIManager::Motivation)
        .field("Ontext", &UIManager::Ontext)
        .field("Ontext2", &UIManager::Ontext2)
        .field("Ontext3", &UIManager::Ontext3)
        .field("Ontext4", &UIManager::Ontext4)
        .field("Ontext5", &UIManager::Ontext5)
        .field("Ontext6", &UIManager::Ontext6)
        .field("Ontext7", &UIManager::Ontext7)
        .field("Ontext8", &UIManager::Ontext8)
        .field("Ontext9", &UIManager::Ontext9)
        .field("Ontext10", &UIManager::Ontext10)
        .field("Ontext11", &UIManager::Ontext11)
        .field("MotivationText", &UIManager::MotivationText)
        .op("ShowGameplay", &UIManager::ShowGameplay)
        .op("ShowPauseMenu", &UIManager::ShowPauseMenu)
        .op("HidePauseMenu", &UIManager::HidePauseMenu)
        .op("ShowGameOver", &UIManager::ShowGameOver)
        .op("ShowCompleteLvl", &UIManager::ShowCompleteLvl)
        .op("Restart", &UIManager::Restart)
        .op("RestartFINISH", &UIManager::RestartFINISH)
        .op("RestartZen", &UIManager::RestartZen)
        .op("LevelW1Menu", &UIManager::LevelW1Menu)
        .op("IsButton", &UIManager::IsButton);
}

namespace {
// Logs on every call that finds no controller. Callers skip only the clearing and still finish
// their own panel and state changes.
GameManager* runController() {
    if (GameManager::Instance) return GameManager::Instance.get();
    kv::Log::error("UIManager: no run controller in the scene; the scene is not cleared");
    return nullptr;
}
}  // namespace

void UIManager::setState(GameState to) {
    // Setting the current state again is silent, so the trace holds real changes only.
    if (to == gameState) return;
    gameState = to;
    engine().trace().emit("state", {{"to", gameStateName(to)}});
}

// pauseGui goes off in every layout, so any switch of panels also closes an open pause menu.
// ShowPauseMenu therefore shows that panel directly instead of coming through here.
void UIManager::layout(Layout l) {
    showPanel(mainMenuGui, l == Layout::Menu);
    showPanel(pauseGui, false);
    showPanel(gameplayGui, l == Layout::Gameplay);
    showPanel(gameOverGui, l == Layout::GameOver);
    showPanel(Completelvl, l == Layout::Complete);
}

void UIManager::leavePause() {
    if (gameState != GameState::PAUSED) return;
    // A sound pause still waiting for the click to end must not outlive this pause; left running,
    // it could cut a new pause's click short.
    stopRoutine("pauseSoundAfter");
    resumeTimeAndSound(engine());
}

void UIManager::start() {
    instance = this;
    anim = animatorOn(CL);
    anim2 = animatorOn(Playoff);
    // gameState defaults to MENU, so unless the scene set another value the setState below emits
    // no event.
    layout(Layout::Menu);
    setState(GameState::MENU);
}

void UIManager::update() {
    auto& in = engine().input();
    // The button that set `clicked` fired on its release, after this step had seen that release:
    // once the pointer is up, its press is over and the next one starts a run.
    if (clicked && gameState == GameState::MENU && !in.pressHeld() && !in.pressBegan()) clicked = false;
    // A press that begins while clicked is still set is swallowed: it belongs to the button that
    // led back to the menu.
    if (in.pressBegan() && gameState == GameState::MENU && !clicked) {
        if (!IsButton()) {
            ShowGameplay();
            // The press that starts a run starts its stream on the same frame, whatever it does next.
            if (auto* gm = GameManager::Instance.get()) gm->StartStream();
        }
        return;
    }
    // Covers a press that begins and ends within one step: pressBegan keeps the check at the top
    // from clearing the flag, so the release clears it here.
    if (in.pressReleased() && clicked && gameState == GameState::MENU) clicked = false;
}

void UIManager::onApplicationFocus(bool focused) {
    // Only a run in progress is paused; losing focus in the menu or on an end panel changes
    // nothing.
    if (!focused && gameState == GameState::PLAYING) ShowPauseMenu();
}

bool UIManager::IsButton() {
    auto* events = engine().service<kv::EventSystem>();
    // Without an event system nothing counts as a button, so any press in the menu can start a
    // run.
    if (!events) return false;
    // Every element under the pointer counts, at every depth; a parent's button does not.
    for (kv::Graphic* hit : events->raycastAll(engine().input().position()))
        if (hit->gameObject().getComponent<kv::Button>()) return true;
    return false;
}

void UIManager::click(const char* op) {
    if (auto* sound = soundManager(op, "PlaySource(buttonClick)")) sound->PlaySource(sound->buttonClick);
}

// Enters PLAYING and sets up music and progress bar; the block stream is started separately by
// update(). Practice skips the level track, and with it the stopping of the menu music.
void UIManager::ShowGameplay() {
    IsGame = true;
    setState(GameState::PLAYING);
    layout(Layout::Gameplay);
    if (!Practice) {
        if (auto* music = levelMusic("UIManager", "PlayMusic")) {
            music->PlayMusic();
            // One song at a time: the menu music of a game-over panel stops under the level track.
            if (auto* sound = AudioManager::Instance()) sound->StopMusic();
        }
    }
    // This has to follow the StopMusic above, which would otherwise silence the gameMusic just
    // started on the same manager.
    if (Speedzen)
        if (auto* sound = soundManager("UIManager", "PlayMusic(gameMusic)")) sound->PlayMusic(sound->gameMusic);
    if (BAR) {
        BAR->setEnabled(true);
        BAR->isDeath = false;
        // Each run starts the bar from TimeProgress, with the isDeath mark of the previous run
        // cleared.
        BAR->progress = TimeProgress;
    }
}

void UIManager::ShowPauseMenu() {
    // A second call while paused would replay the click and start another delayed sound pause.
    if (gameState == GameState::PAUSED) return;
    showPanel(pauseGui, true);
    engine().setTimeScale(0);
    setState(GameState::PAUSED);
    // The level track waits with the blocks, so the run comes back on the beat.
    if (auto* music = anamuz::Instance()) music->PauseMusic();
    click("UIManager.ShowPauseMenu");
    // The engine's sound pauses once the click has been heard: paused at once, the click would
    // wait for the resume and sound there with the resume's own.
    double hold = 0;
    // The wait is the click's length plus 0.05 s, capped at 0.3 s: a 0.1 s click gives 0.15 s, a
    // 0.6 s click gives 0.3 s. With effects muted or no click to play it stays 0 and the sound
    // pauses at once.
    if (auto* sound = AudioManager::Instance(); sound && !sound->IsEfxMute() && sound->buttonClick)
        hold = std::min(sound->buttonClick->seconds() + kClickMixLag, kClickHoldMax);
    if (hold > 0) startRoutine(pauseSoundAfter(hold), "pauseSoundAfter");
    else if (auto* audio = engine().service<kv::Audio>()) audio->setPaused(true);
}

kv::Routine UIManager::pauseSoundAfter(double seconds) {
    // Real seconds are needed because the time scale is already 0, so a wait in game time would
    // not end.
    co_await kv::waitRealSeconds(seconds);
    // The pause may have ended during the wait, and pausing the sound then would mute the resumed
    // run.
    if (gameState != GameState::PAUSED) co_return;
    if (auto* audio = engine().service<kv::Audio>()) audio->setPaused(true);
}

// Meant to be called while PAUSED: it goes to PLAYING without checking the state. The pending
// sound pause is stopped first, so a quick resume within the click's hold is not followed by
// silence.
void UIManager::HidePauseMenu() {
    stopRoutine("pauseSoundAfter");
    showPanel(pauseGui, false);
    engine().setTimeScale(1);
    setState(GameState::PLAYING);
    click("UIManager.HidePauseMenu");
    if (auto* audio = engine().service<kv::Audio>()) audio->setPaused(false);
    if (auto* music = anamuz::Instance()) music->ResumeMusic();
}

// Returns pointers to the member handles, not copies. The pointers are never null, but the handle
// behind one may be empty, hence the test on *t in the loops.
std::array<kv::Ref<TypeOutScript>*, 11> UIManager::typeOutTexts() {
    return {&Ontext, &Ontext2, &Ontext3, &Ontext4, &Ontext5, &Ontext6, &Ontext7, &Ontext8, &Ontext9, &Ontext10, &Ontext11};
}

void UIManager::ShowGameOver() {
    IsGame = false;
    // The choice stays in MOD so that Restart can hide the same message. The index is used
    // directly below, which relies on range() leaving out its upper bound.
    MOD = engine().random().range(0, static_cast<int>(Motivation.size()));
    if (!Motivation.empty()) showPanel(Motivation[static_cast<size_t>(MOD)], true);
    layout(Layout::GameOver);
    setState(GameState::GAMEOVER);
    if (!Practice)
        if (auto* sound = soundManager("UIManager", "PlayMusic(menuMusic)")) sound->PlayMusic(sound->menuMusic);
    for (auto* t : typeOutTexts())
        if (*t) (*t)->OnText();
    if (BAR) BAR->isDeath = true;
}

// Completion shares the GAMEOVER state with a lost run; the Complete layout and the Finish music
// tell the two apart.
void UIManager::ShowCompleteLvl() {
    if (GemsL2BcountALL) showText(GemsL2Bcount, GemsL2BcountALL->text());
    layout(Layout::Complete);
    setState(GameState::GAMEOVER);
    if (auto* sound = soundManager("UIManager", "PlayMusic(Finish)")) sound->PlayMusic(sound->Finish);
    if (BAR) BAR->isDeath = true;
}

void UIManager::Restart() {
    for (auto* t : typeOutTexts())
        if (*t) (*t)->OffText();
    // The bounds test covers an empty message list. MOD starts at 0, so a restart before any game
    // over merely hides the first message.
    if (MOD >= 0 && MOD < static_cast<int>(Motivation.size())) showPanel(Motivation[static_cast<size_t>(MOD)], false);
    retrigger(anim, "Anim");
    // The button press that called this must not also count as the tap that starts a run; update()
    // clears the flag once the pointer is up.
    clicked = true;
    layout(Layout::Menu);
    leavePause();
    setState(GameState::MENU);
    click("UIManager.Restart");
    if (auto* gm = runController()) {
        gm->ClearScene();
        gm->EndStream();
    }
    auto* marker = engine().findObjectOfType<Player>();
    if (marker) marker->clear();
    // The crystal list is emptied only after restart() has run, so restart() still finds it as
    // marker->clear() left it.
    if (auto* gm = engine().findObjectOfType<GameManager>()) gm->restart();
    if (marker) marker->CrystallObject.clear();
}

void UIManager::RestartFINISH() {
    // Plays the Playoff object's way back, then does everything Restart does; without that
    // animator only the trigger is skipped.
    if (anim2) anim2->setTrigger("Back");
    Restart();
}

// A lighter way back than Restart: it calls only ClearScene on the controller and leaves clicked,
// the texts and the marker's counters alone.
void UIManager::RestartZen() {
    layout(Layout::Menu);
    leavePause();
    setState(GameState::MENU);
    click("UIManager.RestartZen");
    if (auto* gm = runController()) gm->ClearScene();
}

void UIManager::LevelW1Menu(int levelIndex) {
    if (Death::instance) Death::instance->Save();
    else kv::Log::info("UIManager: no death counter; no deaths are saved");
    retrigger(anim, "Anim");
    clicked = true;
    layout(Layout::Menu);
    // The time scale and sound pause belong to the engine, so they are restored before the load;
    // otherwise the next scene could begin frozen and silent.
    leavePause();
    setState(GameState::MENU);
    click("UIManager.LevelW1Menu");
    if (auto* gm = runController()) gm->ClearScene();
    // Loading comes last, once deaths are saved and the old scene is cleared. Without a scene
    // manager the player stays in this scene's menu.
    if (auto* scenes = engine().service<kv::SceneManager>()) scenes->loadScene(levelIndex);
}
