#pragma once
// Turns each of `animObjects` about the view axis at 50 degrees a second of scaled time.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class CircleAnimation : public kv::Component {
public:
    static constexpr float kDegreesPerSecond = 50;
    std::vector<kv::Ref<kv::GameObject>> animObjects;

    static void reflect(kv::TypeBuilder<CircleAnimation>& t) { t.field("animObjects", &CircleAnimation::animObjects); }

    void update() override;
};
