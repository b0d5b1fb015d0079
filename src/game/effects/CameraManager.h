#pragma once
// Widens the main camera's orthographic view towards 7 units while switched on (Move) and narrows
// it back towards 6 while off (MoveBack), at 0.5 units per second of scaled frame time, unclamped.
// Takes the scene's main camera before its first frame, whatever `cam` was set to; with none it
// logs an error and stays idle. Called by CameraTrigger and by scene controls or animation events.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"

class CameraManager : public kv::Component {
public:
    kv::Ref<kv::Camera> cam;

    static void reflect(kv::TypeBuilder<CameraManager>& t) {
        t.field("cam", &CameraManager::cam).op("Move", &CameraManager::Move).op("MoveBack", &CameraManager::MoveBack);
    }

    void start() override;
    void update() override;

    void Move() { IsON = true; }
    void MoveBack() { IsON = false; }
    bool isOn() const { return IsON; }

private:
    bool IsON = false;
};
