/*
 * Advances or winds back `progress` each frame, then turns it into the image's fill.
 */
#include "game/run/ProgressBar.h"

#include "game/run/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
constexpr float kWindBack = 30;
}

void ProgressBar::reflect(kv::TypeBuilder<ProgressBar>& t) {
    t.field("progress", &ProgressBar::progress)
        .field("progressBar", &ProgressBar::progressBar)
        .field("FinallyCheck", &ProgressBar::FinallyCheck)
        .field("isDeath", &ProgressBar::isDeath);
}

void ProgressBar::update() {
    float dt = engine().time().deltaTime;
    // At 1/60 s per frame a step back is 30 / 60 = 0.5: with TimeProgress 12, a progress of 12.2
    // drops to 11.7 and stays there.
    if (!isDeath) progress += dt;
    else if (progress >= UIManager::instance->TimeProgress) progress -= kWindBack * dt;
    // Keeps the division below from a zero or negative divisor; `progress` has already moved on.
    if (FinallyCheck <= 0) {
        if (!warned_) kv::Log::error("ProgressBar: FinallyCheck of '" + gameObject().name() + "' must be positive");
        warned_ = true;
        return;
    }
    if (progressBar) progressBar->setFillAmount(progress / FinallyCheck);
}
