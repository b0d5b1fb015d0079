#pragma once
// The world carousel, on the scroll view's content object whose children are the cards. Every frame:
// with the pointer up, a scroll value within a hundredth of the spacing of a stop moves a tenth of
// the way to it; the card whose half-spacing window holds the scroll value grows towards 1.2 and the
// others shrink towards 0.8; the practice entries play their shown or hidden state by the content's
// local x. Its operations open a world: world 1 and the endless card by a delayed load, worlds 2 to 5
// by replacing the carousel with the world's level list. The cards' buttons decide nothing about locks.
//
// Previous and Next (for the arrow buttons and the keyboard) put the scroll bar on the neighbouring
// stop, where the snap holds it.
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"

namespace kv {
class Scrollbar;
}

class LevelMENU : public kv::Component {
public:
    kv::Ref<kv::GameObject> scrollbar;
    kv::Ref<kv::GameObject> BackBtn;
    float scroll_pos = 0;
    std::vector<float> pos;
    kv::Ref<kv::GameObject> World2Levels, World3Levels, World4Levels, World5Levels;
    kv::Ref<kv::GameObject> Practice, Practice2, Practice3, Practice4, Practice5;
    int levelUnLock = 0;                     // declared for scenes; nothing reads it
    std::vector<kv::Ref<kv::Button>> buttons;  // declared for scenes; nothing reads it
    kv::Ref<kv::GameObject> World1Levels;    // declared for scenes; nothing reads it

    static void reflect(kv::TypeBuilder<LevelMENU>& t);

    void start() override;
    void update() override;

    void loadWorld1(int Index);    // after 0.1 s
    void loadWorldZen(int Index);  // after 0.4 s
    void loadWorld2();
    void loadWorld3();
    void loadWorld4();
    void loadWorld5();
    void Previous();
    void Next();

    // The carousel step alone, for a given pointer state (the frame's update calls it).
    void step(bool pressed);

private:
    void openList(const kv::Ref<kv::GameObject>& list);
    void moveBy(int cards);
    kv::Scrollbar* bar() const;
    kv::Ref<kv::Animator> anim, anim2, anim3, anim4, anim5;
};
