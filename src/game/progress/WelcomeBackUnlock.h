#pragma once
// The welcome-back text: hidden before its first frame, shown with its type-out started when the
// player has acknowledged the welcome panel ("Welcome" at least 1).
#include "game/effects/TypeOutScript.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class WelcomeBackUnlock : public kv::Component {
public:
    int UnlockWelcomeBack = 0;
    kv::Ref<kv::GameObject> Welcome;
    kv::Ref<TypeOutScript> Ontext;

    static void reflect(kv::TypeBuilder<WelcomeBackUnlock>& t) {
        t.field("UnlockWelcomeBack", &WelcomeBackUnlock::UnlockWelcomeBack)
            .field("Welcome", &WelcomeBackUnlock::Welcome)
            .field("Ontext", &WelcomeBackUnlock::Ontext);
    }
    void start() override;
};
