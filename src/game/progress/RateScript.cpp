/*
 * Shows the rating panel once enough crystals are saved, clearing "RateEnabled" so that later
 * enables return early.
 */
#include "game/progress/RateScript.h"

#include "game/progress/SavedKeys.h"
#include "game/progress/UnlockRules.h"
#include "game/run/RunLinks.h"

void RateScript::onEnable() {
    SavedKeys keys(engine());
    if (unlock::fourWorldTotal(keys) < unlock::kRate || keys.getInt(keys::RateEnabled) != 1) return;
    showPanel(ratePanel, true);
    keys.setInt(keys::RateEnabled, 0);
}
