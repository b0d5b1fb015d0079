/*
 * Records the designed view once, then derives each frame's view from that record and the current
 * aspect, so repeated fits don't drift. The camera reference is stored only after the resolution
 * check passes, which keeps the update idle after a failed start.
 */
#include "game/effects/CameraFix.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

float CameraFix::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    const float hFovInRads = hFovInDeg * 0.017453292f;
    // Half the view angle has a tangent proportional to the visible extent, so the aspect divides
    // the tangent, not the angle.
    const float vFovInRads = 2.0f * std::atan(std::tan(hFovInRads * 0.5f) / aspectRatio);
    return vFovInRads * 57.29578f;
}

void CameraFix::start() {
    const std::string where = "effects: CameraFix on '" + gameObject().name() + "'";
    // Written as a negated test so that a NaN is refused as well.
    if (!(DefaultResolution.x > 0 && DefaultResolution.y > 0)) {
        kv::Log::error(where + " needs a DefaultResolution with a positive width and height");
        return;
    }
    componentCamera = gameObject().getComponent<kv::Camera>();
    if (!componentCamera) {
        kv::Log::error(where + " has no Camera on its object");
        return;
    }
    initialSize = componentCamera->orthographicSize;
    targetAspect = DefaultResolution.x / DefaultResolution.y;
    initialFov = componentCamera->fieldOfView;
    // Passing the inverse aspect runs the same conversion backwards, from vertical to horizontal.
    horizontalFov = CalcVerticalFov(initialFov, 1.0f / targetAspect);
}

void CameraFix::update() {
    kv::Camera* camera = componentCamera.get();
    if (!camera) return;
    const float aspect = camera->aspect();
    if (!(aspect > 0 && std::isfinite(aspect))) return;  // a screen of no width has nothing to fit
    const float w = std::clamp(WidthOrHeight, 0.0f, 1.0f);
    if (camera->orthographic) {
        // Size 5 designed at 0.5625 becomes 6.25 on a 0.45 screen, which keeps the width.
        const float fitted = initialSize * targetAspect / aspect;
        // With w at 0.5 that example gives 5.625, halfway back to 5.
        camera->orthographicSize = fitted + w * (initialSize - fitted);
        // On a wider screen the width fit would shrink the view; the designed size is the floor.
        if (KeepDesignedView) camera->orthographicSize = std::max(camera->orthographicSize, initialSize);
    } else {
        const float fitted = CalcVerticalFov(horizontalFov, aspect);
        camera->fieldOfView = fitted + w * (initialFov - fitted);
        if (KeepDesignedView) camera->fieldOfView = std::max(camera->fieldOfView, initialFov);
    }
}
