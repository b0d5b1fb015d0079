#pragma once
// Opens the Zen mode at an all-world total of 16 and the second mode at 100, before its first
// frame, after writing both progress texts. Never locks anything.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class ZenAndMoreUnlock : public kv::Component {
public:
    kv::Ref<kv::Text> GemsZen, GemsMore;
private:
    int UnlockZen = 0, UnlockMore = 0;
public:
    kv::Ref<kv::GameObject> UnlockZEN, UnlockMORE;
    kv::Ref<kv::Button> UnlockZENButton, UnlockMOREButton;

    static void reflect(kv::TypeBuilder<ZenAndMoreUnlock>& t) {
        t.field("GemsZen", &ZenAndMoreUnlock::GemsZen)
            .field("GemsMore", &ZenAndMoreUnlock::GemsMore)
            .field("UnlockZEN", &ZenAndMoreUnlock::UnlockZEN)
            .field("UnlockMORE", &ZenAndMoreUnlock::UnlockMORE)
            .field("UnlockZENButton", &ZenAndMoreUnlock::UnlockZENButton)
            .field("UnlockMOREButton", &ZenAndMoreUnlock::UnlockMOREButton);
    }
    void start() override;
};
