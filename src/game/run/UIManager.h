#pragma once
// The screen and game-state controller of a level scene. Owns `gameState` (every change is traced as
// a `state` event), the five panels (menu, pause, gameplay, game over, level complete) and the time
// scale; starts a run on the press edge of a tap that is not on a button; offers the operations the
// scene's buttons call (pause, resume, restarts, leaving the scene) and the hit test IsButton.
//
// Needs the scene's GameManager (ClearScene, restart) and Player (crystal count and list), the death
// counter (Death::instance) when leaving, and optionally the progress bar `BAR`, the CL and Playoff
// animators and the motivation messages. Registers itself as `instance` before its first frame.
// Leaving PAUSED in any way restores the time scale and the engine's sound; losing the window's
// focus while PLAYING opens the pause menu.
#include <array>
#include <string>
#include <vector>

#include "game/effects/TypeOutScript.h"
#include "game/run/GameState.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class ProgressBar;
namespace kv {
class Text;
}

class UIManager : public kv::Component {
public:
    static kv::Ref<UIManager> instance;
    float TimeProgress = 0;
    kv::Ref<ProgressBar> BAR;
    bool IsGame = false;
    bool Practice = false;
    bool Speedzen = false;
    kv::Ref<kv::Text> GemsL2Bcount;
    kv::Ref<kv::Text> GemsL2BcountALL;
    static kv::Ref<UIManager> Instance;  // declared for scenes; stays empty, users go through `instance`
    kv::Ref<kv::GameObject> mainMenuGui;
    kv::Ref<kv::GameObject> pauseGui;
    kv::Ref<kv::GameObject> gameplayGui;
    kv::Ref<kv::GameObject> gameOverGui;
    kv::Ref<kv::GameObject> Completelvl;
    GameState gameState = GameState::MENU;
    kv::Ref<kv::GameObject> CL;
    kv::Ref<kv::GameObject> Playoff;
    std::vector<kv::Ref<kv::GameObject>> Motivation;
    // The game-over panel's type-out texts, typed in this order.
    kv::Ref<TypeOutScript> Ontext, Ontext2, Ontext3, Ontext4, Ontext5, Ontext6, Ontext7, Ontext8, Ontext9,
        Ontext10, Ontext11;
    std::vector<kv::Ref<TypeOutScript>> MotivationText;  // settable in the scene; nothing reads it

    static void reflect(kv::TypeBuilder<UIManager>& t);

    void ShowGameplay();
    void ShowPauseMenu();
    void HidePauseMenu();
    void ShowGameOver();
    void ShowCompleteLvl();
    void Restart();
    void RestartFINISH();
    void RestartZen();
    void LevelW1Menu(int levelIndex);
    bool IsButton();

    // Writes gameState; a change is traced.
    void setState(GameState to);
    bool clickedSet() const { return clicked; }
    int motivationShown() const { return MOD; }

    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override;

private:
    std::array<kv::Ref<TypeOutScript>*, 11> typeOutTexts();
    enum class Layout { Menu, Gameplay, GameOver, Complete };
    void layout(Layout l);
    void backToMenu(bool clearTexts);
    void leavePause();
    void click(const char* op);
    kv::Routine pauseSoundAfter(double seconds);
    static constexpr double kClickHoldMax = 0.3;   // real seconds
    static constexpr double kClickMixLag = 0.05;   // the mix trails the frame by up to a frame or two

    kv::Ref<kv::Animator> anim;
    kv::Ref<kv::Animator> anim2;
    bool clicked = false;
    int MOD = 0;
};
