#pragma once
// The break set piece family (OnBreakL1B to OnBreakL5B): `Break` stands for a world's break and is
// shown from the start of every visit once the world's break flag ("BreakL1B" ...) holds a value
// above 0. Onbreak, bound to a moment of the level by the scene (an animation event), shows it,
// stores the flag and removes the kept sound managers ("AudioManager", "AudioManager (1)").
// The flag is read when the object is created; nothing here ever clears it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class OnBreak : public kv::Component {
public:
    int BreakNum = 0;
    kv::Ref<kv::GameObject> Break;

    template <class T>
    static void reflect(kv::TypeBuilder<T>& t) {
        t.field("BreakNum", &OnBreak::BreakNum).field("Break", &OnBreak::Break).op("Onbreak", &OnBreak::Onbreak);
    }

    const std::string& key() const { return key_; }

    void awake() override;
    void Onbreak();

protected:
    explicit OnBreak(int world);  // 1 to 5

private:
    void show(bool on);
    std::string key_;
};
