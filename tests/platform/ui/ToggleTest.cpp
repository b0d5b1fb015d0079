/*
 * Checks when a toggle reports its value and to whom. The fixture loads one toggle bound to two
 * probe operations and adds a code listener that fills `heard`, so a single change can be followed
 * along both routes. Tests change the value by setter or by a tap and compare what the probe and
 * the listeners received. The last test loads a faulty scene instead and reads the error text.
 */
#include "UiSupport.h"
#include "platform/ui/Toggle.h"

namespace {

// Sound switches: one passes its value to Flag, one calls Level(7) on every change.
const char* kToggles = R"({"objects": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Music", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"},
      {"type": "Toggle", "isOn": false, "onValueChanged": [
        {"object": "Probe", "component": "UiProbe", "op": "Flag"},
        {"object": "Probe", "component": "UiProbe", "op": "Level", "arg": 7}]}]}]}]})";

struct Toggles : uitest::UiTest {
    void SetUp() override {
        UiTest::SetUp();
        game.loadText(kToggles);
        toggle = &get<kv::Toggle>("Canvas/Music");
        // Added after the load, so `heard` holds only what the test itself causes.
        toggle->addListener([this](bool on) { heard.push_back(on); });
    }
    kv::Toggle* toggle = nullptr;
    std::vector<bool> heard;
};

// An empty component that serves only as a listener's owner, so that destroying its object can end
// the subscription.
class Listener : public kv::Component {};

}  // namespace

TEST_F(Toggles, OnlyAChangeNotifiesBindingsAndListeners) {
    EXPECT_FALSE(toggle->isOn());  // the scene's value, set without notifying
    toggle->setIsOn(false);
    EXPECT_TRUE(heard.empty());
    toggle->setIsOn(true);
    // Repeats the current value, so it must add nothing: the lists below still hold one entry.
    toggle->setIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_EQ(probe().flags, (std::vector<bool>{true}));
    EXPECT_EQ(probe().level, 7);
    // Moves the value back silently, which makes the setIsOn(false) after it another non-change.
    toggle->setIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    toggle->setIsOn(false);
    EXPECT_EQ(heard.size(), 1u);
    // One notifying change times two scene bindings, Flag and Level, gives two traced calls; the
    // code listener is not among them.
    EXPECT_EQ(game.engine().trace().eventsOf("call").size(), 2u);
}

TEST_F(Toggles, AClickFlipsItUnlessItCannotBeClicked) {
    // The toggle is centred on the 720 by 1280 screen, so (360, 640) hits its middle.
    tap(360, 640);
    tap(360, 640);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe().flags, (std::vector<bool>{true, false}));
    toggle->setInteractable(false);
    tap(360, 640);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Toggles, RemovedListenersAndListenersOfDestroyedOwnersHearNothing) {
    std::vector<bool> removed, owned;
    int id = toggle->addListener([&](bool on) { removed.push_back(on); });
    auto& owner = game.engine().createObject("Owner");
    toggle->addListener([&](bool on) { owned.push_back(on); }, &owner.addComponent<Listener>());
    toggle->setIsOn(true);
    toggle->removeListener(id);
    game.engine().destroy(owner);
    // Runs a frame between the destroy and the next change, so the owner is gone when the toggle
    // notifies again.
    game.step();
    toggle->setIsOn(false);
    EXPECT_EQ(removed, (std::vector<bool>{true}));
    EXPECT_EQ(owned, (std::vector<bool>{true}));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// Flag takes a bool and can receive the toggle's value, but Level takes an int, so its binding has
// to supply an "arg". The error must give the scene name passed to loadText and the path to the
// binding; the toggle is components/1 because the probe comes first.
TEST_F(Toggles, ABoolBindingMayOnlyLeaveOutTheArgumentOfABoolOperation) {
    try {
        game.loadText(R"({"objects": [{"name": "Probe", "components": [{"type": "UiProbe"},
            {"type": "Toggle", "onValueChanged": [{"object": "Probe", "component": "UiProbe", "op": "Level"}]}]}]})",
                      "scenes/sound.json");
        // Reached only if the load did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "loaded";
    } catch (const kv::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/sound.json: /objects/0/components/1/onValueChanged/0: expected an "
                                             "\"arg\": UiProbe.Level takes an int"),
                  std::string::npos)
            << e.what();
    }
}
