#pragma once
// A button's way to open or close a panel of the menus (settings, the reset confirmation, a level
// list and the carousel it replaces): Show and Hide switch `panel` with its children, and each of
// `also` the other way.
#include <vector>

#include "game/run/RunLinks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class Panel : public kv::Component {
public:
    kv::Ref<kv::GameObject> panel;
    std::vector<kv::Ref<kv::GameObject>> also;

    static void reflect(kv::TypeBuilder<Panel>& t) {
        t.field("panel", &Panel::panel).field("also", &Panel::also).op("Show", &Panel::Show).op("Hide", &Panel::Hide);
    }
    void Show() {
        showPanel(panel, true);
        for (auto& o : also) showPanel(o, false);
    }
    void Hide() {
        showPanel(panel, false);
        for (auto& o : also) showPanel(o, true);
    }
};
