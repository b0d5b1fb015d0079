/*
 * Moves the main camera's size a little each frame in the direction the switch selects, so a
 * change of switch midway reverses from the current size.
 */
#include "game/effects/CameraManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kNormalSize = 6;
constexpr float kWideSize = 7;
constexpr float kSpeed = 0.5f;  // units per second
}  // namespace

void CameraManager::start() {
    cam = kv::Camera::main();
    if (!cam) kv::Log::error("effects: CameraManager on '" + gameObject().name() + "' finds no main camera");
}

void CameraManager::update() {
    kv::Camera* camera = cam.get();
    if (!camera) return;
    const float step = kSpeed * engine().time().deltaTime;
    // The limit is tested before the step, so the last step may pass it slightly: 6.995 plus 0.01
    // ends at 7.005, where widening stops.
    if (camera->orthographicSize < kWideSize && IsON) camera->orthographicSize += step;
    if (camera->orthographicSize > kNormalSize && !IsON) camera->orthographicSize -= step;
}
