#include "game/effects/NumAnimController.h"

#include <cmath>
#include <algorithm>

#include "game/progress/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberText.h"
#include "platform/tween/Tween.h"

void NumAnimController::Animate(NumAnimData& d) {
    const int sum = SavedKeys(engine()).gemsUpTo(5);
    d._total = sum;
    auto* tweens = engine().service<kv::TweenService>();
    Allgems = kv::formatInt(sum) + "/109";
    if (!tweens) return;
    tweens->kill(gameObject());
    kv::Ref<NumAnimController> self(*this);
    const float from = static_cast<float>(m_currentNum);
    tweens
        ->value(from, static_cast<float>(d._total), static_cast<float>(d._animationTime),
                [self](float v) {
                    if (self) self->UpdateUI(v);
                })
        .setEase(kv::Ease::OutQuart)
        .setTarget(gameObject());
}

void NumAnimController::UpdateUI(float v) {
    // Truncated towards zero, within the int range (a NaN counts as 0).
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    const float safe = std::isnan(v) ? 0.0f : std::clamp(v, -kLimit, kLimit);
    m_currentNum = static_cast<int>(safe);
    // The "0" format: rounded to a whole number, halves away from zero.
    if (_numberText) _numberText->setText(kv::formatInt(std::lround(safe)));
}
