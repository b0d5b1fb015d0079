/*
 * Drives the UI from pointer and key input, and lists what to draw. After each update the
 * pointer's press, move and release become clicks and drags, then keys are handled, then scroll
 * views step. Hit tests, the draw list and the focus list come from one shared walk over the root
 * canvases, redone at each call, so they agree on order and rectangles. The press and drag state
 * lasts from one pointer press to its release, while the focus is kept across frames and matched
 * against the current focus list before it counts.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace kv {
namespace {

// The search starts at the parent, so a canvas does not count as being under itself. A disabled
// canvas above still counts, so disabling an outer canvas does not turn the inner one into a root.
bool underCanvas(const GameObject& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return true;
    return false;
}

template <class F>
void walk(const GameObject& o, const UiFrame& frame, F& fn) {
    // The frame is handed down from parent to child, which avoids rebuilding the whole parent
    // chain for each object. An inactive child cuts off its whole subtree here, so testing
    // activeSelf() is enough at each step.
    for (auto& c : o.components())
        if (auto* g = c->as<Graphic>(); g && g->enabled()) fn(*g, frame);
    for (const Transform* child : o.transform().children()) {
        const GameObject& co = child->gameObject();
        if (co.activeSelf()) walk(co, RectTransform::childFrame(frame, co), fn);
    }
}

// The first active, enabled T on `o` or above it.
template <class T>
T* handlerAbove(GameObject* o) {
    // A disabled handler does not end the search: the next one on the same object or further up is
    // taken. T may be an interface such as Draggable, hence the cast to reach the component's
    // state.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        for (auto* c : t->gameObject().getComponents<T>())
            if (dynamic_cast<Component*>(c)->isActiveAndEnabled()) return c;
    return nullptr;
}

bool isRestartKey(const std::string& k) { return k == "R" || k == "r"; }

Vec2 centreOf(const UiRect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

}  // namespace

template <class F>
void EventSystem::forEachGraphic(F&& fn) const {
    std::vector<Canvas*> roots;
    for (Canvas* c : engine_.findObjectsOfType<Canvas>())
        if (c->enabled() && !underCanvas(c->gameObject())) roots.push_back(c);
    // The sort must be stable, so that canvases with equal sorting orders stay in the order in
    // which they were found.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : roots) walk(c->gameObject(), c->frame(), fn);
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 screen) const {
    std::vector<Graphic*> hits;
    forEachGraphic([&](Graphic& g, const UiFrame& f) {
        if (g.raycastTarget() && f.screenRect().contains(screen)) hits.push_back(&g);
    });
    // The walk goes back to front; callers take front() as the topmost hit, so the order is turned
    // round.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<UiDrawItem> EventSystem::drawList() const {
    std::vector<UiDrawItem> items;
    forEachGraphic([&](Graphic& g, const UiFrame& f) {
        UiDrawItem item;
        item.graphic = &g;
        item.image = g.as<Image>();
        item.text = g.as<Text>();
        if (!item.image && !item.text) return;
        item.rect = f.screenRect();
        // The rectangle already has a positive size under a negative scale, so the signs are
        // dropped here to match it.
        item.scale = {std::abs(f.scale.x), std::abs(f.scale.y)};
        items.push_back(item);
    });
    return items;
}

void EventSystem::beforeInput() {
    bool steer = true;
    // One enabled root canvas with steeringKeys off is enough to turn steering off for all;
    // focusKey() later reads the result to decide whether Left and Right move the focus.
    for (Canvas* c : engine_.findObjectsOfType<Canvas>())
        if (c->enabled() && !underCanvas(c->gameObject()) && !c->steeringKeys()) steer = false;
    engine_.input().setSteeringKeys(steer);
}

std::vector<EventSystem::Focusable> EventSystem::focusable() const {
    const Input& in = engine_.input();
    const UiRect screen{0, 0, static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
    std::vector<Focusable> out;
    forEachGraphic([&](Graphic& g, const UiFrame& f) {
        auto* s = g.gameObject().getComponent<Selectable>();
        if (!s || !g.raycastTarget() || !s->canClick()) return;
        // An object with several graphics would otherwise be listed once for each; the first that
        // passes the tests gives the rectangle.
        for (auto& seen : out)
            if (seen.selectable == s) return;
        UiRect r = f.screenRect();
        Vec2 c = centreOf(r);
        if (!screen.contains(c)) return;
        // This walks the UI again for each candidate, so the cost grows with candidates times
        // graphics. A label on top of a button does not hide it, because the search upwards from
        // the label ends at the same selectable.
        auto hits = raycastAll(c);
        if (hits.empty() || handlerAbove<Selectable>(&hits.front()->gameObject()) != s) return;
        out.push_back({s, r});
    });
    // Reading order: rows from the top (y grows upwards), then left to right.
    std::stable_sort(out.begin(), out.end(), [](const Focusable& a, const Focusable& b) {
        Vec2 ca = centreOf(a.rect), cb = centreOf(b.rect);
        // Centres count as one row when they differ by at most half the smaller height: at 40
        // high, y 100 and 115 share a row and x decides, while 130 comes before 100.
        if (std::abs(ca.y - cb.y) > std::min(a.rect.h, b.rect.h) * 0.5f) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

Selectable* EventSystem::focused() const {
    Selectable* s = focus_.get();
    if (!s) return nullptr;
    // A focus that is covered or disabled reads as none, but focus_ is left alone, so it counts
    // again if the selectable becomes focusable before the focus moves or is dropped.
    for (auto& f : focusable())
        if (f.selectable == s) return s;
    return nullptr;
}

std::optional<UiRect> EventSystem::focusRect() const {
    Selectable* s = focus_.get();
    if (!s) return std::nullopt;
    for (auto& f : focusable())
        if (f.selectable == s) return f.rect;
    return std::nullopt;
}

// A false result passes the key on to the button roles in keys(). Return and Space give false when
// nothing focusable has the focus; they never pick a first one.
bool EventSystem::focusKey(const std::string& key) {
    const bool arrows = key == "Up" || key == "Down" || ((key == "Left" || key == "Right") && !engine_.input().steeringKeys());
    if (key != "Tab" && key != "BackTab" && key != "Return" && key != "Space" && !arrows) return false;
    auto all = focusable();
    int at = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].selectable == focus_.get()) at = static_cast<int>(i);
    if (key == "Return" || key == "Space") {
        if (at < 0) return false;
        Selectable* s = all[static_cast<size_t>(at)].selectable;
        engine_.dispatch(*s, "Click", [&] { s->click(); });
        return true;
    }
    if (all.empty()) return false;
    const int n = static_cast<int>(all.size());
    // With no current focus, Tab or an arrow only lands on the first entry, and BackTab on the
    // last.
    if (at < 0) {
        focus_ = (key == "BackTab" ? all.back() : all.front()).selectable;
        return true;
    }
    if (key == "Tab" || key == "BackTab") {
        // Adding n - 1 steps back without going negative: from 0 of 3, (0 + 2) % 3 is 2.
        focus_ = all[static_cast<size_t>((at + (key == "Tab" ? 1 : n - 1)) % n)].selectable;
        return true;
    }
    // The nearest one in the arrow's direction, a sideways step counting double.
    Vec2 dir = key == "Up" ? Vec2{0, 1} : key == "Down" ? Vec2{0, -1} : key == "Left" ? Vec2{-1, 0} : Vec2{1, 0};
    Vec2 from = centreOf(all[static_cast<size_t>(at)].rect);
    float best = 0;
    Selectable* pick = nullptr;
    for (auto& f : all) {
        Vec2 d = centreOf(f.rect) - from;
        float along = d.x * dir.x + d.y * dir.y;
        // This drops the focused one itself, whose distance is 0, along with those behind or level
        // with it.
        if (along < 1) continue;
        // One 100 ahead and 30 aside scores 160, so one straight ahead at 150 wins.
        float score = along + 2 * std::abs(d.x * dir.y - d.y * dir.x);
        if (!pick || score < best) {
            best = score;
            pick = f.selectable;
        }
    }
    if (pick) focus_ = pick;
    return true;
}

void EventSystem::afterUpdate() {
    Input& in = engine_.input();
    Vec2 at = in.position();
    // The order lets a press and release within one frame run the full sequence. The move step
    // also runs on release, so a last jump past the threshold cancels the click before pointerUp()
    // looks at it.
    if (in.pressBegan()) {
        focus_ = nullptr;  // the pointer took over
        pointerDown(at);
    }
    if (in.pressHeld() || in.pressReleased()) pointerMove(at);
    if (in.pressReleased()) pointerUp(at);
    keys(in.keysPressed());
    float dt = engine_.time().unscaledDeltaTime;
    for (ScrollRect* s : engine_.findObjectsOfType<ScrollRect>())
        if (s->isActiveAndEnabled()) engine_.dispatch(*s, "ScrollStep", [&] { s->step(dt); });
}

// Looked up afresh at each use, so a draggable that gets disabled in mid-gesture hears no more
// calls while it stays so.
Draggable* EventSystem::dragTarget() const {
    Component* c = drag_.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<Draggable*>(c) : nullptr;
}

void EventSystem::pointerDown(Vec2 at) {
    auto hits = raycastAll(at);
    GameObject* top = hits.empty() ? nullptr : &hits.front()->gameObject();
    Selectable* s = handlerAbove<Selectable>(top);
    Draggable* d = handlerAbove<Draggable>(top);
    // The two are picked independently, so a press on a selectable inside a draggable can still
    // end as either a click or a drag. All state is set before the handler runs.
    press_ = s;
    drag_ = d ? dynamic_cast<Component*>(d) : nullptr;
    dragging_ = false;
    eligibleForClick_ = true;
    pressAt_ = lastAt_ = at;
    if (s) s->pressed_ = true;
    if (d) engine_.dispatch(*drag_, "PointerDown", [&] { d->pointerDown(at); });
}

void EventSystem::pointerMove(Vec2 at) {
    Draggable* d = dragTarget();
    if (!d) return;
    Component& c = *drag_;
    if (!dragging_) {
        Vec2 gone = at - pressAt_;
        // Squares are compared to avoid a root: at a threshold of 10, a move of (6, 8) gives 100
        // and starts the drag, while (6, 7) gives 85 and does not.
        if (gone.x * gone.x + gone.y * gone.y < dragThreshold_ * dragThreshold_) return;
        dragging_ = true;
        eligibleForClick_ = false;  // a drag is not a click
        if (Selectable* s = press_.get()) s->pressed_ = false;
        press_ = nullptr;
        // The starting position goes to beginDrag alone; drag calls follow from the next frame,
        // and only when the position changes.
        lastAt_ = at;
        engine_.dispatch(c, "BeginDrag", [&] { d->beginDrag(at); });
        return;
    }
    if (at == lastAt_) return;
    lastAt_ = at;
    engine_.dispatch(c, "Drag", [&] { d->drag(at); });
}

void EventSystem::pointerUp(Vec2 at) {
    if (Selectable* s = press_.get()) {
        s->pressed_ = false;
        if (eligibleForClick_) {
            auto hits = raycastAll(at);
            GameObject* top = hits.empty() ? nullptr : &hits.front()->gameObject();
            if (handlerAbove<Selectable>(top) == s) engine_.dispatch(*s, "Click", [&] { s->click(); });
        }
    }
    // A press that never passed the threshold gets no EndDrag. The state is cleared after the
    // handlers, so dragging() is still true inside endDrag.
    if (dragging_)
        if (Draggable* d = dragTarget()) engine_.dispatch(*drag_, "EndDrag", [&] { d->endDrag(at); });
    press_ = nullptr;
    drag_ = nullptr;
    dragging_ = false;
    eligibleForClick_ = false;
}

void EventSystem::keys(const std::vector<std::string>& pressed) {
    auto marked = [this](KeyRole role) -> Button* {
        for (Button* b : engine_.findObjectsOfType<Button>())
            if (b->keyboardRole() == role && b->canClick()) return b;
        return nullptr;
    };
    for (const std::string& k : pressed) {
        // The focus has first claim on a key, and a key it uses never reaches the roles below.
        if (focusKey(k)) continue;
        Button* b = nullptr;
        if (k == "Escape") {
            // A showing resume button means the game is paused, even where the pause button stays
            // on screen behind the pause panel: Escape then resumes. Elsewhere it goes back.
            b = marked(KeyRole::Resume);
            if (!b) b = marked(KeyRole::Pause);
            // Back: only one the player can see, so a panel's own back goes before the screen's below it.
            if (!b)
                for (auto& f : focusable())
                    if (auto* fb = dynamic_cast<Button*>(f.selectable); fb && fb->keyboardRole() == KeyRole::Back) {
                        b = fb;
                        break;
                    }
        } else if (isRestartKey(k)) {
            b = marked(KeyRole::Restart);
        }
        if (b) engine_.dispatch(*b, "Click", [&] { b->click(); });
    }
}

}  // namespace kv
