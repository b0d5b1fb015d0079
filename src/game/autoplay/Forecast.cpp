#include "game/autoplay/Forecast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace autoplay {
namespace {

// Safety margins around a block: the contact solver's skin and the rounding of the model.
constexpr float kMarginX = 0.05f, kMarginY = 0.08f;
// A crystal is counted only when the marker goes well into it.
constexpr float kCrystalInset = 0.04f;
constexpr double kMaxFrameDelta = 1.0 / 3.0;  // the engine's cap on a frame's steps

struct Value {
    int alive = 0;
    int crystals = 0;
    int presses = 0;
    bool better(const Value& o) const {
        if (alive != o.alive) return alive > o.alive;
        if (crystals != o.crystals) return crystals > o.crystals;
        return presses < o.presses;
    }
};

// A box's overlap with the marker's band of y, as a range of block-frame indices k (the blocks'
// places after the update of frame k).
struct Timed {
    Box box;
    double kFrom = 0, kTo = -1;  // overlapping for kFrom < k < kTo
};

// The marker's place at one physics step, and the blocks' frame it meets.
struct Sample {
    float x = 0;
    int k = 0;
};

struct Jump {
    bool dead = false;
    int deadFrame = 0;
    int landFrame = 0;
    int crystals = 0;
};

class Search {
public:
    Search(const Situation& s, int horizon, std::optional<Press> first = {}) : s_(s), horizon_(horizon) {
        if (first) {
            bool own = (*first == Press::Right) == (s.side > 0);
            forced_ = *first == Press::None ? Action::Wait : own ? Action::Jump : Action::Cross;
        }
        schedule();
        timed(s.hazards, kMarginX, kMarginY, hazards_);
        timed(s.crystals, -kCrystalInset, -kCrystalInset, crystals_);
        remPlace_ = decrementsUntilReady(s.body.placeCooldown);
        memo_.assign(static_cast<size_t>(horizon_ + 1) * 2 * kRem, Entry{});
        jumps_.assign(static_cast<size_t>(horizon_ + 1) * 2, JumpEntry{});
    }

    Plan run() {
        const Body& b = s_.body;
        if (s_.inAir) {
            // The next press counts only if the marker is back on the line before frame 1's update.
            float x = std::abs(s_.x), v = s_.x >= 0 ? s_.vx : -s_.vx;
            float push = std::abs(s_.pendingForce) / b.mass;
            bool landed = false;
            for (int i = 0; i < stepsIn(1) && !landed; ++i) {
                v += (push - b.gravity) * s_.fixedDt;
                push = 0;
                x += v * s_.fixedDt;
                landed = x <= b.rest + kLandSlop;
            }
            if (!landed) return Plan{Press::None, horizon_, 0};
        } else if (hitAt(s_.side * b.rest, 0)) {  // frame 1's physics comes before any press
            return Plan{Press::None, 1, 0};
        }
        int rem0 = std::min(decrementsUntilReady(s_.cooldown), kRem - 1);
        Choice c = decide(1, s_.side, rem0);
        Plan p;
        p.survives = c.value.alive;
        p.crystals = c.value.crystals;
        p.press = c.action == Action::Wait ? Press::None
                  : (c.action == Action::Jump) == (s_.side > 0) ? Press::Right
                                                                 : Press::Left;
        return p;
    }

private:
    enum class Action { Wait, Cross, Jump };
    struct Choice {
        Value value;
        Action action = Action::Wait;
    };
    struct Entry {
        bool done = false;
        Choice choice;
    };
    struct JumpEntry {
        bool done = false;
        Jump jump;
    };
    static constexpr int kRem = 16;
    static constexpr float kLandSlop = 0.005f;

    void schedule() {
        // Physics steps per frame, frame 1 onwards, as the engine's accumulator gives them.
        const int frames = horizon_ + 64;
        steps_.assign(static_cast<size_t>(frames + 1), 0);
        kv::FixedStepClock clock = s_.fixedSteps;
        for (int f = 1; f <= frames; ++f)
            steps_[static_cast<size_t>(f)] = clock.advance(s_.frameDt, s_.fixedDt, kMaxFrameDelta);
    }
    int stepsIn(int frame) const {
        return frame < static_cast<int>(steps_.size()) ? steps_[static_cast<size_t>(frame)] : 1;
    }

    void timed(const std::vector<Box>& boxes, float mx, float my, std::vector<Timed>& out) const {
        const Body& b = s_.body;
        float lo = b.y - b.halfHeight - my, hi = b.y + b.halfHeight + my;
        for (const Box& box : boxes) {
            Timed t;
            t.box = box;
            t.box.left -= mx;
            t.box.right += mx;
            double fall = static_cast<double>(box.speed) * s_.frameDt;
            if (fall <= 0) {
                bool over = box.bottom < hi && box.top > lo;
                t.kFrom = over ? -1e9 : 0;
                t.kTo = over ? 1e9 : -1;
            } else {
                t.kFrom = (box.bottom - hi) / fall;
                t.kTo = (box.top - lo) / fall;
            }
            if (t.kTo > -1) out.push_back(t);
        }
    }

