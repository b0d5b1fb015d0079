#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace kv {
namespace {

bool underCanvas(const GameObject& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return true;
    return false;
}

template <class F>
void walk(const GameObject& o, const UiFrame& frame, F& fn) {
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
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        for (auto* c : t->gameObject().getComponents<T>())
            if (dynamic_cast<Component*>(c)->isActiveAndEnabled()) return c;
    return nullptr;
}

bool isRestartKey(const std::string& k) { return k == "R" || k == "r"; }

}  // namespace

template <class F>
void EventSystem::forEachGraphic(F&& fn) const {
    std::vector<Canvas*> roots;
    for (Canvas* c : engine_.findObjectsOfType<Canvas>())
        if (c->enabled() && !underCanvas(c->gameObject())) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : roots) walk(c->gameObject(), c->frame(), fn);
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 screen) const {
    std::vector<Graphic*> hits;
    forEachGraphic([&](Graphic& g, const UiFrame& f) {
        if (g.raycastTarget() && f.screenRect().contains(screen)) hits.push_back(&g);
    });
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
        item.scale = {std::abs(f.scale.x), std::abs(f.scale.y)};
        items.push_back(item);
    });
    return items;
}

void EventSystem::afterUpdate() {
    Input& in = engine_.input();
    Vec2 at = in.position();
    if (in.pressBegan()) pointerDown(at);
    if (in.pressHeld() || in.pressReleased()) pointerMove(at);
    if (in.pressReleased()) pointerUp(at);
    keys(in.keysPressed());
    float dt = engine_.time().unscaledDeltaTime;
    for (ScrollRect* s : engine_.findObjectsOfType<ScrollRect>())
        if (s->isActiveAndEnabled()) engine_.dispatch(*s, "ScrollStep", [&] { s->step(dt); });
}

Draggable* EventSystem::dragTarget() const {
    Component* c = drag_.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<Draggable*>(c) : nullptr;
}

void EventSystem::pointerDown(Vec2 at) {
    auto hits = raycastAll(at);
    GameObject* top = hits.empty() ? nullptr : &hits.front()->gameObject();
    Selectable* s = handlerAbove<Selectable>(top);
    Draggable* d = handlerAbove<Draggable>(top);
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
        if (gone.x * gone.x + gone.y * gone.y < dragThreshold_ * dragThreshold_) return;
        dragging_ = true;
        eligibleForClick_ = false;  // a drag is not a click
        if (Selectable* s = press_.get()) s->pressed_ = false;
        press_ = nullptr;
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
        Button* b = nullptr;
        if (k == "Escape") {
            // A showing resume button means the game is paused, even where the pause button stays
            // on screen behind the pause panel: Escape then resumes.
            b = marked(KeyRole::Resume);
            if (!b) b = marked(KeyRole::Pause);
        } else if (isRestartKey(k)) {
            b = marked(KeyRole::Restart);
        }
        if (b) engine_.dispatch(*b, "Click", [&] { b->click(); });
    }
}

}  // namespace kv
