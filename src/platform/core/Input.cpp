/*
 * Turns the queued events into one frame's pointer and keyboard state, in the order they arrived.
 * Mouse or touch and the steering keys share one pointer through press and release, and
 * keyPointer_ remembers whether a key holds it. The began, released and pressed-key results last
 * until the next beginFrame.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace kv {
namespace {
// Keys that steer: they press the pointer at the middle of their half while held.
int steeringHalf(const std::string& key) {
    if (key == "Left" || key == "A" || key == "a") return 0;
    if (key == "Right" || key == "D" || key == "d") return 1;
    return -1;
}
}  // namespace

void Input::press(Vec2 at) {
    position_ = at;
    // A press while already held only moves the pointer. Down and Up in one frame leave began_ and
    // released_ both set.
    if (!held_) began_ = true;
    held_ = true;
}

void Input::release() {
    if (held_) released_ = true;
    held_ = false;
}

void Input::beginFrame() {
    began_ = released_ = false;
    keysPressed_.clear();
    for (auto& e : pending_) {
        switch (e.kind) {
            // Takes the pointer over from the keys, so a later steering KeyUp cannot release it.
            case InputEvent::Down: keyPointer_ = false; press(e.position); break;
            case InputEvent::Move: position_ = e.position; break;
            case InputEvent::Up: release(); break;
            case InputEvent::KeyDown: {
                if (std::find(keysHeld_.begin(), keysHeld_.end(), e.key) != keysHeld_.end()) break;
                keysHeld_.push_back(e.key);
                keysPressed_.push_back(e.key);
                if (int half = steeringHalf(e.key); half >= 0 && steeringKeys_) {
                    keyPointer_ = true;
                    // On a 720 by 1280 screen, Left gives (180, 640) and Right (540, 640).
                    press({width_ * (half == 0 ? 0.25f : 0.75f), height_ * 0.5f});
                }
                break;
            }
            case InputEvent::KeyUp:
                std::erase(keysHeld_, e.key);
                // The key is erased first so it does not count itself; another steering key still
                // down keeps the press.
                if (steeringHalf(e.key) >= 0 && keyPointer_ &&
                    std::none_of(keysHeld_.begin(), keysHeld_.end(), [](auto& k) { return steeringHalf(k) >= 0; })) {
                    keyPointer_ = false;
                    release();
                }
                break;
        }
    }
    pending_.clear();
}

bool Input::keyHeld(const std::string& key) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

}  // namespace kv
