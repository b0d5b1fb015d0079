#pragma once
// Opens the settings panel; the panel's own controls close it.
#include "game/run/RunLinks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class Menu : public kv::Component {
public:
    kv::Ref<kv::GameObject> Settings;

    static void reflect(kv::TypeBuilder<Menu>& t) {
        t.field("Settings", &Menu::Settings).op("ShowSettings", &Menu::ShowSettings);
    }
    void ShowSettings() { showPanel(Settings, true); }
};
