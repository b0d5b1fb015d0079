#include "game/autoplay/Forecast.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace autoplay {
namespace {

// Safety margins around a block: the contact solver's skin and the rounding of the model.
constexpr float kMarginX = 0.05f, kMarginY = 0.08f;
// A crystal is counted only when the marker goes well into it.
constexpr float kCrystalInset = 0.04f;
constexpr double kMaxFrameDelta = 1.0 / 3.0;  // the engine's cap on a frame's steps
constexpr int kJumpFrames = 200;              // a jump still in the air this long counts as landed
constexpr int kScheduled = 64;                // frames past the horizon whose physics steps are followed
constexpr float kLandSlop = 0.005f;
constexpr int kRem = 16;
// Cool-downs of 0 and 1 decrements behave alike: the jump is allowed and the next frame's is 0.
constexpr int kRemSlots = kRem - 1;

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

// Boxes of one kind by the block frames in which they are level with the marker: a bit per box
// for each frame, so a contact test looks only at the few boxes there.
struct Rows {
    std::vector<Timed> boxes;
    std::vector<std::pair<int, int>> level;  // per box, the first and last frame in the rows it is level
    std::vector<uint64_t> bits;
    int words = 0, frames = 0;
    int last = -1;  // the last frame in which one is level

    // Bits for the frames before `rows` (those of resting on the line), levels up to `reach`.
    void build(int rows, int reach) {
        frames = rows;
        words = static_cast<int>((boxes.size() + 63) / 64);
        bits.assign(static_cast<size_t>(frames) * static_cast<size_t>(words), 0);
        level.assign(boxes.size(), {0, -1});
        last = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Timed& t = boxes[i];
            if (!(t.kFrom < reach) || !(t.kTo > 0)) continue;
            // Whole frames k with kFrom < k < kTo.
            int first = static_cast<int>(std::floor(std::max(t.kFrom, -1.0))) + 1;
            int end = static_cast<int>(std::ceil(std::min(t.kTo, static_cast<double>(reach))));
            level[i] = {first, end - 1};
            for (int k = first; k < std::min(end, frames); ++k) bits[static_cast<size_t>(k * words) + i / 64] |= uint64_t{1} << (i % 64);
            if (end > first) last = std::max(last, end - 1);
        }
    }
    // Calls f on the boxes that may be level with the marker in frame k until it returns true.
    template <class F>
    bool any(int k, F&& f) const {
        if (k < 0 || k >= frames) {
            for (const Timed& t : boxes)
                if (f(t)) return true;
            return false;
        }
        if (words == 1) {
            for (uint64_t b = bits[static_cast<size_t>(k)]; b; b &= b - 1)
                if (f(boxes[static_cast<size_t>(std::countr_zero(b))])) return true;
            return false;
        }
        for (int w = 0; w < words; ++w)
            for (uint64_t b = bits[static_cast<size_t>(k * words + w)]; b; b &= b - 1)
                if (f(boxes[static_cast<size_t>(w * 64 + std::countr_zero(b))])) return true;
        return false;
    }
};

// A jump's path away from the line and back, which depends only on the marker's set-up and on
// the physics steps of the frames it spans: the same for every frame with the same steps ahead.
struct Trajectory {
    // What the path was integrated with; the paths kept are all of one set-up.
    struct Setup {
        float rest = 0, jumpForce = 0, mass = 0, gravity = 0, fixedDt = 0, frameDt = 0, jumpCooldown = 0;
        bool operator==(const Setup&) const = default;
    };
    static constexpr size_t kHead = 8;  // frames packed into `head`
    static uint64_t pack(const uint8_t* steps, size_t n) {
        uint64_t h = 0;
        std::memcpy(&h, steps, std::min(n, kHead));
        return h;
    }

    std::vector<uint8_t> steps;  // physics steps of each frame after the press, to the landing
    uint64_t head = 0;           // the first kHead of them (or all when fewer), packed
    struct Point {
        float d;    // distance from the line where a step begins (or where a stepless frame leaves it)
        int frame;  // frames after the press
    };
    std::vector<Point> points;
    std::vector<int> firstPoint;  // per frame after the press, its first point (one more at the end)
    // The largest distance of a point; the first point is on the line, and none is nearer.
    float farthest = std::numeric_limits<float>::lowest();
    int landFrame = kJumpFrames;  // frames after the press
    int remLand = 0;              // the jump's cool-down left at the landing, in frame decrements
};

