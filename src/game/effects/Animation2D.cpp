/*
 * Splits a flip-book in two: the repeating step moves `id`, and the frame update copies the frame
 * at `id` to the renderer. Play only sets the mode and the schedule, so `isPlaying` turns true at
 * the first step, after the start delay.
 */
#include "game/effects/Animation2D.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
constexpr const char* kStep = "PlayAnimation";
}

void Animation2D::start() {
    spriteRenderer = gameObject().getComponent<kv::SpriteRenderer>();
    if (automaticallyStart) Play(autoStartReverse, autoStartLoop, false);
}

void Animation2D::Play(bool reverse_, bool loop_, bool restart) {
    paused = false;
    reverse = reverse_;
    loop = loop_;
    if (isInvoking(kStep)) cancelInvoke(kStep);
    if (restart) id = 0;
    if (speed <= 0 || frames.empty()) {
        // A schedule of no interval would step every frame; no frames have nothing to show.
        if (!warned_)
            kv::Log::error("effects: Animation2D '" + animationName + "' on '" + gameObject().name() +
                           "' needs frames and a speed above 0; it does not play");
        warned_ = true;
        return;
    }
    invokeRepeating(kStep, startIn, speed);
}

void Animation2D::stop() {
    isPlaying = false;
    cancelInvoke(kStep);
}

void Animation2D::PlayAnimation() {
    // A pause leaves the schedule running and `id` untouched, so after a resume the next step
    // carries on from the same frame.
    if (paused) {
        isPlaying = false;
        return;
    }
    isPlaying = true;
    // Must precede the subtraction below, which would wrap around on an empty list.
    if (frames.empty()) return stop();
    const auto last = static_cast<std::uint16_t>(frames.size() - 1);
    if (!reverse) {
        if (id >= last) {
            if (loop) id = 0;
            else stop();
        } else {
            ++id;
        }
        return;
    }
    // Turning round uses up a step, so the end frames hold longer: three frames from 0 give 1, 2,
    // 2, 1, 0, 0.
    if (reversing) {
        if (id == 0) {
            reversing = false;
            if (!loop) stop();
        } else {
            --id;
        }
    } else if (id >= last) {
        reversing = true;
    } else {
        ++id;
    }
}

void Animation2D::update() {
    // The bound check covers a `frames` list that has become shorter than `id`.
    if (isPlaying && spriteRenderer && id < frames.size()) spriteRenderer->sprite = frames[id];
}
