/*
 * Hands the image's colour back and forth between a beat routine and a per-frame ease, with
 * `m_isBeat` as the switch. The base detector decides when a beat falls; the flash setting only
 * changes the target handed to the routine.
 */
#include "game/effects/AudioSyncColor.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace {
float squaredDistance(kv::Color a, kv::Color b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}
}  // namespace

void AudioSyncColor::start() {
    m_img = gameObject().getComponent<kv::Image>();
    reduced_ = flash::reduced(engine());
}

void AudioSyncColor::OnUpdate() {
    // May start a beat through OnBeat, in which case the ease below is skipped for this frame.
    BeatDetector::OnUpdate();
    if (m_isBeat || !m_img) return;
    m_img->setColor(kv::lerp(m_img->color(), restColor, restStep()));
}

void AudioSyncColor::OnBeat() {
    m_timer = 0;
    m_isBeat = true;
    kv::Color target = RandomColor();
    // For a channel resting at 0.2 and drawn at 1, the target becomes 0.4.
    if (reduced_) target = kv::lerp(restColor, target, flash::kGentleBeat);
    // The replaced routine never reaches its last line, so the new one is left to clear
    // `m_isBeat`.
    stopRoutine("MoveToColor");
    startRoutine(MoveToColor(target), "MoveToColor");
}

kv::Color AudioSyncColor::RandomColor() {
    // White stands in for an empty list, which has no index to draw.
    if (beatColors.empty()) return kv::Color{1, 1, 1, 1};
    m_randomIndx = engine().random().range(0, static_cast<int>(beatColors.size()));
    return beatColors[static_cast<std::size_t>(m_randomIndx)];
}

kv::Routine AudioSyncColor::MoveToColor(kv::Color target) {
    // The image is required; without one the move ends at once and the flag clears.
    kv::Color current = m_img ? m_img->color() : target;
    const kv::Color initial = current;
    float timer = 0;
    while (squaredDistance(current, target) >= 1e-10f) {
        // A time to beat of 0 or less gives 1 at once, so the colour jumps in a single step and no
        // division by zero occurs.
        const float t = timeToBeat > 0 ? kv::clamp01(timer / timeToBeat) : 1.0f;
        current = t >= 1 ? target : kv::lerp(initial, target, t);  // exact on arrival
        timer += engine().time().deltaTime;
        if (m_img) m_img->setColor(current);
        co_await kv::nextFrame();
    }
    m_isBeat = false;
}
