#pragma once
// Easing curves: progress t in 0..1 of a tween's time → progress of its value (Penner's forms).
#include <array>

#include "platform/core/Reflection.h"

namespace kv {

enum class Ease { Linear, OutQuad, OutQuart, InOutBack };

template <>
struct EnumNames<Ease> {
    static constexpr std::array names{"Linear", "OutQuad", "OutQuart", "InOutBack"};
};

constexpr float kDefaultOvershoot = 1.70158f;

// Linear: t. OutQuad: −t(t−2). OutQuart: 1−(t−1)⁴. InOutBack (overshoot s, s′ = 1.525·s), u = 2t:
// u < 1 → ½u²((s′+1)u − s′), else with u −= 2 → ½(u²((s′+1)u + s′) + 2); it dips below 0 early and
// passes 1 late. Every curve gives 0 at 0 and 1 at 1.
float ease(Ease curve, float t, float overshoot = kDefaultOvershoot);

}  // namespace kv
