#pragma once
// The autopilot of `--autoplay`: plays a level scene in the player's place, from what the scene
// shows, not from its chart. After every frame it looks at the marker (Player, its body and
// collider), the solid colliders of the blocks falling towards it and the crystals (CrystallsL2B),
// asks the look-ahead (Forecast.h) for the next frame's press, and queues that press into the
// engine's input the way a finger would: a press on the left or right half of the screen, at a point
// no UI button covers, released on the following frame.
//
// Around the runs: in the tap-to-start state it taps (holding the tap two frames, so the run's first
// frame sees it held and the block stream starts with the run); after a game over it waits a second
// and presses R (the restart button's key); if the game is paused it taps the resume button two
// seconds later; after a
// completed level, or in a scene without a marker, it does nothing.
//
// Every event it queues is traced as `input` {"line": "<frame> down X Y" | "<frame> up" |
// "<frame> keydown R" | ...}: the lines form an input script that replays the run. Each press of a
// run is also traced as `press` {"window": N}: the press would have been safe made on any of the N
// frames up to the one it came on, and not on the frame before (the look-ahead asked again from the
// situations it waited through): how exact that moment is. {"window": N, "open": true} when it would
// have been safe on every frame since the last press (or in the 40 frames looked back).
#include <deque>
#include <optional>
#include <string>

#include "game/autoplay/Forecast.h"
#include "platform/core/Engine.h"

namespace kv {
class Physics;
class Session;
}

namespace autoplay {

class Autopilot : public kv::Service {
public:
    explicit Autopilot(kv::Engine& engine) : engine_(engine) {}

    void afterFrame() override;

    // The last look-ahead, for tests.
    const Plan& lastPlan() const { return plan_; }
    // The smallest press window of the session so far, in frames (0 before the first press).
    int smallestWindow() const { return smallestWindow_; }

private:
    void queue(kv::InputEvent e);
    void press(Press side);
    void release();
    void key(const std::string& name);
    void clickResume();
    bool playing(Situation& out);
    kv::Vec2 pointFor(Press side) const;
    // Frames up to this one on which `side` would have been safe, or none when every frame since the
    // last press (or in the look-back) would have been: then the press before is the one that binds.
    std::optional<int> pressWindow(Press side) const;

    kv::Engine& engine_;
    kv::Physics* physics_ = nullptr;  // the engine's, found once
    LookAhead lookAhead_;
    Plan plan_;
    bool held_ = false;
    int holdFrames_ = 0;    // frames the current press still has to be held
    int idleFrames_ = 0;    // frames spent waiting outside a run
    std::string keyHeld_;   // a key to let go of next frame
    // A frame waited through on the line since the last press: what the look-ahead saw there.
    struct Waited {
        int side = 1;
        float cooldown = 0, frameDt = 0;
        Plan plan;
    };
    std::deque<Waited> waited_;  // newest last
    int smallestWindow_ = 0;
};

// The --autoplay hook: adds the autopilot to the session's engine.
void startAutoplay(kv::Session& session);

}  // namespace autoplay
