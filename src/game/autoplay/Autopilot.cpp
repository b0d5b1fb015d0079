/*
 * Plays the game by queueing the same input events a person would cause. After each frame it reads
 * the UI state and, during a run, gathers the marker, hazards and crystals into a Situation, asks
 * the look-ahead planner for a press and queues it. Outside a run it taps to start, taps Resume or
 * presses R after a wait counted in frames. It also measures how many frames each press could have
 * been made in, from a short history of frames in which it chose to wait. It is an engine service
 * and not a scene component.
 */
#include "game/autoplay/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/progress/CrystallsL2B.h"
#include "game/run/Obstacle.h"
#include "game/run/Player.h"
#include "game/run/UIManager.h"
#include "platform/app/Session.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace autoplay {
namespace {

constexpr int kTapEvery = 20;          // frames between taps while waiting for a run to start
constexpr int kRestartAfter = 60;      // frames on the game-over panel before pressing R
constexpr int kResumeAfter = 120;      // frames on the pause panel before tapping Resume, as a player
constexpr size_t kWindowLimit = 40;    // frames looked back for a press's window

// Builds an axis-aligned world box. The extents use absolute values because a mirrored object has
// a negative scale, while the offset keeps the sign: size 2, offset 0.4 and scale -0.5 give a half
// width of 0.5 and a centre shifted by -0.2.
Box worldBox(const kv::BoxCollider2D& c, float speed) {
    const kv::Transform& t = c.transform();
    kv::Vec3 p = t.position(), s = t.lossyScale();
    float hw = std::abs(c.size.x * s.x) / 2, hh = std::abs(c.size.y * s.y) / 2;
    float cx = p.x + c.offset.x * s.x, cy = p.y + c.offset.y * s.y;
    return Box{cx - hw, cx + hw, cy - hh, cy + hh, speed};
}

// The falling speed of the block a collider belongs to: its own or an ancestor's Obstacle.
float fallSpeed(const kv::GameObject& o) {
    // The nearest Obstacle wins, starting with the object itself. Without one the speed is 0, so
    // the box counts as standing still.
    for (const kv::Transform* t = &o.transform(); t; t = t->parent())
        if (auto* obstacle = t->gameObject().getComponent<Obstacle>()) return obstacle->speed;
    return 0;
}

std::string num(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

}  // namespace

void Autopilot::queue(kv::InputEvent e) {
    // Labelled with the next frame number, because events queued after this frame are for the one
    // to come.
    std::string line = std::to_string(engine_.time().frameCount + 1) + " ";
    switch (e.kind) {
        case kv::InputEvent::Down: line += "down " + num(e.position.x) + " " + num(e.position.y); break;
        case kv::InputEvent::Move: line += "move " + num(e.position.x) + " " + num(e.position.y); break;
        case kv::InputEvent::Up: line += "up"; break;
        case kv::InputEvent::KeyDown: line += "keydown " + e.key; break;
        case kv::InputEvent::KeyUp: line += "keyup " + e.key; break;
    }
    if (engine_.trace().on()) engine_.trace().emit("input", {{"line", line}});
    // The event is moved away last, since the trace line above is built from its fields.
    engine_.input().queue(std::move(e));
}

// Chooses a spot in the left or right part of the screen that does not hit a button. On a 1280 by
// 720 screen the first try for Left is (320, 216); the other heights are tried in order, and if
// all are covered the first one is used anyway.
kv::Vec2 Autopilot::pointFor(Press side) const {
    const kv::Input& in = engine_.input();
    float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
    float x = std::round(w * (side == Press::Left ? 0.25f : 0.75f));
    auto* events = engine_.service<kv::EventSystem>();
    for (float fy : {0.3f, 0.45f, 0.6f, 0.15f, 0.75f}) {
        kv::Vec2 at{x, std::round(h * fy)};
        bool onButton = false;
        if (events)
            for (auto* g : events->raycastAll(at)) onButton = onButton || g->gameObject().getComponent<kv::Button>();
        if (!onButton) return at;
    }
    return {x, std::round(h * 0.3f)};
}

void Autopilot::press(Press side) {
    queue({kv::InputEvent::Down, pointFor(side), {}});
    held_ = true;
}

void Autopilot::release() {
    if (!held_) return;
    queue({kv::InputEvent::Up, {}, {}});
    held_ = false;
}

void Autopilot::clickResume() {
    // A tap on the button, as a player's: Escape would reach the pause button first while the
    // gameplay panel still shows it.
    for (auto* b : engine_.findObjectsOfType<kv::Button>()) {
        if (b->keyboardRole() != kv::KeyRole::Resume || !b->canClick()) continue;
        kv::Vec2 at = kv::uiFrameOf(b->gameObject()).screenRect().center();
        queue({kv::InputEvent::Down, {std::round(at.x), std::round(at.y)}, {}});
        // Marks the pointer as down so that the next release() sends the matching Up.
        held_ = true;
        return;
    }
}

void Autopilot::key(const std::string& name) {
    queue({kv::InputEvent::KeyDown, {}, name});
    keyHeld_ = name;
}

// Fills the situation from the live scene, and returns false before writing to it when the marker,
// its body or its collider is absent.
bool Autopilot::playing(Situation& s) {
    auto* marker = engine_.findObjectOfType<Player>();
    if (!marker || !marker->rgdBody) return false;
    kv::GameObject& self = marker->gameObject();
    auto* collider = self.getComponent<kv::BoxCollider2D>();
    if (!collider) return false;
    const kv::Rigidbody2D& body = *marker->rgdBody;
    Box mine = worldBox(*collider, 0);

    Body& b = s.body;
    b.rest = marker->distanceFromCenter;
    b.halfWidth = (mine.right - mine.left) / 2;
    b.halfHeight = (mine.top - mine.bottom) / 2;
    b.y = (mine.top + mine.bottom) / 2;
    // A mass that is zero or negative is replaced by 1, so the planner receives a positive one.
    b.mass = body.mass > 0 ? body.mass : 1;
    if (!physics_) physics_ = &kv::Physics::of(engine_);
    // Gravity in this game acts along x, towards or away from the centre line; only its size is
    // passed on, with the side given separately.
    b.gravity = std::abs(physics_->gravity().x) * body.gravityScale;
    s.side = marker->side == Player::Side::Left ? -1 : 1;
    s.inAir = marker->inAir;
    s.x = self.transform().position().x;
    s.vx = body.velocity().x;
    s.pendingForce = body.pendingForce().x;
    s.cooldown = marker->cooldown();
    s.frameDt = engine_.time().deltaTime;
    s.fixedDt = engine_.time().fixedDeltaTime;
    s.fixedSteps = engine_.fixedSteps();

    // An object's colliders come one after the other: what belongs to the object is asked once.
    const kv::GameObject* last = nullptr;
    bool skip = false, crystal = false;
    std::optional<float> speed;
    for (auto* c : engine_.findObjectsOfType<kv::BoxCollider2D>()) {
        const kv::GameObject& o = c->gameObject();
        if (&o != last) {
            last = &o;
            skip = &o == &self || o.tag() == "CenterLine" || o.tag() == "Finish";
            crystal = !skip && o.getComponent<CrystallsL2B>() != nullptr;
            speed.reset();
        }
        // Triggers count only on crystal objects, while an enabled solid collider counts as a
        // hazard whatever its object carries.
        if (skip || !c->enabled() || (c->isTrigger && !crystal)) continue;
        if (!speed) speed = fallSpeed(o);
        (c->isTrigger ? s.crystals : s.hazards).push_back(worldBox(*c, *speed));
    }
    return true;
}

void Autopilot::afterFrame() {
    // A key pressed in the last call is let go here, before any early return, so it cannot stay
    // down.
    if (!keyHeld_.empty()) {
        queue({kv::InputEvent::KeyUp, {}, keyHeld_});
        keyHeld_.clear();
    }
    // With holdFrames_ at 2, the next call drops it to 1 and returns, and the call after that
    // reaches 0 and goes on to release the pointer.
    if (holdFrames_ > 0 && --holdFrames_ > 0) return;

    UIManager* ui = UIManager::instance.get();
    Situation s;
    if (!ui || !playing(s)) {
        waited_.clear();
        release();
        return;
    }
    // The wait history is valid only within one run, so any other state discards it.
    if (ui->gameState != GameState::PLAYING) waited_.clear();
    switch (ui->gameState) {
        case GameState::MENU:
            release();
            if (++idleFrames_ >= kTapEvery) {
                idleFrames_ = 0;
                press(Press::Left);
                holdFrames_ = 2;
            }
            return;
        case GameState::PAUSED:
            release();
            if (++idleFrames_ >= kResumeAfter) {
                idleFrames_ = 0;
                clickResume();
            }
            return;
        case GameState::GAMEOVER:
            release();
            if (ui->Completelvl && ui->Completelvl->activeInHierarchy()) return;  // the level is done
            if (++idleFrames_ >= kRestartAfter) {
                idleFrames_ = 0;
                key("R");
            }
            return;
        case GameState::PLAYING:
            idleFrames_ = 0;
            plan_ = lookAhead_.plan(s);
            // The last press is lifted before a new one goes down, so two presses in a row arrive
            // as separate taps.
            release();
            if (plan_.press != Press::None) {
                if (std::optional<int> window = pressWindow(plan_.press)) {
                    // Zero stands for no window measured yet, so the first one is taken as it is.
                    smallestWindow_ = smallestWindow_ == 0 ? *window : std::min(smallestWindow_, *window);
                    if (engine_.trace().on()) engine_.trace().emit("press", {{"window", *window}});
                } else if (engine_.trace().on()) {
                    // No limit was found, so the count is a lower bound, the waited frames plus
                    // the press frame, and is marked open.
                    engine_.trace().emit("press", {{"window", static_cast<int>(waited_.size()) + 1}, {"open", true}});
                }
                waited_.clear();
                press(plan_.press);
            } else if (!s.inAir) {
                // Only frames on the ground where the plan was to wait are kept; being in the air
                // clears them, so a window never reaches back across a jump.
                waited_.push_back({s.side, s.cooldown, s.frameDt, plan_});
                if (waited_.size() > kWindowLimit) waited_.pop_front();
            } else {
                waited_.clear();
            }
            return;
    }
}

// Walks back from the newest waited frame to find where this press would first have been worse
// than the plan made then. The count starts at 1 for the press frame itself: if two waited frames
// were as good and the third was worse, the window is 3.
std::optional<int> Autopilot::pressWindow(Press side) const {
    int window = 1;
    for (auto it = waited_.rbegin(); it != waited_.rend(); ++it, ++window) {
        const Waited& then = *it;
        // A jump not yet allowed there is bound by the press before it, not by the level.
        bool jump = (side == Press::Right) == (then.side > 0);
        if (jump && then.cooldown > then.frameDt) break;
        if (then.plan.firstMoves[static_cast<size_t>(side)] < then.plan.survives) return window;
    }
    return std::nullopt;  // safe back to the last press or the start of the look-back
}

void startAutoplay(kv::Session& session) {
    kv::Engine& engine = session.engine();
    // A repeated call keeps the existing autopilot with its history and counters.
    if (!engine.service<Autopilot>()) engine.addService(std::make_unique<Autopilot>(engine));
}

}  // namespace autoplay
