/*
 * Carries out the main menu's button operations: scene changes go through loadSceneAfter on this
 * component, and the resets go straight to the saved keys.
 */
#include "game/menus/MainMenuController.h"

#include "game/menus/SceneLoad.h"
#include "game/progress/Death.h"
#include "game/progress/SavedKeys.h"
#include "game/run/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void MainMenuController::reflect(kv::TypeBuilder<MainMenuController>& t) {
    t.field("gm", &MainMenuController::gm)
        .field("WorldSel", &MainMenuController::WorldSel)
        .op("StartBtn", &MainMenuController::StartBtn)
        .op("OpenMenu", &MainMenuController::OpenMenu)
        .op("loadWorldZen", &MainMenuController::loadWorldZen)
        .op("resetPrefs", &MainMenuController::resetPrefs)
        .op("QuitBtp", &MainMenuController::QuitBtp)
        .op("resetWlcome", &MainMenuController::resetWlcome);
}

void MainMenuController::start() { engine().time().targetFrameRate = 60; }

void MainMenuController::StartBtn(int Index) { loadSceneAfter(*this, 0.1, Index); }

// Needs a live death counter: without one it neither saves nor loads. The deaths are written
// before the wait starts, while the counter's scene is still there.
void MainMenuController::OpenMenu(int Index) {
    if (!Death::instance) {
        kv::Log::info("menus: OpenMenu without a death counter does nothing");
        return;
    }
    Death::instance->Save();
    loadSceneAfter(*this, 0.1, Index);
}

void MainMenuController::loadWorldZen(int Index) { loadSceneAfter(*this, 0.43, Index); }

// Affects storage only. Components that read their keys in start, such as LevelGems and BestScore,
// keep showing the old values until they start again.
void MainMenuController::resetPrefs() {
    SavedKeys(engine()).deleteAll();
    kv::Log::info("menus: every saved key deleted");
}

void MainMenuController::QuitBtp() { engine().quit(); }

// With the key gone, FirstVisit leaves its panel visible the next time it starts.
void MainMenuController::resetWlcome() { SavedKeys(engine()).deleteKey(keys::Welcome); }
