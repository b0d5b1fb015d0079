/*
 * Sums the saved keys at start and rolls the text towards that sum, one step of the lerp routine a
 * frame.
 */
#include "game/progress/ScoreLerp.h"

#include <algorithm>

#include "game/progress/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/NumberText.h"

// Passes the scene's value through setDuration, so zero or less becomes 0.01 and lerp never
// divides by zero.
void ScoreLerp::awake() { setDuration(_duration); }

void ScoreLerp::start() {
    SavedKeys keys(engine());
    _endValue = 0;
    for (auto key : keys_) _endValue += keys.getInt(key);
    SetNormalizedValue(_endValue);
}

void ScoreLerp::SetNormalizedValue(int /*endValue*/) {
    if (!_score) return;
    if (auto parsed = kv::parseInt(_score->text())) SetNormalizedValue(*parsed, _endValue);
}

void ScoreLerp::SetNormalizedValue(int startValue, int endValue) {
    if (_currentRoutine.running()) stopRoutine(_currentRoutine);
    _currentRoutine = {};
    _currentRoutine = startRoutine(lerp(startValue, endValue), "lerp");
}

kv::Routine ScoreLerp::lerp(int startValue, int endValue) {
    int current = startValue;
    for (;;) {
        if (current == endValue) {
            _currentRoutine = {};
            _pathTime = 0;
            co_return;
        }
        // Elapsed time is clamped to 1, so the number lands on the end value instead of passing
        // it. Linear from 0 to 10 at t = 0.55 gives 5.5, written as 5.
        const float t = std::clamp(_pathTime / _duration, 0.0f, 1.0f);
        float v = 0;
        switch (_mode) {
            case LerpMode::Linear: v = static_cast<float>(startValue) + static_cast<float>(endValue - startValue) * t; break;
            // Starts from the number last reached, so each step covers the share t of what is
            // left.
            case LerpMode::Normalized: v = static_cast<float>(current) + static_cast<float>(endValue - current) * t; break;
            default: throw std::out_of_range("Invalid LerpMode value");
        }
        current = static_cast<int>(v);
        _pathTime += engine().time().deltaTime;
        if (_score) _score->setText(prefix_ + kv::formatInt(current) + suffix_);
        co_await kv::nextFrame();
    }
}
