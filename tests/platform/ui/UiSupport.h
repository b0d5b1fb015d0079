/*
 * Gives UI tests a scene-bindable probe and a fixture that drives a headless game. Input helpers
 * only queue events, and a step of the game then processes them; tap and key do their own
 * stepping, while press, move and release leave it to the test. Afterwards the test reads the
 * probe's records or looks up components by path. A derived fixture calls UiTest::SetUp before
 * loading a scene, since the probe type must be registered by then.
 */
#pragma once
// Shared pieces of the UI tests: a probe component whose operations scenes bind to, and a headless
// game on this folder's data with pointer and key helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/Headless.h"

namespace uitest {

// Counts what bindings call; its update records the pings it saw, to show the frame slot of clicks.
class UiProbe : public kv::Component {
public:
    int pings = 0;
    int level = 0;
    std::vector<bool> flags;
    std::vector<std::string> names;
    // One entry per update, holding the running total rather than the new pings. A click handled
    // before update in its frame already shows in that frame's entry.
    std::vector<int> pingsSeenAtUpdate;

    // The strings are the names scenes use in "op" and in component data, so renaming one breaks
    // the scenes that bind to it.
    static void reflect(kv::TypeBuilder<UiProbe>& t) {
        t.field("level", &UiProbe::level)
            .op("Ping", &UiProbe::Ping)
            .op("Level", &UiProbe::Level)
            .op("Flag", &UiProbe::Flag)
            .op("Name", &UiProbe::Name)
            .op("Scale", &UiProbe::Scale)
            .op("Fail", &UiProbe::Fail);
    }
    void Ping() { ++pings; }
    void Level(int n) { level = n; }
    void Flag(bool on) { flags.push_back(on); }
    void Name(std::string s) { names.push_back(std::move(s)); }
    void Scale(float) {}
    // Throws on purpose, giving tests a bound operation that fails.
    void Fail() { throw std::runtime_error("probe failed"); }
    void update() override { pingsSeenAtUpdate.push_back(pings); }
};

inline void registerProbe() { kv::TypeRegistry::instance().add<UiProbe>("UiProbe"); }

inline std::filesystem::path uiData() { return std::filesystem::path(KELVANE_TEST_DIR) / "platform/ui/data"; }

struct UiTest : ::testing::Test {
    void SetUp() override { registerProbe(); }

    // Built with the fixture, before SetUp runs. It uses Headless's defaults of 60 frames a second
    // and preferences in memory.
    kvtest::Headless game{uiData()};

    kv::EventSystem& events() { return *game.engine().service<kv::EventSystem>(); }
    void screen(int w, int h) { game.engine().input().setScreenSize(w, h); }
    void press(float x, float y) { game.press(x, y); }
    void move(float x, float y) { game.engine().input().queue({kv::InputEvent::Move, {x, y}, {}}); }
    void release() { game.release(); }
    // Down and up are processed in separate frames, so the press is seen as held before it is
    // released. Two frames have passed on return.
    void tap(float x, float y) {
        press(x, y);
        game.step();
        release();
        game.step();
    }
    void key(const std::string& name) {
        game.engine().input().queue({kv::InputEvent::KeyDown, {}, name});
        game.step();
        game.engine().input().queue({kv::InputEvent::KeyUp, {}, name});
        game.step();
    }
    // Throws on a missing object or probe, so a mistyped name fails the test with a message
    // instead of through a null pointer.
    UiProbe& probe(const std::string& object = "Probe") {
        auto* p = game.component<UiProbe>(object);
        if (!p) throw std::logic_error("no probe on " + object);
        return *p;
    }
    // Separate errors tell a path that finds no object from an object that lacks the component.
    template <class T>
    T& get(const std::string& path) {
        auto* o = game.find(path);
        if (!o) throw std::logic_error("no active object " + path);
        auto* c = o->getComponent<T>();
        if (!c) throw std::logic_error("no such component on " + path);
        return *c;
    }
    // Names of the objects of the graphics under a point, topmost first.
    std::vector<std::string> hitsAt(float x, float y) {
        std::vector<std::string> out;
        // Each entry joins object and type, as in "Label:Text", so two graphics on different
        // objects stay distinguishable.
        for (auto* g : events().raycastAll({x, y})) out.push_back(g->gameObject().name() + ":" + g->typeName());
        return out;
    }
};

inline std::string str(const kv::UiRect& r) {
    char buf[96];
    // %g keeps six significant digits, so a width of 1000.002 prints as 1000 and a mismatch can
    // show two equal-looking numbers.
    std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", r.x, r.y, r.w, r.h);
    return buf;
}

// Rectangles compared to a thousandth of a pixel.
inline ::testing::AssertionResult sameRect(const kv::UiRect& got, const kv::UiRect& want) {
    // The bound is strict, and a NaN on either side compares false, so it counts as a mismatch.
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    if (near(got.x, want.x) && near(got.y, want.y) && near(got.w, want.w) && near(got.h, want.h))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << str(got) << ", want " << str(want);
}

}  // namespace uitest
