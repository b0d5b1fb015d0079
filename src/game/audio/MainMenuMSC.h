#pragma once
// Keeps the menu-music object (tagged "MenuMusic") across scene loads, one copy at a time: a copy
// that a later load brings removes itself while another is alive.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class MainMenuMSC : public kv::Component {
public:
    static void reflect(kv::TypeBuilder<MainMenuMSC>&) {}
    void awake() override;
};
