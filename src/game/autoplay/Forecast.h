#pragma once
// The autopilot's look ahead: from the marker's state and the boxes it can see (blocks to avoid and
// crystals to take, each falling at its own speed), which press the next frame should make. Plain
// values only, no engine, so it can be tested on its own.
//
// The model follows the frame: fixed physics steps (whose count per frame follows the engine's
// accumulator), then the per-frame update in which blocks fall and the marker takes the press. On the
// line the marker rests at ±rest; a jump is the force for one physics step, then gravity back to the
// line, integrated as the physics does; crossing puts it on the other side at once. Cool-downs are
// counted the way the marker counts them (decremented by the frame time before each press is read).
//
// The search is exhaustive over the horizon: at every frame on the line, wait, cross or jump. Plans
// are ranked by how long they survive, then by crystals taken, then by fewer presses. A crystal
// counts where its contact with the marker begins, so waiting beside one, or crossing back and forth
// through it, is not counted twice.
#include <array>
#include <memory>
#include <vector>

#include "game/run/MarkerTuning.h"
#include "platform/core/FixedStep.h"

namespace autoplay {

enum class Press { None, Left, Right };

// The marker's physical set-up, read from its scene.
struct Body {
    float rest = tuning::kRestDistance;  // centre's distance from the line at rest
    float halfWidth = 0.3f, halfHeight = 0.3f;
    float y = -2.5f;
    float mass = 0.3f;
    float gravity = tuning::kGravity;  // pull towards the line, units per second squared
    float jumpForce = tuning::kJumpForce;
    float jumpCooldown = tuning::kJumpCooldown, placeCooldown = tuning::kPlaceCooldown;
};

// An axis-aligned box in world units, falling at `speed` units per second.
struct Box {
    float left = 0, right = 0, bottom = 0, top = 0;
    float speed = 0;
};

struct Situation {
    Body body;
    int side = 1;  // -1: left of the line, +1: right
    bool inAir = false;
    float x = tuning::kRestDistance, vx = 0;  // the marker's centre and velocity across the line
    float pendingForce = 0;    // a jump's force not yet applied by a physics step
    float cooldown = 0;        // the marker's cool-down after this frame's update
    float frameDt = 1.0f / 60;
    float fixedDt = 0.02f;
    kv::FixedStepClock fixedSteps;  // the engine's accumulator after this frame
    std::vector<Box> hazards;
    std::vector<Box> crystals;
};

struct Plan {
    Press press = Press::None;
    int survives = 0;  // frames the best plan lasts (the horizon when it lasts it out)
    int crystals = 0;
    // How long the best plan starting with each press lasts, indexed by Press (None: waiting at the
    // next frame); -1 for a jump still in its cool-down.
    std::array<int, 3> firstMoves{};
};

// The look-ahead with the tables it keeps from one search to the next (so a search allocates
// nothing) and the jump paths it has integrated; the plans are those of `plan`.
class LookAhead {
public:
    LookAhead();
    ~LookAhead();
    LookAhead(const LookAhead&) = delete;
    LookAhead& operator=(const LookAhead&) = delete;

    Plan plan(const Situation& situation, int horizonFrames = 90);

    struct Memory;

private:
    std::unique_ptr<Memory> memory_;
};

Plan plan(const Situation& situation, int horizonFrames = 90);

}  // namespace autoplay