struct Jump {
    bool dead = false;
    int deadFrame = 0;
    int landFrame = 0;
    int crystals = 0;
    int remLand = 0;
};

int decrementsUntilReady(float cooldown, float frameDt) {
    int n = 0;
    while (cooldown > 0 && n < 1000) {
        cooldown -= frameDt;
        ++n;
    }
    return n;
}

}  // namespace

// What one search leaves for the next: tables marked with the search that filled them, so none
// has to be cleared, and the jump paths seen so far.
struct LookAhead::Memory {
    enum class Action { Wait, Cross, Jump };
    struct Entry {
        uint32_t search = 0;
        Value value;
    };
    struct JumpEntry {
        uint32_t search = 0;
        Jump jump;
    };
    struct RestEntry {
        uint32_t search = 0;
        bool hit = false;
        int crystals = 0;
    };
    static constexpr size_t kTrajectories = 64;

    uint32_t search = 0;
    Rows hazards, crystals;
    std::vector<uint8_t> steps;
    std::vector<int> trajectoryOf;  // per frame of the search: the index of its jump path, -1 unknown
    std::vector<Entry> memo;
    std::vector<JumpEntry> jumps;
    std::vector<RestEntry> rests;
    Trajectory::Setup setup;
    std::vector<Trajectory> trajectories;  // all integrated with `setup`

    void begin(int horizon) {
        if (++search == 0) {  // wrapped: forget every mark
            memo.clear();
            jumps.clear();
            rests.clear();
            search = 1;
        }
        size_t h = static_cast<size_t>(horizon);
        if (memo.size() < h * 2 * kRemSlots) memo.resize(h * 2 * kRemSlots);
        if (jumps.size() < h * 2) jumps.resize(h * 2);
        if (rests.size() < (h + 1) * 2) rests.resize((h + 1) * 2);
    }
};

namespace {

using Memory = LookAhead::Memory;
using Action = Memory::Action;

class Search {
public:
    Search(const Situation& s, int horizon, Memory& memory) : s_(s), horizon_(horizon), mem_(memory), clock_(s.fixedSteps) {
        mem_.begin(horizon_);
        timed(s.hazards, kMarginX, kMarginY, mem_.hazards);
        timed(s.crystals, -kCrystalInset, -kCrystalInset, mem_.crystals);
        remPlace_ = std::min(decrementsUntilReady(s.body.placeCooldown, s.frameDt), kRem - 1);
        mem_.steps.assign(static_cast<size_t>(horizon_ + kScheduled + 1), 0);
        mem_.trajectoryOf.assign(static_cast<size_t>(horizon_), -1);
        // Resting meets the blocks of frames 0 to horizon - 1; a jump reaches kJumpFrames further.
        mem_.hazards.build(horizon_, horizon_ + kJumpFrames);
        mem_.crystals.build(horizon_, horizon_ + kJumpFrames);
        const Body& b = s.body;
        Trajectory::Setup setup{b.rest, b.jumpForce, b.mass, b.gravity, s.fixedDt, s.frameDt, b.jumpCooldown};
        // A search adds at most one path for each of its frames; between searches the list is
        // kept to a few dozen (a steady frame rate gives a handful).
        if (!(setup == mem_.setup) || mem_.trajectories.size() > Memory::kTrajectories) {
            mem_.setup = setup;
            mem_.trajectories.clear();
        }
        // The last frame through whose physics resting on each side meets a block.
        for (size_t h = 0; h < mem_.hazards.boxes.size(); ++h) {
            auto [first, last] = mem_.hazards.level[h];
            if (first > last || first > horizon_ - 1) continue;
            for (int side : {-1, 1}) {
                int& lastHit = lastRestHit_[side > 0];
                int frame = std::min(last, horizon_ - 1) + 1;
                if (frame > lastHit && overlaps(mem_.hazards.boxes[h], side * s.body.rest, frame - 1)) lastHit = frame;
            }
        }
    }

