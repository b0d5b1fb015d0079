#pragma once
// The primary pointer (mouse button 0 or the first touch) and the keyboard, as one frame sees them.
// Events are queued by the window or the input script and applied once, at the input step of a frame.
// Positions are pixels with x from the left edge and y from the bottom edge.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kv {

struct InputEvent {
    enum Kind { Down, Move, Up, KeyDown, KeyUp } kind = Down;
    Vec2 position;
    std::string key;  // for key events: "Left", "A", "Escape", ...
};

class Input {
public:
    void queue(InputEvent e) { pending_.push_back(std::move(e)); }
    // Applies the queued events: the input step of the frame.
    void beginFrame();

    bool pressBegan() const { return began_; }
    bool pressHeld() const { return held_; }
    bool pressReleased() const { return released_; }
    Vec2 position() const { return position_; }
    // Keys that went down this frame, in order.
    const std::vector<std::string>& keysPressed() const { return keysPressed_; }
    bool keyHeld(const std::string& key) const;

    // Whether the steering keys (Left/A, Right/D) press the pointer; when off they are only keys.
    void setSteeringKeys(bool on) { steeringKeys_ = on; }
    bool steeringKeys() const { return steeringKeys_; }

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    void press(Vec2 at);
    void release();

    std::vector<InputEvent> pending_;
    std::vector<std::string> keysPressed_;
    std::vector<std::string> keysHeld_;
    bool began_ = false, held_ = false, released_ = false;
    bool keyPointer_ = false;
    bool steeringKeys_ = true;  // the pointer is held by a steering key, not the mouse
    Vec2 position_;
    int width_ = 720, height_ = 1280;
};

}  // namespace kv
