/*
 * Turns a stored integer into the active state of one object and writes it when the break happens.
 */
#include "game/effects/OnBreak.h"

#include "game/audio/StopMM.h"
#include "game/progress/SavedKeys.h"
#include "platform/core/Log.h"

OnBreak::OnBreak(int world) : key_(keys::breakPiece(world)) {}

void OnBreak::awake() {
    BreakNum = SavedKeys(engine()).getInt(key_);
    show(false);
    if (BreakNum > 0) show(true);
}

void OnBreak::Onbreak() {
    show(true);
    // BreakNum keeps the value read in awake; only the stored one changes here.
    SavedKeys(engine()).setInt(key_, 1);
    StopMM::removeSoundManagers(engine());
}

void OnBreak::show(bool on) {
    if (Break) Break->setActive(on);
    else kv::Log::error("effects: break set piece on '" + gameObject().name() + "' has no Break object");
}
