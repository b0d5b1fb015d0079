#pragma once
// The animated counters: a text that rolls from the number written in it up (or down) to a saved
// total, once, when the component starts. Each member names the keys it sums and the text around
// the number; everything else is shared here. One lerp step runs when a lerp starts and one in every
// later frame after the updates; the step that finds the number at its end value ends the lerp
// without touching the text. A text that does not parse as a whole number starts nothing.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

enum class LerpMode { Linear, Normalized };
template <>
struct kv::EnumNames<LerpMode> {
    static constexpr std::array names{"Linear", "Normalized"};
};

class ScoreLerp : public kv::Component {
public:
    template <class T>
    static void reflect(kv::TypeBuilder<T>& t) {
        t.field("_score", &ScoreLerp::_score)
            .field("_mode", &ScoreLerp::_mode)
            .field("_duration", &ScoreLerp::_duration)
            .field("_startValue", &ScoreLerp::_startValue)
            .op("SetNormalizedValue", &ScoreLerp::SetNormalizedValueOf)
            .op("NormalizeValue", &ScoreLerp::NormalizeValue);
    }

    void awake() override;
    void start() override;

    // Parses the text and lerps from it to `_endValue`; the argument is not used.
    void SetNormalizedValue(int endValue);
    void NormalizeValue() { SetNormalizedValue(_endValue); }
    // Stops a running lerp and starts one from `startValue` to `endValue`.
    void SetNormalizedValue(int startValue, int endValue);

    // For scenes and tests.
    void setDuration(float seconds) { _duration = seconds > 0 ? seconds : 0.01f; }
    float duration() const { return _duration; }
    void setMode(LerpMode m) { _mode = m; }
    void setScore(kv::Text* text) { _score = text; }
    int endValue() const { return _endValue; }
    float pathTime() const { return _pathTime; }
    bool running() const { return _currentRoutine.running(); }

protected:
    ScoreLerp(std::initializer_list<std::string_view> keys, std::string prefix, std::string suffix)
        : keys_(keys), prefix_(std::move(prefix)), suffix_(std::move(suffix)) {}

private:
    void SetNormalizedValueOf(int endValue) { SetNormalizedValue(endValue); }
    kv::Routine lerp(int startValue, int endValue);

    kv::Ref<kv::Text> _score;
    LerpMode _mode = LerpMode::Linear;
    float _duration = 1;
    int _startValue = 0;  // settable in scenes; nothing reads it
    int _endValue = 0;
    float _pathTime = 0;
    kv::RoutineHandle _currentRoutine;

    std::vector<std::string_view> keys_;
    std::string prefix_, suffix_;
};
