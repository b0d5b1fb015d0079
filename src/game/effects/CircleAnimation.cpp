/*
 * Adds the same frame-time step to the z angle of each listed object, leaving its x and y angles
 * as read.
 */
#include "game/effects/CircleAnimation.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

void CircleAnimation::update() {
    const float step = kDegreesPerSecond * engine().time().deltaTime;
    for (auto& ref : animObjects) {
        kv::GameObject* object = ref.get();
        // Empty entries are skipped, and the rest still turn.
        if (!object) continue;
        kv::Vec3 angles = object->transform().eulerAngles();
        // For example, 359.5 plus 1 becomes 0.5.
        angles.z = std::fmod(angles.z + step, 360.0f);  // wrapped, so long runs keep their precision
        object->transform().setEulerAngles(angles);
    }
}
