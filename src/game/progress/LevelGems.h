#pragma once
// Opens worlds 2 to 5 on the scene that offers them, before its first frame: writes the nine crystal
// texts, then unlocks each world whose threshold the four-world total reaches (its locked object
// hidden, its open object shown, its button made to accept taps). Never locks anything.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class LevelGems : public kv::Component {
public:
    kv::Ref<kv::Text> GemsL2BcountL1B, GemsL2BcountL2B, GemsL2BcountL3B, GemsL2BcountL4B, GemsL2BcountL5B;
    kv::Ref<kv::Text> GemsL2BcountL2BUNLOCK, GemsL2BcountL3BUNLOCK, GemsL2BcountL4BUNLOCK, GemsL2BcountL5BUNLOCK;
private:
    int UnlockL2B = 0, UnlockL3B = 0, UnlockL4B = 0, UnlockL5B = 0;
public:
    kv::Ref<kv::GameObject> UnlockL2BBack, UnlockL2BBackPrictice, UnlockL3BBack, UnlockL3BBackPrictice;
    kv::Ref<kv::GameObject> UnlockL4BBack, UnlockL4BBackPrictice, UnlockL5BBack, UnlockL5BBackPrictice;
    kv::Ref<kv::Button> UnlockL2BButton, UnlockL3BButton, UnlockL4BButton, UnlockL5BButton;

    static void reflect(kv::TypeBuilder<LevelGems>& t);
    void start() override;
};
