/*
 * Moves the block each frame while a separate routine decides on its removal; the two share only
 * the object's position.
 */
#include "game/run/Obstacle.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace {
// From y = 20 at speed 10, a block gets here after 80 / 10 = 8 seconds.
constexpr float kRemoveBelowY = -60;
constexpr double kCheckEvery = 0.5;  // real seconds
}  // namespace

void Obstacle::start() { startRoutine(removeBelowField(), "removeBelowField"); }

void Obstacle::update() {
    kv::Vec3 p = transform().position();
    transform().setPosition({p.x, p.y - speed * engine().time().smoothDeltaTime, 0});
}

kv::Routine Obstacle::removeBelowField() {
    while (true) {
        if (transform().position().y < kRemoveBelowY) {
            engine().destroy(gameObject());
            co_return;
        }
        co_await kv::waitRealSeconds(kCheckEvery);
    }
}
