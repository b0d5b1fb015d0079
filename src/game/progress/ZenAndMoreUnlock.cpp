/*
 * Writes the all-world total against both goals, then for each goal reached hides its locked
 * object and enables its button. A total of 16 opens Zen alone, 100 opens both.
 */
#include "game/progress/ZenAndMoreUnlock.h"

#include <string>

#include "game/progress/SavedKeys.h"
#include "game/progress/UnlockRules.h"
#include "game/run/RunLinks.h"

void ZenAndMoreUnlock::start() {
    const int total = unlock::allWorldTotal(SavedKeys(engine()));
    // The "/16" and "/100" are literals, so they must change together with kZen and kMore.
    showText(GemsZen, std::to_string(total) + "/16");
    showText(GemsMore, std::to_string(total) + "/100");
    UnlockZen = UnlockMore = total;
    if (UnlockZen >= unlock::kZen) {
        showPanel(UnlockZEN, false);
        if (UnlockZENButton) UnlockZENButton->setInteractable(true);
    }
    if (UnlockMore >= unlock::kMore) {
        showPanel(UnlockMORE, false);
        if (UnlockMOREButton) UnlockMOREButton->setInteractable(true);
    }
}
