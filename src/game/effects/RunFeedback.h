#pragma once
// What a player sees when a run ends, on the marker: a death bursts the marker into shards and
// flashes the marker and the block it hit, in every mode; an endless-mode death, which goes straight
// back to the tap-to-start panel without the camera glitch, also shakes the camera; a finish throws
// confetti in `finishColors`. With flashes reduced the flashes only tint a third of the way to white
// and the shake is small. It reacts to the contacts that end a run: a block ("Obstacle",
// "ObstacleZEN") or the finish ("Finish") touched during a fixed step that began while the state was
// PLAYING, so it needs no call from the run controller. `aura` (the marker's flip-book) is shown
// only while the marker's own sprite is.
#include <vector>

#include "game/effects/FlashReduction.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/Renderers.h"

class RunFeedback : public kv::Component, public FlashSensitive {
public:
    int shards = 14;
    kv::Color shardColor{1, 0.35f, 0.45f, 1};
    std::vector<kv::Color> finishColors;  // empty: gold
    kv::Ref<kv::GameObject> aura;

    static void reflect(kv::TypeBuilder<RunFeedback>& t) {
        t.field("shards", &RunFeedback::shards)
            .field("shardColor", &RunFeedback::shardColor)
            .field("finishColors", &RunFeedback::finishColors)
            .field("aura", &RunFeedback::aura)
            .op("Burst", &RunFeedback::Burst)
            .op("Celebrate", &RunFeedback::Celebrate);
    }

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(kv::GameObject& other) override;
    void applyFlashReduction(bool on) override { reduced_ = on; }

    void Burst();      // the death's shards and the marker's flash
    void Celebrate();  // the finish's confetti
    int piecesFlying() const { return static_cast<int>(pieces_.size()); }
    bool shaking() const { return shakeLeft_ > 0; }

private:
    struct Piece {
        kv::Ref<kv::SpriteRenderer> sprite;
        kv::Vec3 velocity;
        float gravity, spin, age, life;
        kv::Color color;
    };
    struct Flash {
        kv::Ref<kv::SpriteRenderer> sprite;
        kv::Color original;
        float age;
    };
    void spawn(int count, const std::vector<kv::Color>& colors, float speed, float upwards, float gravity, float life);
    void flash(kv::GameObject& object);
    void shake();

    std::vector<Piece> pieces_;
    std::vector<Flash> flashes_;
    kv::Ref<kv::GameObject> camera_;
    kv::Vec3 shakeBase_;
    float shakeLeft_ = 0;
    bool armed_ = false;
    bool reduced_ = false;
};
