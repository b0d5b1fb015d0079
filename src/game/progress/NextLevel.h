#pragma once
// Raises the "Levels" marker past the active scene's build index. Nothing reads it back.
#include "game/progress/SavedKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneManager.h"

class NextLevel : public kv::Component {
public:
    static void reflect(kv::TypeBuilder<NextLevel>& t) { t.op("UnLockLevels", &NextLevel::UnLockLevels); }
    void UnLockLevels() {
        auto* scenes = engine().service<kv::SceneManager>();
        if (!scenes) return;
        const int b = scenes->activeSceneIndex();
        SavedKeys keys(engine());
        if (b >= keys.getInt(keys::Levels)) keys.setInt(keys::Levels, b + 1);
    }
};
