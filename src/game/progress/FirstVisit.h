#pragma once
// The welcome panel of a first visit: before its first frame it hides its own object once the
// player has acknowledged it ("Welcome" at least 1), so it greets only a new player.
#include "game/progress/SavedKeys.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class FirstVisit : public kv::Component {
public:
    static void reflect(kv::TypeBuilder<FirstVisit>&) {}
    void start() override {
        if (SavedKeys(engine()).getInt(keys::Welcome) >= 1) gameObject().setActive(false);
    }
};
