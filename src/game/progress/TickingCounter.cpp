/*
 * Sums the saved keys once in begin, then update raises the shown number by one per tick until it
 * meets that sum.
 */
#include "game/progress/TickingCounter.h"

#include "game/progress/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void TickingCounter::begin(kv::Ref<kv::Text>& text) {
    text = gameObject().getComponent<kv::Text>();
    field_ = &text;
    SavedKeys keys(engine());
    current = 0;
    for (auto key : keys_) current += keys.getInt(key);
}

void TickingCounter::update() {
    const double now = engine().time().time;
    if (!(now > time)) return;
    if (i < current) {
        ++i;
        if (field_ && *field_) (*field_)->setText(textOf(i));
    }
    // Counted from this frame, so a slow frame costs time and is not made up by double steps.
    time = static_cast<float>(now + 0.1);
}
