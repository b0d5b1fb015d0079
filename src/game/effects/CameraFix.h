#pragma once
// Re-fits the camera on its own object every frame to the screen's aspect: keeps the width the
// scene was designed for (WidthOrHeight 0) or its height (1), or a blend, for orthographic cameras
// (their size) and perspective ones (their vertical field of view). The scene's size and field of
// view are read before the first frame and are the base of every fit, so a change made by anything
// else lasts until the next frame. Needs a Camera on the same object.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"

class CameraFix : public kv::Component {
public:
    kv::Vec2 DefaultResolution{720, 1280};  // only the ratio counts
    float WidthOrHeight = 0;               // used clamped to [0, 1]
    bool KeepDesignedView = false;

    static void reflect(kv::TypeBuilder<CameraFix>& t) {
        t.field("DefaultResolution", &CameraFix::DefaultResolution)
            .field("WidthOrHeight", &CameraFix::WidthOrHeight)
            .field("KeepDesignedView", &CameraFix::KeepDesignedView);
    }

    void start() override;
    void update() override;

    // For tests: the horizontal field of view the scene's camera shows at the designed aspect.
    float designedHorizontalFov() const { return horizontalFov; }

private:
    // Degrees of vertical view that show `hFovInDeg` of horizontal view at `aspectRatio` (w / h).
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

    kv::Ref<kv::Camera> componentCamera;
    float initialSize = 0;
    float targetAspect = 0;
    float initialFov = 0;
    float horizontalFov = 120;
};