    Plan run() {
        const Body& b = s_.body;
        auto only = [](Plan p) {
            p.firstMoves = {p.survives, p.survives, p.survives};
            return p;
        };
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
            if (!landed) return only(Plan{Press::None, horizon_, 0, {}});
        } else if (hitAt(s_.side * b.rest, 0)) {  // frame 1's physics comes before any press
            return only(Plan{Press::None, 1, 0, {}});
        }
        int rem0 = std::min(decrementsUntilReady(s_.cooldown, s_.frameDt), kRem - 1);
        Plan p;
        Value best{-1, 0, 0};
        for (Action a : {Action::Wait, Action::Cross, Action::Jump}) {
            Value v = after(1, s_.side, rem0, a);
            Press press = a == Action::Wait ? Press::None : (a == Action::Jump) == (s_.side > 0) ? Press::Right : Press::Left;
            p.firstMoves[static_cast<size_t>(press)] = v.alive;
            if (v.better(best)) {
                best = v;
                p.press = press;
            }
        }
        p.survives = best.alive;
        p.crystals = best.crystals;
        return p;
    }

private:
    // Physics steps in a frame, frame 1 onwards, as the engine's accumulator gives them.
    int stepsIn(int frame) {
        if (frame >= static_cast<int>(mem_.steps.size())) return 1;
        while (scheduled_ < frame) {
            ++scheduled_;
            mem_.steps[static_cast<size_t>(scheduled_)] = static_cast<uint8_t>(clock_.advance(s_.frameDt, s_.fixedDt, kMaxFrameDelta));
        }
        return mem_.steps[static_cast<size_t>(frame)];
    }

