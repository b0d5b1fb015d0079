#pragma once
// The level list's buttons (worlds 2 to 5): each loads a scene after 0.1 s. Decides no locks; the
// declared fields are set by scenes and read by nothing.
#include <vector>

#include "game/menus/SceneLoad.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"

class LevelManager1 : public kv::Component {
public:
    int levelUnLock = 0;
    std::vector<kv::Ref<kv::Button>> buttons;
    kv::Ref<kv::GameObject> WorldSel;
    kv::Ref<kv::GameObject> backBtn;

    static void reflect(kv::TypeBuilder<LevelManager1>& t) {
        t.field("levelUnLock", &LevelManager1::levelUnLock)
            .field("buttons", &LevelManager1::buttons)
            .field("WorldSel", &LevelManager1::WorldSel)
            .field("backBtn", &LevelManager1::backBtn)
            .op("loadLevel", &LevelManager1::loadLevel)
            .op("Worlds", &LevelManager1::Worlds);
    }
    void loadLevel(int Index) { loadSceneAfter(*this, 0.1, Index); }
    void Worlds(int Index) { loadSceneAfter(*this, 0.1, Index); }
};
