/*
 * Two writers share the local scale, and `m_isBeat` decides which one acts: the routine during a
 * beat, the per-frame ease otherwise.
 */
#include "game/effects/AudioScaler.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace {
float squaredDistance(kv::Vec3 a, kv::Vec3 b) {
    kv::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

void AudioScaler::OnUpdate() {
    // Runs first because it may call OnBeat, which raises the flag tested next.
    BeatDetector::OnUpdate();
    if (m_isBeat) return;
    kv::Vec3 scale = transform().localScale();
    transform().setLocalScale(scale + (restScale - scale) * restStep());
}

void AudioScaler::OnBeat() {
    m_timer = 0;
    m_isBeat = true;
    // Stops a move still under way, so two routines never write the scale together.
    stopRoutine("MoveToScale");
    startRoutine(MoveToScale(beatScale), "MoveToScale");
}

kv::Routine AudioScaler::MoveToScale(kv::Vec3 target) {
    kv::Vec3 current = transform().localScale();
    const kv::Vec3 initial = current;
    float timer = 0;
    // Compares squares, so the move ends within 0.00001 units of the target; if it starts there,
    // it ends without waiting a frame.
    while (squaredDistance(current, target) >= 1e-10f) {
        const float t = timeToBeat > 0 ? kv::clamp01(timer / timeToBeat) : 1.0f;
        current = t >= 1 ? target : initial + (target - initial) * t;  // exact on arrival
        timer += engine().time().deltaTime;
        transform().setLocalScale(current);
        co_await kv::nextFrame();
    }
    m_isBeat = false;
}
