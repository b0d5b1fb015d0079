/*
 * Counts frame time down to the next redraw and, separately, to the final text.
 */
#include "game/effects/ScrambleText.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void ScrambleText::start() {
    GemsW11 = gameObject().getComponent<kv::Text>();
    if (!GemsW11) kv::Log::error("effects: " + typeName() + " on '" + gameObject().name() + "' has no Text on its object");
}

const std::string& ScrambleText::r() { return symbol[static_cast<size_t>(engine().random().range(0, 16))]; }

void ScrambleText::update() {
    const float dt = engine().time().deltaTime;
    time -= dt;
    timeleft -= dt;
    if (time >= 0 || a || !GemsW11) return;
    GemsW11->setText(scrambled());
    time = interval_;
    // Tested only on frames that redraw, so the final text can come a little after timeleft drops
    // below zero.
    if (timeleft < 0) {
        a = true;
        GemsW11->setText(finalText());
    }
}
