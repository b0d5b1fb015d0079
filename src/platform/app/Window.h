#pragma once
// The windowed front end: an SDL window (portrait 450 × 800 by default, resizable, high-DPI, F11 for
// fullscreen) driving the session in real time. Mouse button 0 and the first touch are the primary
// pointer (mouse events SDL makes from touches are skipped, so a tap counts once); keys are passed
// on by name. Frames are paced by vsync where the driver has it, else by sleeping to the target rate.
#include <functional>
#include <string>

#include "platform/app/Session.h"

namespace kv {

struct WindowOptions {
    int width = 450, height = 800;
    bool fullscreen = false;
    std::string title = "Kelvane";
    long long frames = 0;  // stop after this many frames; 0: until closed
};

// Runs until the window closes or the game quits; `start` loads the first scene. Returns the exit
// status: 2 (with a message naming --headless) when no window can be opened.
// `stop` runs before the session closes, with why the run ended: "quit" (the game quit), "closed"
// (the window was closed), "frames" (the frame count ran out) or the name of a stop signal.
int runWindowed(SessionOptions session, const WindowOptions& window, const std::function<void(Session&)>& start,
                const std::function<void(Session&, const std::string& reason)>& stop);

}  // namespace kv
