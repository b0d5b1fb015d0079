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
// "<frame> keydown R" | ...}: the lines form an input script that replays the run.
#include <string>

#include "game/autoplay/Forecast.h"
#include "platform/core/Engine.h"

namespace kv {
class Session;
}

namespace autoplay {

class Autopilot : public kv::Service {
public:
    explicit Autopilot(kv::Engine& engine) : engine_(engine) {}

    void afterFrame() override;

    // The last look-ahead, for tests.
    const Plan& lastPlan() const { return plan_; }

private:
    void queue(kv::InputEvent e);
    void press(Press side);
    void release();
    void key(const std::string& name);
    void clickResume();
    bool playing(Situation& out) const;
    kv::Vec2 pointFor(Press side) const;

    kv::Engine& engine_;
    Plan plan_;
    bool held_ = false;
    int holdFrames_ = 0;    // frames the current press still has to be held
    int idleFrames_ = 0;    // frames spent waiting outside a run
    std::string keyHeld_;   // a key to let go of next frame
};

// The --autoplay hook: adds the autopilot to the session's engine.
void startAutoplay(kv::Session& session);

}  // namespace autoplay
