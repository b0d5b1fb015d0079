#pragma once
// The main menu's buttons: delayed loads of other scenes, the progress reset, quit and the welcome
// reset. Sets the target frame rate to 60 before its first frame. `gm` and `WorldSel` are set by
// scenes and read by nothing.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class GameManager;

class MainMenuController : public kv::Component {
public:
    kv::Ref<GameManager> gm;
    kv::Ref<kv::GameObject> WorldSel;

    static void reflect(kv::TypeBuilder<MainMenuController>& t);

    void start() override;

    void StartBtn(int Index);      // loads `Index` after 0.1 s
    void OpenMenu(int Index);      // saves the level's deaths first; nothing without a death counter
    void loadWorldZen(int Index);  // loads `Index` after 0.43 s
    void resetPrefs();             // deletes every saved key
    void QuitBtp();
    void resetWlcome();            // deletes "Welcome"
};
