/*
 * Turns the scroll bar's value into everything the carousel shows. Each frame update passes the
 * pointer state to step, which spaces one stop per child card evenly over 0 to 1, then snaps,
 * scales the cards and picks the practice animations. moveBy computes the same spacing for the
 * arrow buttons and only sets the bar, so the next step does the visible work. The load operations
 * leave the carousel, by a delayed scene load or by swapping in a level list.
 */
#include "game/menus/LevelMENU.h"

#include <cmath>

#include "game/menus/SceneLoad.h"
#include "game/run/RunLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

void LevelMENU::reflect(kv::TypeBuilder<LevelMENU>& t) {
    t.field("scrollbar", &LevelMENU::scrollbar)
        .field("BackBtn", &LevelMENU::BackBtn)
        .field("scroll_pos", &LevelMENU::scroll_pos)
        .field("pos", &LevelMENU::pos)
        .field("World2Levels", &LevelMENU::World2Levels)
        .field("World3Levels", &LevelMENU::World3Levels)
        .field("World4Levels", &LevelMENU::World4Levels)
        .field("World5Levels", &LevelMENU::World5Levels)
        .field("Practice", &LevelMENU::Practice)
        .field("Practice2", &LevelMENU::Practice2)
        .field("Practice3", &LevelMENU::Practice3)
        .field("Practice4", &LevelMENU::Practice4)
        .field("Practice5", &LevelMENU::Practice5)
        .field("levelUnLock", &LevelMENU::levelUnLock)
        .field("buttons", &LevelMENU::buttons)
        .field("World1Levels", &LevelMENU::World1Levels)
        .op("loadWorld1", &LevelMENU::loadWorld1)
        .op("loadWorldZen", &LevelMENU::loadWorldZen)
        .op("loadWorld2", &LevelMENU::loadWorld2)
        .op("loadWorld3", &LevelMENU::loadWorld3)
        .op("loadWorld4", &LevelMENU::loadWorld4)
        .op("loadWorld5", &LevelMENU::loadWorld5)
        .op("Previous", &LevelMENU::Previous)
        .op("Next", &LevelMENU::Next);
}

// Caches the animators once; an entry without one leaves its Ref empty, which the play helper in
// step skips.
void LevelMENU::start() {
    anim = animatorOn(Practice);
    anim2 = animatorOn(Practice2);
    anim3 = animatorOn(Practice3);
    anim4 = animatorOn(Practice4);
    anim5 = animatorOn(Practice5);
}

// Looked up afresh on every call; null when the field is unset or its object carries no Scrollbar,
// so callers must test it.
kv::Scrollbar* LevelMENU::bar() const { return scrollbar ? scrollbar->getComponent<kv::Scrollbar>() : nullptr; }

void LevelMENU::update() { step(engine().input().pressHeld()); }

// Five cards give d = 0.25 and stops 0, 0.25, 0.5, 0.75 and 1. With a single card the NaN stop
// fails every comparison, so nothing snaps or scales. Without a scroll bar the step ends after
// filling pos, and the practice animations are not touched either.
void LevelMENU::step(bool pressed) {
    const auto& cards = transform().children();
    const size_t n = cards.size();
    const float d = 1.0f / (static_cast<float>(n) - 1.0f);  // one card: infinite, its stop NaN
    // Rebuilt every frame from the current children, so a change in their number moves the stops
    // and values set by a scene are overwritten.
    pos.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) pos[i] = d * static_cast<float>(i);

    kv::Scrollbar* sb = bar();
    if (!sb) return;
    scroll_pos = sb->value();

    // Only a released pointer snaps, so a drag is not pulled back. With d = 0.25 the window is
    // 0.0025 to each side: 0.252 moves to 0.2518, while 0.26 is left alone.
    if (!pressed)
        for (size_t i = 0; i < n; ++i)
            if (pos[i] - d / 100 < scroll_pos && scroll_pos < pos[i] + d / 100) {
                float v = sb->value();
                sb->setValue(v + (pos[i] - v) * 0.1f);
            }

    // Uses the value read before the snap. The bounds are strict, so a value exactly halfway
    // between two stops selects no card and all scales stay as they are for that frame.
    for (size_t i = 0; i < n; ++i) {
        if (!(pos[i] - d / 2 < scroll_pos && scroll_pos < pos[i] + d / 2)) continue;
        for (size_t j = 0; j < n; ++j) {
            kv::Transform& card = *cards[j];
            kv::Vec3 s = card.localScale();
            // Each frame covers a fraction of the remaining distance: from 1.0 the selected card
            // goes to 1.01 and the others to 0.98, approaching the target ever more slowly.
            float to = j == i ? 1.2f : 0.8f, rate = j == i ? 0.05f : 0.1f;
            card.setLocalScale({s.x + (to - s.x) * rate, s.y + (to - s.y) * rate, 0});
        }
    }

    // The bands below are in the content's local units, not scroll values, so they depend on the
    // card layout and must change with it.
    float x = 0;
    if (auto* rect = gameObject().getComponent<kv::RectTransform>()) x = rect->localPosition().x;
    else x = transform().localPosition().x;
    auto play = [](const kv::Ref<kv::Animator>& a, const char* state) {
        if (a) a->play(state);
    };
    // Between the bands an entry gets no call and keeps its last state: at -200 the first entry is
    // neither shown nor hidden. At -1000 the second is told to hide and the third to show.
    if (-800 <= x && x <= -300) {
        play(anim, "PrANIMOFF");
        play(anim2, "PrANIM2");
    }
    if (x >= -100) play(anim, "PrANIM");
    if (x >= -300 || x <= -900) play(anim2, "PrANIMOFF2");
    if (-1300 <= x && x <= -900) play(anim3, "PrANIM2");
    if (x >= -900 || x <= -1500) play(anim3, "PrANIMOFF2");
    if (-2000 <= x && x <= -1500) play(anim4, "PrANIM2");
    if (x >= -1500 || x <= -2100) play(anim4, "PrANIMOFF2");
    if (x <= -2100) play(anim5, "PrANIM2");
    if (x >= -2000) play(anim5, "PrANIMOFF2");
}

void LevelMENU::loadWorld1(int Index) { loadSceneAfter(*this, 0.1, Index); }
void LevelMENU::loadWorldZen(int Index) { loadSceneAfter(*this, 0.4, Index); }

// Deactivates the carousel's own object, the one this component sits on, then shows the list.
void LevelMENU::openList(const kv::Ref<kv::GameObject>& list) {
    showPanel(BackBtn, false);
    gameObject().setActive(false);
    showPanel(list, true);
}

void LevelMENU::loadWorld2() { openList(World2Levels); }
void LevelMENU::loadWorld3() { openList(World3Levels); }
void LevelMENU::loadWorld4() { openList(World4Levels); }
void LevelMENU::loadWorld5() { openList(World5Levels); }

// Rounds to the nearest stop before moving, so a press between stops still lands on one: with five
// cards 0.3 / 0.25 rounds to 1, and Next sets 0.5. The clamp keeps the ends from wrapping. Fewer
// than two cards return early, since d would divide by zero.
void LevelMENU::moveBy(int cards) {
    kv::Scrollbar* sb = bar();
    const size_t n = transform().children().size();
    if (!sb || n < 2) return;
    const float d = 1.0f / (static_cast<float>(n) - 1.0f);
    float at = std::round(sb->value() / d) + static_cast<float>(cards);
    at = std::fmax(0.0f, std::fmin(at, static_cast<float>(n - 1)));
    sb->setValue(at * d);
}

void LevelMENU::Previous() { moveBy(-1); }
void LevelMENU::Next() { moveBy(1); }