    bool overlaps(const Timed& t, float x, int k) const {
        const Body& b = s_.body;
        return k > t.kFrom && k < t.kTo && x - b.halfWidth < t.box.right && x + b.halfWidth > t.box.left;
    }
    bool hitAt(float x, int k) const {
        for (const Timed& t : hazards_)
            if (overlaps(t, x, k)) return true;
        return false;
    }
    // Crystals whose contact begins at (x, k), the marker having been at (px, pk) one step before.
    int crystalsEntered(float x, int k, float px, int pk) const {
        int n = 0;
        for (const Timed& t : crystals_)
            if (overlaps(t, x, k) && !overlaps(t, px, pk)) ++n;
        return n;
    }

    int decrementsUntilReady(float cooldown) const {
        int n = 0;
        while (cooldown > 0 && n < 1000) {
            cooldown -= s_.frameDt;
            ++n;
        }
        return n;
    }

    // At rest on `x` through the physics steps of `frame`; false if a block is met.
    // Frames without a physics step are checked too: a margin against a step that comes a frame early.
    bool restThrough(int frame, float x, int& crystals) const {
        int k = frame - 1;
        if (hitAt(x, k)) return false;
        crystals = crystalsEntered(x, k, x, k - 1);
        return true;
    }

    // A jump pressed in the update of frame m, from the line on `side`.
    const Jump& jump(int m, int side) {
        JumpEntry& e = jumps_[static_cast<size_t>(m) * 2 + (side > 0)];
        if (e.done) return e.jump;
        e.done = true;
        const Body& b = s_.body;
        Jump& j = e.jump;
        float d = b.rest, v = 0;
        float force = b.jumpForce / b.mass;
        Sample prev{side * b.rest, m - 1};
        bool first = true;
        for (int f = m + 1; f <= m + 200; ++f) {
            int n = stepsIn(f);
            for (int i = 0; i < std::max(n, 1); ++i) {
                // A step meets the blocks where the frame put them with the marker where the last
                // step left it: contacts are found before the step moves the marker.
                Sample at{side * d, f - 1};
                if (hitAt(at.x, at.k)) {
                    j.dead = true;
                    j.deadFrame = std::min(f, horizon_);
                    return j;
                }
                j.crystals += crystalsEntered(at.x, at.k, prev.x, prev.k);
                prev = at;
                if (n == 0) break;
                v += ((first ? force : 0.0f) - b.gravity) * s_.fixedDt;
                first = false;
                d += v * s_.fixedDt;
                if (d <= b.rest + kLandSlop) {
                    j.landFrame = f;
                    return j;
                }
            }
        }
        j.landFrame = m + 200;
        return j;
    }

    Choice decide(int m, int side, int rem) {
        if (m >= horizon_) return Choice{Value{horizon_, 0, 0}, Action::Wait};
        Entry& e = memo_[(static_cast<size_t>(m) * 2 + (side > 0)) * kRem + static_cast<size_t>(rem)];
        if (e.done) return e.choice;
        const Body& b = s_.body;
        Choice best{Value{-1, 0, 0}, Action::Wait};
        auto consider = [&](Value v, Action a) {
            if (m == 1 && forced_ && a != *forced_) return;
            if (v.better(best.value)) best = Choice{v, a};
        };
        int next = std::max(rem - 1, 0);
        // Wait on the line.
        {
            int gems = 0;
            if (!restThrough(m + 1, side * b.rest, gems)) {
                consider(Value{m + 1, 0, 0}, Action::Wait);
            } else {
                Value v = decide(m + 1, side, next).value;
                v.crystals += gems;
                consider(v, Action::Wait);
            }
        }
        // Cross to the other side.
        {
            int gems = 0;
            if (!restThrough(m + 1, -side * b.rest, gems)) {
                consider(Value{m + 1, 0, 1}, Action::Cross);
            } else {
                Value v = decide(m + 1, -side, std::min(remPlace_, kRem - 1)).value;
                v.crystals += gems;
                v.presses += 1;
                consider(v, Action::Cross);
            }
        }
        // Jump, once the cool-down has run out.
        if (rem <= 1) {
            const Jump& j = jump(m, side);
            if (j.dead) {
                consider(Value{j.deadFrame, 0, 1}, Action::Jump);
            } else {
                // The cool-down of the jump, counted down by the updates up to the landing frame.
                float left = b.jumpCooldown;
                for (int f = m + 1; f < j.landFrame; ++f) left -= s_.frameDt;
                int remLand = std::min(decrementsUntilReady(left), kRem - 1);
                Value v = j.landFrame >= horizon_ ? Value{horizon_, 0, 0} : decide(j.landFrame, side, remLand).value;
                v.crystals += j.crystals;
                v.presses += 1;
                consider(v, Action::Jump);
            }
        }
        e.done = true;
        e.choice = best;
        return best;
    }

    const Situation& s_;
    int horizon_;
    int remPlace_ = 0;
    std::optional<Action> forced_;  // the root's only move, when fixed
    std::vector<int> steps_;
    std::vector<Timed> hazards_, crystals_;
    std::vector<Entry> memo_;
    std::vector<JumpEntry> jumps_;
};

}  // namespace

Plan plan(const Situation& situation, int horizonFrames) {
    return Search(situation, std::max(horizonFrames, 2)).run();
}

Plan planWith(const Situation& situation, Press first, int horizonFrames) {
    return Search(situation, std::max(horizonFrames, 2), first).run();
}

}  // namespace autoplay
