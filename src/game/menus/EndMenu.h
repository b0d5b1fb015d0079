#pragma once
// The end screen's flash: EndFlash sets the trigger "EndMenuAnim" on the animator of its object.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class EndMenu : public kv::Component {
public:
    static void reflect(kv::TypeBuilder<EndMenu>& t) { t.op("EndFlash", &EndMenu::EndFlash); }
    void start() override { EndMenuAnim = gameObject().getComponent<kv::Animator>(); }
    void EndFlash() {
        if (EndMenuAnim) EndMenuAnim->setTrigger("EndMenuAnim");
    }

private:
    kv::Ref<kv::Animator> EndMenuAnim;
};
