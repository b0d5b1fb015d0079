#pragma once
// A flip-book on the sprite renderer of its object: steps through `frames` every `speed` seconds
// (scaled) after a delay of `startIn`, forwards or forwards-then-back, once or looping, with pause
// and resume. The steps are the repeating invoke of the operation "PlayAnimation", at most one
// schedule per component; Play replaces it. The frame is shown each frame while `isPlaying`.
// Reached by name through a kv::SpriteAnimationManager above it, or started by itself
// (`automaticallyStart`). A `speed` that is not above 0 or an empty `frames` is reported once and
// plays nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/anim/SpriteAnimationManager.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Renderers.h"

class Animation2D : public kv::Component, public kv::SpriteAnimation {
public:
    std::string animationName;
    float startIn = 0;
    float speed = 0;
    bool automaticallyStart = false;
    bool autoStartLoop = false;
    bool autoStartReverse = false;
    std::vector<kv::Sprite> frames;
    bool isPlaying = false;

    static void reflect(kv::TypeBuilder<Animation2D>& t) {
        t.field("animationName", &Animation2D::animationName)
            .field("startIn", &Animation2D::startIn)
            .field("speed", &Animation2D::speed)
            .field("automaticallyStart", &Animation2D::automaticallyStart)
            .field("autoStartLoop", &Animation2D::autoStartLoop)
            .field("autoStartReverse", &Animation2D::autoStartReverse)
            .field("frames", &Animation2D::frames)
            .field("isPlaying", &Animation2D::isPlaying)
            .op("PlayAnimation", &Animation2D::PlayAnimation)
            .op("Pause", &Animation2D::Pause)
            .op("Resume", &Animation2D::Resume);
    }

    void Play(bool reverse, bool loop, bool restart);
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    void PlayAnimation();  // one step

    void start() override;
    void update() override;

    int frameIndex() const { return id; }
    bool goingBack() const { return reversing; }

    const std::string& spriteAnimationName() const override { return animationName; }
    void playSpriteAnimation(bool reverse, bool loop, bool restart) override { Play(reverse, loop, restart); }
    void pauseSpriteAnimation() override { Pause(); }
    void resumeSpriteAnimation() override { Resume(); }
    bool spriteAnimationPlaying() const override { return isPlaying; }

private:
    void stop();

    kv::Ref<kv::SpriteRenderer> spriteRenderer;
    std::uint16_t id = 0;
    bool reverse = true;
    bool reversing = false;
    bool loop = false;
    bool paused = false;
    bool warned_ = false;
};
