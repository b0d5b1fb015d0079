#pragma once
// A camera: orthographic for drawing (size = half the view height in world units, aspect from the
// screen), background colour, depth order. A perspective camera keeps its field of view for
// components that compute with it and is drawn with the orthographic size that shows the same
// height at its distance from z = 0.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace kv {

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;
    float fieldOfView = 60;  // vertical, degrees
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    bool clear = true;  // false: draws over what cameras of lower depth drew
    float depth = 0;

    static void reflect(TypeBuilder<Camera>& t) {
        t.field("orthographic", &Camera::orthographic)
            .field("orthographicSize", &Camera::orthographicSize)
            .field("fieldOfView", &Camera::fieldOfView)
            .field("backgroundColor", &Camera::backgroundColor)
            .field("clear", &Camera::clear)
            .field("depth", &Camera::depth);
    }

    // Width / height of the screen it draws to.
    float aspect() const;
    // The half height it draws, world units.
    float drawSize() const;
    // The camera that draws last among the enabled ones on active objects, or null.
    static Camera* main();
};

}  // namespace kv
