/*
 * Advances tweens and builds the common kinds of them. Each step passes the frame's delta to the
 * live tweens, which use up their delay, read their start value, then apply eased values until the
 * duration is reached. Ending or killing a tween only sets its dead flag; the service frees it at
 * the end of a step, so callbacks may add or kill tweens while the list is being walked.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Animatable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace kv {

Tween& Tween::setEase(Ease curve, float overshoot) {
    ease_ = curve;
    overshoot_ = overshoot;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::setTarget(Object& target) {
    target_ = Ref<Object>(target);
    hasTarget_ = true;
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

namespace {
// Frame times add up in float steps: a delay or duration of exactly N frames ends on frame N.
constexpr float kEps = 1e-6f;
}  // namespace

void Tween::update(float dt) {
    // An empty target_ alone could also mean that no target was ever set, hence the separate flag.
    if (hasTarget_ && !target_) {
        dead_ = true;  // the target is gone: end without a word
        return;
    }
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > kEps) return;
        // With a delay of 0.1 and steps of 0.06, the second step ends the delay with 0.02 left
        // over, which counts towards the duration. The max covers a remainder between 0 and kEps.
        dt = std::max(0.0f, -delay_);  // what the delay did not use
        delay_ = 0;
    }
    if (!started_) {
        begin();
        started_ = true;
    }
    elapsed_ += dt;
    bool done = elapsed_ + kEps >= duration_;
    // A duration of 0 is done at once, so the division is not reached.
    applyEased(done ? 1.0f : ease(ease_, elapsed_ / duration_, overshoot_));
    if (onUpdate_) onUpdate_();
    if (done) {
        // Set before the callback, so onComplete already sees the tween as inactive.
        dead_ = true;
        if (onComplete_) onComplete_();
    }
}

Tween& TweenService::add(std::unique_ptr<Tween> t) {
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

void TweenService::tweenStep(float dt) {
    if (dt > 0) {
        // Tweens started by a callback in this step begin with the next one.
        const size_t n = tweens_.size();
        for (size_t i = 0; i < n; ++i) {
            // A callback may add tweens and make the vector reallocate. The reference holds,
            // because the vector moves only the pointers, not the tweens.
            Tween& t = *tweens_[i];
            if (t.dead_) continue;
            try {
                t.update(dt);
            } catch (const MissingReference&) {
                t.dead_ = true;  // something its functions hold was destroyed: as a lost target
            } catch (const std::exception& e) {
                t.dead_ = true;
                Log::error(std::string("tween: a tween failed and was killed: ") + e.what());
            }
        }
    }
    // Also runs on a step of delta 0, so killed tweens are freed while time stands still.
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead_; });
}

Tween& TweenService::localScaleX(Transform& transform, float end, float duration) {
    return to(
        transform, [](Transform& t) { return t.localScale().x; },
        [](Transform& t, float x) {
            Vec3 s = t.localScale();
            s.x = x;
            t.setLocalScale(s);
        },
        end, duration);
}

Tween& TweenService::color(HasColor& target, Color end, float duration) {
    // HasColor is not itself the tween's target, so the cast finds the Object that the lifetime
    // check needs. The raw pointer is used only in functions that `to` calls after dereferencing
    // its Ref.
    auto* object = dynamic_cast<Object*>(&target);
    if (!object) throw std::logic_error("tween: a colour target must be an engine object");
    HasColor* c = &target;
    return to(*object, [c](Object&) { return c->color(); }, [c](Object&, Color v) { c->setColor(v); }, end, duration);
}

Tween& TweenService::value(float from, float end, float duration, std::function<void(float)> onValue) {
    // The getter can be null because begin() calls it only when no start value was given.
    return add(std::make_unique<ValueTween<float>>(nullptr, std::move(onValue), end, duration, from));
}

int TweenService::kill(const Object& target) {
    auto* object = dynamic_cast<const GameObject*>(&target);
    int n = 0;
    for (auto& t : tweens_) {
        const Object* of = t->target_.get();
        if (t->dead_ || !of) continue;
        // Filled only when a GameObject is being killed; for a component as target, only the exact
        // match counts.
        auto* component = object ? dynamic_cast<const Component*>(of) : nullptr;
        if (of == &target || (component && &component->gameObject() == object)) {
            t->dead_ = true;
            ++n;
        }
    }
    return n;
}

int TweenService::activeCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead_; }));
}

}  // namespace kv
