#pragma once
// Tweens: values driven from where they stand to an end value over a time, along an easing curve.
// The TweenService owns every tween and advances them in the frame's tween step by the scaled delta;
// a step of delta 0 sets nothing. A tween reads its start value on its first update after its delay,
// then each update calls its setter and then its onUpdate; the update that reaches the end sets the
// end value and calls onComplete, and the tween is gone.
//
// A tween may have a target (an engine object): kill(target) ends it, and once the target is
// destroyed it ends quietly, before its getter or setter is called again. A tween without a target
// must not outlive what its functions touch.
//
//     auto& tweens = *engine.service<kv::TweenService>();
//     tweens.kill(bar);                                            // bar: a GameObject
//     tweens.localScaleX(bar.transform(), 4, 0.5f);                // OutQuad, the default
//     tweens.color(image, kv::Color{1, 0, 0, 1}, 0.6f).setDelay(0.1f).onComplete([] { ... });
//     tweens.to(rect, [](Rect& r) { return r.anchoredPosition(); },
//               [](Rect& r, kv::Vec2 v) { r.setAnchoredPosition(v); }, kv::Vec2{40, 0}, 0.4f)
//           .setEase(kv::Ease::InOutBack, 1.70158f);
// The returned Tween& is for configuring at once; keep a Ref<Tween> to look at it later.
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace kv {

class HasColor;
class Transform;

class Tween : public Object {
public:
    explicit Tween(float duration) : duration_(duration) {}

    Tween& setEase(Ease curve, float overshoot = kDefaultOvershoot);
    Tween& setDelay(float seconds);  // scaled seconds before the tween starts
    Tween& setTarget(Object& target);
    Tween& onUpdate(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);

    bool isActive() const { return !dead_; }
    // Ends it where it stands; onComplete is not called.
    void kill() { dead_ = true; }
    const Object* target() const { return target_.get(); }

protected:
    virtual void begin() = 0;              // reads the start value
    virtual void applyEased(float u) = 0;  // sets start + (end − start)·u

private:
    friend class TweenService;
    void update(float dt);  // dt > 0

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    float overshoot_ = kDefaultOvershoot;
    Ref<Object> target_;
    bool hasTarget_ = false;
    bool started_ = false;
    bool dead_ = false;
    std::function<void()> onUpdate_, onComplete_;
};

inline float tweenLerp(float a, float b, float u) { return a + (b - a) * u; }
inline Vec2 tweenLerp(Vec2 a, Vec2 b, float u) { return a + (b - a) * u; }
inline Vec3 tweenLerp(Vec3 a, Vec3 b, float u) { return a + (b - a) * u; }
inline Color tweenLerp(Color a, Color b, float u) {
    return {tweenLerp(a.r, b.r, u), tweenLerp(a.g, b.g, u), tweenLerp(a.b, b.b, u), tweenLerp(a.a, b.a, u)};
}

// A tween of one value of type T (float, Vec2, Vec3, Color). Curves that overshoot carry the value
// past both ends.
template <class T>
class ValueTween : public Tween {
public:
    // `get` may be empty when `start` is given.
    ValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration, std::optional<T> start = {})
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end), start_(start) {}

protected:
    void begin() override {
        if (!start_) start_ = get_();
    }
    void applyEased(float u) override { set_(tweenLerp(*start_, end_, u)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T end_;
    std::optional<T> start_;
};

class TweenService : public Service {
public:
    void tweenStep(float dt) override;

    // A tween of `target` through `get(O&) -> T` and `set(O&, T)`, which are only called while the
    // target lives. Its target is `target`.
    template <class T, class O, class Get, class Set>
        requires std::is_base_of_v<Object, O>
    Tween& to(O& target, Get get, Set set, T end, float duration) {
        Ref<O> ref(target);
        auto& t = add(std::make_unique<ValueTween<T>>([ref, get] { return static_cast<T>(get(*ref)); },
                                                      [ref, set](T v) { set(*ref, v); }, end, duration));
        t.setTarget(target);
        return t;
    }
    // A tween without a target (setTarget gives it one).
    template <class T>
    Tween& to(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
        return add(std::make_unique<ValueTween<T>>(std::move(get), std::move(set), end, duration));
    }

    // The x of the transform's local scale; target: the transform.
    Tween& localScaleX(Transform& transform, float end, float duration);
    // The colour of a component that has one (a sprite, an image); target: that component.
    Tween& color(HasColor& target, Color end, float duration);
    // A plain value from `from` to `end`, handed to `onValue` on every update; no target.
    Tween& value(float from, float end, float duration, std::function<void(float)> onValue);

    // Kills every tween whose target is `target` and, when it is a scene object, every tween whose
    // target is one of its components. Returns how many were running.
    int kill(const Object& target);
    // Tweens that have not ended.
    int activeCount() const;

private:
    Tween& add(std::unique_ptr<Tween> t);
    std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace kv
