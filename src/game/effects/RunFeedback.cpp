/*
 * Turns the contact that ends a run into short-lived effects. The contact handler only queues work
 * in pieces_, flashes_ and shakeLeft_; update then ages each entry by frame time, writes the new
 * position or tint, and drops what has run out. fixedUpdate arms the handler and the first
 * matching contact disarms it, while direct calls to Burst and Celebrate skip that gate.
 */
#include "game/effects/RunFeedback.h"

#include <cmath>
#include <numbers>

#include "game/run/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kFlashTime = 0.3f;
constexpr float kShakeTime = 0.35f;
constexpr float kShake = 0.12f, kGentleShake = 0.04f;
constexpr float kGentleFlash = 1.0f / 3;
}  // namespace

void RunFeedback::start() { reduced_ = flash::reduced(engine()); }

// Sampled before each physics step, so the contacts of that step know whether the run was on.
void RunFeedback::fixedUpdate() { armed_ = UIManager::instance && UIManager::instance->gameState == GameState::PLAYING; }

void RunFeedback::onCollisionEnter(kv::GameObject& other) {
    if (!armed_) return;
    if (other.compareTag("Obstacle") || other.compareTag("ObstacleZEN")) {
        // Further contacts in the same step are ignored, so hitting two blocks at once gives one
        // burst.
        armed_ = false;
        Burst();
        flash(other);
        if (other.compareTag("ObstacleZEN")) shake();
    } else if (other.compareTag("Finish")) {
        armed_ = false;
        Celebrate();
    }
}

void RunFeedback::Burst() {
    spawn(shards, {shardColor}, 5.5f, 0, 0, 0.6f);
    flash(gameObject());
}

void RunFeedback::Celebrate() {
    std::vector<kv::Color> colors = finishColors;
    if (colors.empty()) colors = {kv::Color::rgb8(255, 209, 102)};
    spawn(shards * 2, colors, 4.0f, 5.0f, -7.0f, 1.4f);
}

void RunFeedback::spawn(int count, const std::vector<kv::Color>& colors, float speed, float upwards, float gravity,
                        float life) {
    kv::Random& random = engine().random();
    const kv::Vec3 at = transform().position();
    for (int i = 0; i < count; ++i) {
        kv::GameObject& piece = engine().createObject("Shard");
        piece.transform().setPosition({at.x, at.y, 0});
        auto& sprite = piece.addComponent<kv::SpriteRenderer>();
        sprite.sprite = kv::Sprite{"Diamond"};
        const float size = random.range(0.1f, 0.22f);
        sprite.size = {size, size * 1.6f};
        sprite.sortingOrder = 30;
        // The modulo needs a non-empty list, which is why Celebrate puts gold in place of an empty
        // one.
        const kv::Color color = colors[static_cast<std::size_t>(i) % colors.size()];
        sprite.tint = color;
        // Gives each piece its own slice of the circle and a random spot in the first 80 percent
        // of it: with a count of 14, piece 7 flies at 180 to about 201 degrees.
        const float angle = (i + random.range(0.0f, 0.8f)) / count * 2 * std::numbers::pi_v<float>;
        const float v = speed * random.range(0.6f, 1.0f);
        pieces_.push_back({kv::Ref<kv::SpriteRenderer>(sprite),
                           {std::cos(angle) * v, std::sin(angle) * v + upwards, 0},
                           gravity, random.range(-540.0f, 540.0f), 0, life * random.range(0.8f, 1.0f), color});
    }
}

void RunFeedback::flash(kv::GameObject& object) {
    for (auto* sprite : object.getComponentsInChildren<kv::SpriteRenderer>()) {
        // A sprite already flashing is not added again: its tint is part white by now, and storing
        // that as the original would leave it pale for good.
        bool known = false;
        for (auto& f : flashes_) known |= f.sprite.get() == sprite;
        if (!known) flashes_.push_back({kv::Ref<kv::SpriteRenderer>(*sprite), sprite->tint, 0});
    }
}

void RunFeedback::shake() {
    kv::Camera* camera = kv::Camera::main();
    if (!camera) return;
    // The rest position is taken only when no shake is running; a second shake just extends the
    // time, since the camera may be off its place.
    if (shakeLeft_ <= 0) {
        camera_ = kv::Ref<kv::GameObject>(camera->gameObject());
        shakeBase_ = camera->transform().position();
    }
    shakeLeft_ = kShakeTime;
}

void RunFeedback::update() {
    const float dt = engine().time().deltaTime;
    if (aura)
        if (auto* own = gameObject().getComponent<kv::SpriteRenderer>(); own && aura->activeSelf() != own->enabled())
            aura->setActive(own->enabled());

    for (auto& p : pieces_) {
        p.age += dt;
        if (!p.sprite) continue;
        p.velocity.y += p.gravity * dt;
        kv::Transform& t = p.sprite->transform();
        t.setPosition(t.position() + p.velocity * dt);
        kv::Vec3 angles = t.eulerAngles();
        angles.z = std::fmod(angles.z + p.spin * dt, 360.0f);
        t.setEulerAngles(angles);
        kv::Color c = p.color;
        c.a *= kv::clamp01(1 - p.age / p.life);
        p.sprite->tint = c;
        if (p.age >= p.life) engine().destroy(p.sprite->gameObject());
    }
    std::erase_if(pieces_, [](const Piece& p) { return p.age >= p.life || !p.sprite; });

    const float peak = reduced_ ? kGentleFlash : 1.0f;
    for (auto& f : flashes_) {
        f.age += dt;
        if (!f.sprite) continue;
        // From 0.3 s on k is 0, so the last write restores the original tint before the entry is
        // erased below.
        const float k = peak * kv::clamp01(1 - f.age / kFlashTime);
        const kv::Color white{1, 1, 1, f.original.a};
        f.sprite->tint = kv::lerp(f.original, white, k);
    }
    std::erase_if(flashes_, [](const Flash& f) { return f.age >= kFlashTime || !f.sprite; });

    if (shakeLeft_ > 0) {
        shakeLeft_ -= dt;
        if (kv::GameObject* camera = camera_.get()) {
            // The swing shrinks with the time left: at 0.175 s it is half, 0.06 or 0.02 units.
            // Once the time is used up, the camera goes back exactly to shakeBase_.
            const float amount = (reduced_ ? kGentleShake : kShake) * kv::clamp01(shakeLeft_ / kShakeTime);
            const float phase = shakeLeft_ * 70;
            camera->transform().setPosition(shakeLeft_ > 0 ? shakeBase_ + kv::Vec3{std::sin(phase) * amount,
                                                                                     std::cos(phase * 1.3f) * amount, 0}
                                                           : shakeBase_);
        }
    }
}
