/*
 * Fills the world selection from saved crystal totals, once, when the component starts. The
 * per-world numbers go into the count texts and the unlock progress texts; then the total from
 * unlock::fourWorldTotal is held against each world's threshold to open worlds 2 to 5. Nothing
 * refreshes later, so a changed total shows only after the next start.
 */
#include "game/progress/LevelGems.h"

#include <string>

#include "game/progress/SavedKeys.h"
#include "game/progress/UnlockRules.h"
#include "game/run/RunLinks.h"

namespace unlock {
// The sum that decides the unlocks in LevelGems::start; it stops at world 4.
int fourWorldTotal(const SavedKeys& keys) { return keys.gemsUpTo(4); }
int allWorldTotal(const SavedKeys& keys) { return keys.gemsUpTo(5); }
}  // namespace unlock

void LevelGems::reflect(kv::TypeBuilder<LevelGems>& t) {
    t.field("GemsL2BcountL1B", &LevelGems::GemsL2BcountL1B)
        .field("GemsL2BcountL2B", &LevelGems::GemsL2BcountL2B)
        .field("GemsL2BcountL3B", &LevelGems::GemsL2BcountL3B)
        .field("GemsL2BcountL4B", &LevelGems::GemsL2BcountL4B)
        .field("GemsL2BcountL5B", &LevelGems::GemsL2BcountL5B)
        .field("GemsL2BcountL2BUNLOCK", &LevelGems::GemsL2BcountL2BUNLOCK)
        .field("GemsL2BcountL3BUNLOCK", &LevelGems::GemsL2BcountL3BUNLOCK)
        .field("GemsL2BcountL4BUNLOCK", &LevelGems::GemsL2BcountL4BUNLOCK)
        .field("GemsL2BcountL5BUNLOCK", &LevelGems::GemsL2BcountL5BUNLOCK)
        .field("UnlockL2BBack", &LevelGems::UnlockL2BBack)
        .field("UnlockL2BBackPrictice", &LevelGems::UnlockL2BBackPrictice)
        .field("UnlockL3BBack", &LevelGems::UnlockL3BBack)
        .field("UnlockL3BBackPrictice", &LevelGems::UnlockL3BBackPrictice)
        .field("UnlockL4BBack", &LevelGems::UnlockL4BBack)
        .field("UnlockL4BBackPrictice", &LevelGems::UnlockL4BBackPrictice)
        .field("UnlockL5BBack", &LevelGems::UnlockL5BBack)
        .field("UnlockL5BBackPrictice", &LevelGems::UnlockL5BBackPrictice)
        .field("UnlockL2BButton", &LevelGems::UnlockL2BButton)
        .field("UnlockL3BButton", &LevelGems::UnlockL3BButton)
        .field("UnlockL4BButton", &LevelGems::UnlockL4BButton)
        .field("UnlockL5BButton", &LevelGems::UnlockL5BButton);
}

void LevelGems::start() {
    SavedKeys keys(engine());
    // Slot 0 is padding, so that g[w] is the count of world w.
    const int g[6] = {0, keys.getInt("G1"), keys.getInt("G2"), keys.getInt("G3"), keys.getInt("G4"), keys.getInt("G5")};
    auto write = [](const kv::Ref<kv::Text>& text, int number, const char* suffix) {
        showText(text, std::to_string(number) + suffix);
    };
    write(GemsL2BcountL1B, g[1], "/16");
    write(GemsL2BcountL2B, g[2], "/8");
    write(GemsL2BcountL3B, g[3], "/23");
    write(GemsL2BcountL4B, g[4], "/28");
    write(GemsL2BcountL5B, g[5], "/34");
    // The progress texts add up the worlds before the one to be opened. With 10 crystals in world
    // 1 and 5 in world 2 they read "10/12", "15/14" and so on; the number is not capped at the
    // figure after the slash.
    write(GemsL2BcountL2BUNLOCK, g[1], "/12");
    write(GemsL2BcountL3BUNLOCK, g[1] + g[2], "/14");
    write(GemsL2BcountL4BUNLOCK, g[1] + g[2] + g[3], "/20");
    write(GemsL2BcountL5BUNLOCK, g[1] + g[2] + g[3] + g[4], "/34");

    // Must come before the rules array, which copies these totals by value. All four worlds get
    // the same sum, so only their thresholds tell them apart.
    UnlockL2B = UnlockL3B = UnlockL4B = UnlockL5B = unlock::fourWorldTotal(keys);

    // Holds references to the component's fields, so a rule acts on the panels and button set in
    // the scene without copying them.
    struct Rule {
        int total;
        kv::Ref<kv::GameObject>& locked;
        kv::Ref<kv::GameObject>& open;
        kv::Ref<kv::Button>& button;
    };
    Rule rules[] = {{UnlockL2B, UnlockL2BBack, UnlockL2BBackPrictice, UnlockL2BButton},
                    {UnlockL3B, UnlockL3BBack, UnlockL3BBackPrictice, UnlockL3BButton},
                    {UnlockL4B, UnlockL4BBack, UnlockL4BBackPrictice, UnlockL4BButton},
                    {UnlockL5B, UnlockL5BBack, UnlockL5BBackPrictice, UnlockL5BButton}};
    // Row w belongs to world w + 2 and must keep the order of unlock::kWorldThreshold. Reaching
    // the threshold exactly is enough. Below it nothing is touched, so the scene itself has to
    // start with the world locked: its locked panel shown, its open panel hidden and its button
    // not interactable.
    for (size_t w = 0; w < 4; ++w) {
        if (rules[w].total < unlock::kWorldThreshold[w]) continue;
        showPanel(rules[w].locked, false);
        showPanel(rules[w].open, true);
        if (rules[w].button) rules[w].button->setInteractable(true);
    }
}