    void timed(const std::vector<Box>& boxes, float mx, float my, Rows& out) const {
        const Body& b = s_.body;
        float lo = b.y - b.halfHeight - my, hi = b.y + b.halfHeight + my;
        out.boxes.clear();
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
            if (t.kTo > -1) out.boxes.push_back(t);
        }
    }

    bool overlaps(const Timed& t, float x, int k) const {
        const Body& b = s_.body;
        return k > t.kFrom && k < t.kTo && x - b.halfWidth < t.box.right && x + b.halfWidth > t.box.left;
    }
    bool hitAt(float x, int k) const {
        return mem_.hazards.any(k, [&](const Timed& t) { return overlaps(t, x, k); });
    }
    // Crystals whose contact begins at (x, k), the marker having been at (px, pk) one step before.
    int crystalsEntered(float x, int k, float px, int pk) const {
        int n = 0;
        mem_.crystals.any(k, [&](const Timed& t) {
            n += overlaps(t, x, k) && !overlaps(t, px, pk);
            return false;
        });
        return n;
    }

    // At rest on the line on `side` through the physics steps of `frame`: a block met, or the
    // crystals entered. Frames without a physics step are checked too: a margin against a step that
    // comes a frame early.
    const Memory::RestEntry& restThrough(int frame, int side) {
        Memory::RestEntry& e = mem_.rests[static_cast<size_t>(frame) * 2 + (side > 0)];
        if (e.search == mem_.search) return e;
        e.search = mem_.search;
        float x = side * s_.body.rest;
        int k = frame - 1;
        e.hit = hitAt(x, k);
        e.crystals = e.hit ? 0 : crystalsEntered(x, k, x, k - 1);
        return e;
    }

    // The physics steps of the n frames after m, packed as Trajectory::head packs them.
    uint64_t headAfter(int m, size_t n) {
        size_t from = static_cast<size_t>(m) + 1;
        if (from + n <= mem_.steps.size()) {
            if (n > 0) stepsIn(static_cast<int>(from + n) - 1);
            return Trajectory::pack(mem_.steps.data() + from, n);
        }
        uint8_t steps[Trajectory::kHead] = {};
        for (size_t i = 0; i < n; ++i) steps[i] = static_cast<uint8_t>(stepsIn(m + 1 + static_cast<int>(i)));
        return Trajectory::pack(steps, n);
    }
    // Whether the frames after m have these physics steps.
    bool stepsAhead(int m, const std::vector<uint8_t>& steps) {
        size_t from = static_cast<size_t>(m) + 1, n = steps.size();
        if (from + n <= mem_.steps.size()) {
            stepsIn(static_cast<int>(from + n) - 1);
            return std::equal(steps.begin(), steps.end(), mem_.steps.begin() + static_cast<std::ptrdiff_t>(from));
        }
        for (size_t i = 0; i < n; ++i)
            if (stepsIn(m + 1 + static_cast<int>(i)) != steps[i]) return false;
        return true;
    }

    // The path of a jump pressed in the update of frame m: one seen before with the same steps
    // ahead, or a new one.
    const Trajectory& trajectory(int m) {
        int& known = mem_.trajectoryOf[static_cast<size_t>(m)];
        if (known >= 0) return mem_.trajectories[static_cast<size_t>(known)];
        uint64_t head = headAfter(m, Trajectory::kHead);
        for (size_t i = 0; i < mem_.trajectories.size(); ++i) {
            const Trajectory& t = mem_.trajectories[i];
            size_t n = std::min(t.steps.size(), Trajectory::kHead);
            if (t.head == (n == Trajectory::kHead ? head : headAfter(m, n)) && stepsAhead(m, t.steps)) {
                known = static_cast<int>(i);
                return t;
            }
        }
        known = static_cast<int>(mem_.trajectories.size());
        Trajectory& t = mem_.trajectories.emplace_back();
        const Body& b = s_.body;
        t = Trajectory{};
        // Integrated as the physics does: the force for one step, then gravity back to the line.
        float d = b.rest, v = 0;
        float force = b.jumpForce / b.mass;
        bool first = true, landed = false;
        for (int f = 1; f <= kJumpFrames && !landed; ++f) {
            int n = stepsIn(m + f);
            t.steps.push_back(static_cast<uint8_t>(n));
            t.firstPoint.push_back(static_cast<int>(t.points.size()));
            for (int i = 0; i < std::max(n, 1) && !landed; ++i) {
                t.points.push_back({d, f});
                t.farthest = std::max(t.farthest, d);
                if (n == 0) break;
                v += ((first ? force : 0.0f) - b.gravity) * s_.fixedDt;
                first = false;
                d += v * s_.fixedDt;
                if (d <= b.rest + kLandSlop) {
                    t.landFrame = f;
                    landed = true;
                }
            }
        }
        t.firstPoint.push_back(static_cast<int>(t.points.size()));
        t.head = Trajectory::pack(t.steps.data(), std::min(t.steps.size(), Trajectory::kHead));
        // The jump's cool-down, counted down by the updates up to the landing frame.
        float left = b.jumpCooldown;
        for (int f = 1; f < t.landFrame; ++f) left -= s_.frameDt;
        t.remLand = std::min(decrementsUntilReady(left, s_.frameDt), kRem - 1);
        return t;
    }

    // A jump pressed in the update of frame m, from the line on `side`. A step meets the blocks
    // where the frame put them with the marker where the last step left it: contacts are found
    // before the step moves the marker. Only the boxes level with the marker during the jump are
    // looked at, each over the points of the frames it is level in.
    const Jump& jump(int m, int side) {
        Memory::JumpEntry& e = mem_.jumps[static_cast<size_t>(m) * 2 + (side > 0)];
        if (e.search == mem_.search) return e.jump;
        e.search = mem_.search;
        Jump& j = e.jump;
        j = Jump{};
        const Trajectory& t = trajectory(m);
        const int frames = static_cast<int>(t.firstPoint.size()) - 1;  // the frames with points
        // Frame f after the press meets the blocks of block frame m + f - 1.
        auto pointsLevel = [&](std::pair<int, int> level) {
            int from = std::max(level.first - m + 1, 1), to = std::min(level.second - m + 1, frames);
            return from > to ? std::pair{0, 0}
                             : std::pair{t.firstPoint[static_cast<size_t>(from - 1)], t.firstPoint[static_cast<size_t>(to)]};
        };
        auto at = [&](int i) { return std::pair{side * t.points[static_cast<size_t>(i)].d, m + t.points[static_cast<size_t>(i)].frame - 1}; };
        const Rows& hazards = mem_.hazards;
        int hit = static_cast<int>(t.points.size());  // the first point that meets a block
        const int lastK = m + frames - 1;
        // The points lie between the line and the farthest one: a box beside that span is never met.
        const float hw = s_.body.halfWidth;
        const float nearX = side * s_.body.rest, farX = side * t.farthest;
        auto beside = [&](const Timed& b) {
            return side > 0 ? !(nearX - hw < b.box.right) || !(farX + hw > b.box.left)
                            : !(farX - hw < b.box.right) || !(nearX + hw > b.box.left);
        };
        for (size_t h = 0; h < hazards.boxes.size(); ++h) {
            if (hazards.level[h].second < m || hazards.level[h].first > lastK || beside(hazards.boxes[h])) continue;
            auto [from, to] = pointsLevel(hazards.level[h]);
            for (int i = from; i < std::min(to, hit); ++i) {
                auto [x, k] = at(i);
                if (overlaps(hazards.boxes[h], x, k)) {
                    hit = i;
                    break;
                }
            }
        }
        if (hit < static_cast<int>(t.points.size())) {
            j.dead = true;
            j.deadFrame = std::min(m + t.points[static_cast<size_t>(hit)].frame, horizon_);
            return j;
        }
        const Rows& crystals = mem_.crystals;
        for (size_t c = 0; c < crystals.boxes.size(); ++c) {
            if (beside(crystals.boxes[c])) continue;
            auto [from, to] = pointsLevel(crystals.level[c]);
            for (int i = from; i < to; ++i) {
                auto [x, k] = at(i);
                auto [px, pk] = i == 0 ? std::pair{side * s_.body.rest, m - 1} : at(i - 1);
                j.crystals += overlaps(crystals.boxes[c], x, k) && !overlaps(crystals.boxes[c], px, pk);
            }
        }
        j.landFrame = m + t.landFrame;
        j.remLand = t.remLand;
        return j;
    }

    // What `a` in the update of frame m leads to (alive -1: not allowed yet).
    Value after(int m, int side, int rem, Action a) {
        switch (a) {
            case Action::Wait: {
                const Memory::RestEntry& r = restThrough(m + 1, side);
                if (r.hit) return Value{m + 1, 0, 0};
                Value v = decide(m + 1, side, std::max(rem - 1, 0));
                v.crystals += r.crystals;
                return v;
            }
            case Action::Cross: {
                const Memory::RestEntry& r = restThrough(m + 1, -side);
                if (r.hit) return Value{m + 1, 0, 1};
                Value v = decide(m + 1, -side, remPlace_);
                v.crystals += r.crystals;
                v.presses += 1;
                return v;
            }
            case Action::Jump: {
                if (rem > 1) return Value{-1, 0, 0};  // the cool-down has not run out
                const Jump& j = jump(m, side);
                if (j.dead) return Value{j.deadFrame, 0, 1};
                Value v = j.landFrame >= horizon_ ? Value{horizon_, 0, 0} : decide(j.landFrame, side, j.remLand);
                v.crystals += j.crystals;
                v.presses += 1;
                return v;
            }
        }
        return Value{-1, 0, 0};
    }

    // Nothing a press could add to `v` from frame m on: it lasts the horizon with at most one press,
    // and no crystal is level with the marker any more (a press's plan has a press and no crystal).
    bool settled(int m, const Value& v) const {
        return v.alive >= horizon_ && v.presses <= 1 && m > mem_.crystals.last;
    }

    // The best plan from the line on `side` at frame m's update, `rem` cool-down decrements left.
    Value decide(int m, int side, int rem) {
        // Waiting on the line lasts the horizon from here and no crystal is left to take: nothing
        // is better.
        if (m >= horizon_ || (m >= lastRestHit_[side > 0] && m > mem_.crystals.last)) return Value{horizon_, 0, 0};
        Memory::Entry& e = mem_.memo[(static_cast<size_t>(m) * 2 + (side > 0)) * kRemSlots + static_cast<size_t>(std::max(rem - 1, 0))];
        if (e.search != mem_.search) {
            e.value = search(m, side, rem);  // `e` still stands: the tables do not grow during a search
            e.search = mem_.search;
        }
        return e.value;
    }
    [[gnu::noinline]] Value search(int m, int side, int rem) {
        Value best = after(m, side, rem, Action::Wait);
        for (Action a : {Action::Cross, Action::Jump}) {
            if (settled(m, best)) break;
            Value v = after(m, side, rem, a);
            if (v.better(best)) best = v;
        }
        return best;
    }

    const Situation& s_;
    int horizon_;
    Memory& mem_;
    kv::FixedStepClock clock_;  // the accumulator after the last scheduled frame
    int scheduled_ = 0;
    int remPlace_ = 0;
    int lastRestHit_[2] = {0, 0};  // by side, left first
};

}  // namespace

LookAhead::LookAhead() : memory_(std::make_unique<Memory>()) {}
LookAhead::~LookAhead() = default;

Plan LookAhead::plan(const Situation& situation, int horizonFrames) {
    return Search(situation, std::max(horizonFrames, 2), *memory_).run();
}

Plan plan(const Situation& situation, int horizonFrames) {
    return LookAhead().plan(situation, horizonFrames);
}

}  // namespace autoplay
