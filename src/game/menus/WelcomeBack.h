#pragma once
// The welcome panel's acknowledgement: shows `Welcome` and saves "Welcome" = 1, so the main menu
// greets the player back from then on.
#include "game/progress/SavedKeys.h"
#include "game/run/RunLinks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class WelcomeBack : public kv::Component {
public:
    kv::Ref<kv::GameObject> Welcome;

    static void reflect(kv::TypeBuilder<WelcomeBack>& t) {
        t.field("Welcome", &WelcomeBack::Welcome).op("ONWELCOME", &WelcomeBack::ONWELCOME);
    }
    void ONWELCOME() {
        showPanel(Welcome, true);
        SavedKeys(engine()).setInt(keys::Welcome, 1);
    }
};
