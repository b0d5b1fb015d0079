#pragma once
// A critically damped spring towards a target: the reference engine's SmoothDamp, used by the scroll
// view's elastic return. `velocity` is carried from call to call.
#include <algorithm>
#include <limits>

namespace kv {

inline float smoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = 0) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    float change = std::clamp(current - target, -maxChange, maxChange);
    float originalTarget = target;
    target = current - change;
    float k = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * k) * e;
    float out = target + (change + k) * e;
    // Never past the target: stop on it.
    if ((originalTarget - current > 0) == (out > originalTarget)) {
        out = originalTarget;
        velocity = 0;
    }
    return out;
}

}  // namespace kv
