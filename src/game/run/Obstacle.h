#pragma once
// A block of the stream: falls along y at its own speed (the smoothed frame delta, so single slow
// frames even out), keeps x, forces z to 0, and destroys its object once it is below y = -60,
// checked at once and then every 0.5 real seconds (so also while the game is paused).
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class Obstacle : public kv::Component {
public:
    float speed = 8;  // units per second; the spawn step overwrites it

    static void reflect(kv::TypeBuilder<Obstacle>& t) { t.field("speed", &Obstacle::speed); }

    void start() override;
    void update() override;

private:
    kv::Routine removeBelowField();
};
