#pragma once
// On an object with a trigger collider: touching an object tagged "MoveCameraUp" switches `Camera`
// on (Move), one tagged "MoveCameraDown" switches it off (MoveBack). Called back by the physics
// step's trigger contacts. Needs `Camera` set in the scene.
#include "game/effects/CameraManager.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class CameraTrigger : public kv::Component {
public:
    kv::Ref<CameraManager> Camera;

    static void reflect(kv::TypeBuilder<CameraTrigger>& t) { t.field("Camera", &CameraTrigger::Camera); }

    void onTriggerEnter(kv::GameObject& other) override;
};
