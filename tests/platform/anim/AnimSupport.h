#pragma once
// Test components for animator tests: a coloured, filled thing and a receiver of animation events.
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Animatable.h"
#include "support/Headless.h"

namespace animtest {

class Paint : public kv::Component, public kv::HasColor, public kv::HasFill {
public:
    kv::Color tint;
    float fill = 1;
    kv::Color color() const override { return tint; }
    void setColor(kv::Color c) override { tint = c; }
    float fillAmount() const override { return fill; }
    void setFillAmount(float f) override { fill = f; }
};

class Counter : public kv::Component {
public:
    std::vector<std::string> calls;
    static void reflect(kv::TypeBuilder<Counter>& t) {
        t.op("Hit", &Counter::Hit).op("Add", &Counter::Add).op("Say", &Counter::Say).op("Rate", &Counter::Rate);
    }
    void Hit() { calls.push_back("Hit"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Rate(float f) { calls.push_back("Rate " + std::to_string(f)); }
};

// Pokes another object's animator while it is created, before that animator has woken.
class Poker : public kv::Component {
public:
    kv::Ref<kv::Animator> target;
    static void reflect(kv::TypeBuilder<Poker>& t) { t.field("target", &Poker::target); }
    void awake() override {
        target->setTrigger("Leave");
        target->play("Flash");
    }
};

inline void registerTypes() {
    kv::TypeRegistry::instance().add<Poker>("TestPoker");
    kv::TypeRegistry::instance().add<Paint>("TestPaint");
    kv::TypeRegistry::instance().add<Counter>("TestCounter");
}

// Lamp (fade.json) with Icon and Icon/Glow below it; Beacon (flash.json); Clock (events.json).
inline const char* kScene = R"({"objects": [
  {"name": "Lamp", "components": [{"type": "TestPaint"}, {"type": "Animator", "controller": "anim/fade.json"}],
   "children": [{"name": "Icon", "components": [{"type": "TestPaint"}], "children": [{"name": "Glow"}]}]},
  {"name": "Beacon", "components": [{"type": "TestPaint"}, {"type": "Animator", "controller": "anim/flash.json"}]},
  {"name": "Clock", "components": [{"type": "TestCounter"}, {"type": "Animator", "controller": "anim/events.json"}]}
]})";

}  // namespace animtest
