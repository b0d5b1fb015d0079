/*
 * Drives UI buttons with simulated pointer and key input and checks which operations their onClick
 * bindings run. A scene is loaded from JSON, input is sent and frames are stepped; the outcome is
 * then read from the UiProbe component the bindings target, from the engine's call trace or from
 * the captured log. Probe counters last as long as the loaded scene, so a table test that reads
 * them has to reload the scene or reset the counter for each row. Bindings that cannot work are
 * covered twice: at load time as kv::DataError, and at click time as logged errors.
 */
#include <functional>

#include "Scenes.h"
#include "UiSupport.h"
#include "platform/ui/Button.h"

using Names = std::vector<std::string>;

namespace {
struct Buttons : uitest::UiTest {
    void SetUp() override {
        UiTest::SetUp();
        game.loadText(uitest::kButtons);
    }
    // Down at one point, up at another (moved there first); `between` runs after the press frame.
    void gesture(kv::Vec2 down, kv::Vec2 up, const std::function<void()>& between = {}) {
        press(down.x, down.y);
        game.step();
        if (between) between();
        // The pointer moves before the release and both share one frame, so the release is judged
        // at `up` and not at the point of the press.
        move(up.x, up.y);
        release();
        game.step();
    }
    // Turns the engine's "call" trace events, in trace order, into strings such as
    // "Probe:UiProbe.Ping". The trace is not cleared here, so a second gesture in the same test
    // adds to what the first one left.
    Names calls() {
        Names out;
        for (auto& e : game.engine().trace().eventsOf("call"))
            out.push_back(e.at("object").get<std::string>() + ":" + e.at("component").get<std::string>() + "." +
                          e.at("op").get<std::string>());
        return out;
    }
};

// Each button passes its own number to Level, so the probe's level tells which one was clicked: 1
// Pause, 2 Resume, 3 Restart. Plain has no keyboardRole, and a 9 would mean that a key reached an
// unmarked button. Resume starts inactive.
const char* kKeys = R"({"objects": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [{"type": "Button", "keyboardRole": "Pause",
      "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Level", "arg": 1}]}]},
    {"name": "Resume", "active": false, "components": [{"type": "Button", "keyboardRole": "Resume",
      "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Level", "arg": 2}]}]},
    {"name": "Restart", "components": [{"type": "Button", "keyboardRole": "Restart",
      "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Level", "arg": 3}]}]},
    {"name": "Plain", "components": [{"type": "Button",
      "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Level", "arg": 9}]}]}]}]})";

}  // namespace

TEST_F(Buttons, AClickNeedsPressAndReleaseOverTheSameInteractableButton) {
    // `setup` changes the scene before the press, while `between` runs when the button is already
    // held. Either may be empty.
    struct Case {
        const char* what;
        kv::Vec2 down, up;
        std::function<void(Buttons&)> setup, between;
        int pings;
    } cases[] = {
        {"tap", {360, 640}, {360, 640}, {}, {}, 1},
        {"press on the label, release on the button's edge", {360, 640}, {215, 595}, {}, {}, 1},
        {"released elsewhere", {360, 640}, {100, 800}, {}, {}, 0},
        {"pressed elsewhere, released on it", {100, 800}, {360, 640}, {}, {}, 0},
        {"released on another button", {360, 640}, {360, 440}, {}, {}, 0},
        {"not interactable", {360, 640}, {360, 640},
         [](Buttons& t) { t.get<kv::Button>("Canvas/Play").setInteractable(false); }, {}, 0},
        {"button disabled", {360, 640}, {360, 640},
         [](Buttons& t) { t.get<kv::Button>("Canvas/Play").setEnabled(false); }, {}, 0},
        {"deactivated while held", {360, 640}, {360, 640}, {},
         [](Buttons& t) { t.game.find("Canvas/Play")->setActive(false); }, 0},
    };
    for (auto& c : cases) {
        // A fresh scene per case resets the probe and also undoes what an earlier case did to
        // Play, such as disabling it.
        game.loadText(uitest::kButtons);
        if (c.setup) c.setup(*this);
        // An empty `between` has to stay an empty std::function, because gesture() tests it before
        // calling. Wrapped in the lambda it would look set, and calling it would throw
        // std::bad_function_call.
        gesture(c.down, c.up, c.between ? [&] { c.between(*this); } : std::function<void()>{});
        EXPECT_EQ(probe().pings, c.pings) << c.what;
        // Level stays 0 as well, which catches a click landing on the button at (360, 440), whose
        // first binding is Level with 3.
        EXPECT_EQ(probe().level, 0) << c.what;
    }
}

TEST_F(Buttons, TheClickRunsAfterEveryUpdateOfItsFrame) {
    press(360, 640);
    game.step();
    EXPECT_TRUE(get<kv::Button>("Canvas/Play").isPressed());
    release();
    game.step();  // the release frame: updates run before the click
    EXPECT_FALSE(get<kv::Button>("Canvas/Play").isPressed());
    EXPECT_EQ(probe().pings, 1);
    game.step();
    // One entry per frame: the press frame sees 0, the release frame still sees 0 because its
    // update came before the click, and the third frame sees 1.
    EXPECT_EQ(probe().pingsSeenAtUpdate, (std::vector<int>{0, 0, 1}));
}

// Both events arrive before a single step, so the button is never seen held between frames. The
// click must come from the order of the events, not from comparing the pointer's state across
// frames.
TEST_F(Buttons, DownAndUpInOneFrameIsAClick) {
    press(360, 640);
    release();
    game.step();
    EXPECT_EQ(probe().pings, 1);
}

TEST_F(Buttons, BindingsRunInOrderWithTheirArgumentAndAreTraced) {
    tap(360, 440);
    EXPECT_EQ(probe().level, 3);
    EXPECT_EQ(probe().pings, 1);
    EXPECT_EQ(calls(), (Names{"Probe:UiProbe.Level", "Probe:UiProbe.Ping"}));
    // The first traced call is the Level one, so its "arg" is the same 3 that the probe received.
    auto call = game.engine().trace().eventsOf("call").front();
    EXPECT_EQ(call.at("frame"), 1);
    EXPECT_EQ(call.at("arg"), 3);
}

TEST_F(Buttons, ABindingThatCannotRunIsALoggedErrorAndTheRestStillRun) {
    kv::LogCapture log;
    kv::Log::setStderr(false);
    auto& button = get<kv::Button>("Canvas/Play");
    kv::Ref<kv::GameObject> probeObject(game.find("Probe"));
    // Builds a binding in code, past the checks made when a scene is loaded. That is how a missing
    // argument, a wrong type or an unknown operation can get as far as a click.
    auto bind = [&](const char* op, kv::Arg arg = {}) {
        kv::Binding b;
        b.object = probeObject;
        b.path = "Probe";
        b.component = "UiProbe";
        b.op = op;
        b.arg = std::move(arg);
        return b;
    };
    // Four bindings that fail come before or between the two that succeed. Level 4 and the name
    // "n" can only arrive if the click goes on after each failure.
    button.onClick() = {bind("Fail"),         bind("Level"),    bind("Level", std::string("x")),
                        bind("Nope"),         bind("Level", 4), bind("Name", std::string("n"))};
    tap(360, 640);
    EXPECT_TRUE(log.contains("core: Fail of 'Probe' UiProbe threw: probe failed"));
    EXPECT_TRUE(log.contains("ui: binding Probe:UiProbe.Level: it takes an int, given none"));
    EXPECT_TRUE(log.contains("ui: binding Probe:UiProbe.Level: it takes an int, given \"x\""));
    EXPECT_TRUE(log.contains("ui: binding Probe:UiProbe.Nope: UiProbe has no operation Nope"));
    EXPECT_EQ(probe().level, 4);
    EXPECT_EQ(probe().names, (Names{"n"}));
    // Fail is in the trace although it threw, since it was really called. The bindings refused for
    // their argument or operation were not called and leave no entry, so the single Level here is
    // the one with 4.
    EXPECT_EQ(calls(), (Names{"Probe:UiProbe.Fail", "Probe:UiProbe.Level", "Probe:UiProbe.Name"}));

    game.engine().destroy(*game.find("Probe"));
    // A destroyed object leaves at the end of a frame, so one step is needed before the binding's
    // reference is empty.
    game.step();
    // Clearing drops the messages of the first tap, so the next check can only match what the
    // second tap logs.
    log.clear();
    tap(360, 640);
    kv::Log::setStderr(true);
    EXPECT_TRUE(log.contains("ui: binding Probe:UiProbe.Fail: its object is gone"));
    // Still the three calls of the first tap: with the target gone, the second tap called nothing.
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(Buttons, ABadBindingIsALoadErrorNamingFileAndPointer) {
    // The pointer counts from 0: object 1 is Canvas, its child 0 is B, component 0 is the Button,
    // and the binding is the first in onClick. Each expected message adds the offending key, or
    // nothing when the binding as a whole is at fault.
    const std::string at = "scenes/menu.json: /objects/1/children/0/components/0/onClick/0";
    // Arguments are not converted: "3" and 1.5 are refused for an int, and 1 is refused for a
    // bool.
    struct Case {
        const char* binding;
        std::string message;
    } cases[] = {
        {R"({"object": "Probe", "component": "Nope", "op": "Ping"})",
         at + "/component: expected a registered component type, got \"Nope\""},
        {R"({"object": "Probe", "component": "UiProbe", "op": "Pong"})",
         at + "/op: expected an operation of UiProbe, but it has no operation \"Pong\""},
        {R"({"object": "Probe", "component": "UiProbe", "op": "Level"})", at + ": expected an \"arg\": UiProbe.Level takes an int"},
        {R"({"object": "Probe", "component": "UiProbe", "op": "Level", "arg": "3"})",
         at + "/arg: expected an integer for UiProbe.Level, got a string (\"3\")"},
        {R"({"object": "Probe", "component": "UiProbe", "op": "Level", "arg": 1.5})",
         at + "/arg: expected an integer for UiProbe.Level, got a number (1.5)"},
        {R"({"object": "Probe", "component": "UiProbe", "op": "Flag", "arg": 1})",
         at + "/arg: expected a bool for UiProbe.Flag, got an integer (1)"},
        {R"({"object": "Probe", "component": "UiProbe", "op": "Ping", "arg": 1})",
         at + "/arg: expected no \"arg\": UiProbe.Ping takes no argument"},
        {R"({"object": "Nobody", "component": "UiProbe", "op": "Ping"})",
         at + "/object: expected a reference to an object of this file, but \"Nobody\" is not one"},
        {R"({"object": "Canvas", "component": "UiProbe", "op": "Ping"})",
         at + "/component: expected a UiProbe component on \"Canvas\", it has none"},
        {R"({"component": "UiProbe", "op": "Ping"})", at + "/object: expected an object path, it is missing"},
        {R"({"objct": "Probe", "component": "UiProbe", "op": "Ping"})", at + "/objct: expected one of object, component, op, arg"},
        {R"("Probe.Ping")", at + ": expected a binding {\"object\", \"component\", \"op\", \"arg\"}, got a string"},
    };
    for (auto& c : cases) {
        std::string json = std::string(R"({"objects": [{"name": "Probe", "components": [{"type": "UiProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "B", "components": [{"type": "Button", "onClick": [)") + c.binding + "]}]}]}]}";
        try {
            game.loadText(json, "scenes/menu.json");
            // Reached only if the load did not throw, which means the bad binding was accepted.
            ADD_FAILURE() << "loaded " << c.binding;
        } catch (const kv::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  wanted: " << c.message;
        }
    }
    // In a template file, the error names that file.
    try {
        game.loadText(R"({"objects": [{"template": "templates/bad_button.json"}]})", "scenes/menu.json");
        ADD_FAILURE() << "loaded the bad template";
    } catch (const kv::DataError& e) {
        // The pointer starts at the template's own root, so it begins with /components and carries
        // no /objects index from the scene that uses it.
        EXPECT_NE(std::string(e.what()).find("templates/bad_button.json: /components/1/onClick/0/op: expected an operation "
                                             "of UiProbe, but it has no operation \"Pong\""),
                  std::string::npos)
            << e.what();
    }
    // None of the rejected scenes has a Play button, so finding one proves that the scene loaded
    // in SetUp is still there after all the failed loads.
    EXPECT_NE(game.find("Canvas/Play"), nullptr);  // the scene before stays
}

TEST_F(Buttons, ACloneCallsItsOwnCopyOfATargetInsideIt) {
    game.loadText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "template": "templates/probe_card.json"}]}]})");
    auto& copy = game.engine().instantiate(*game.find("Canvas/A"), &game.find("Canvas")->transform());
    // The new name gives the copy a path of its own, and the shift of 200 to the right keeps it
    // from lying on the original: x 560 hits B and x 360 hits A.
    copy.setName("B");
    copy.getComponent<kv::RectTransform>()->setAnchoredPosition({200, 0});
    tap(560, 640);
    tap(560, 640);
    tap(360, 640);
    // Two taps on B against one on A make a mix-up visible. If the copy still called the
    // original's probe, A would have 3 pings and B none.
    EXPECT_EQ(probe("Canvas/B").pings, 2);
    EXPECT_EQ(probe("Canvas/A").pings, 1);
}

TEST_F(Buttons, EscapeAndRClickTheMarkedButtons) {
    game.loadText(kKeys);
    // The reference stays usable through the loop because the scene is not loaded again.
    auto& level = probe().level;
    auto* pause = game.find("Canvas/Pause");
    // Resume is inactive at this point, and the lookup goes through the children of Canvas instead
    // of a path.
    auto* resume = &game.find("Canvas")->transform().find("Resume")->gameObject();
    auto* restart = game.find("Canvas/Restart");
    // The steps build on each other, so their order matters: each setup changes only what differs
    // from the state the previous step left. For example, the fourth step needs Resume still
    // active from the second.
    struct Step {
        const char* what;
        std::function<void()> setup;
        const char* key;
        int level;
    } steps[] = {
        {"Escape with the pause button active", [] {}, "Escape", 1},
        {"Escape with only the resume button active", [&] { pause->setActive(false); resume->setActive(true); }, "Escape", 2},
        {"a pause button that is not interactable is passed over",
         [&] { pause->setActive(true); pause->getComponent<kv::Button>()->setInteractable(false); }, "Escape", 2},
        {"Escape with both showing resumes", [&] { pause->getComponent<kv::Button>()->setInteractable(true); }, "Escape", 2},
        {"Escape with neither", [&] { pause->setActive(false); resume->setActive(false); }, "Escape", 0},
        {"R", [] {}, "R", 3},
        {"r", [] {}, "r", 3},
        {"R with the restart button inactive", [&] { restart->setActive(false); }, "R", 0},
        {"other keys click nothing", [&] { restart->setActive(true); pause->setActive(true);
                                           pause->getComponent<kv::Button>()->setInteractable(true); }, "Space", 0},
    };
    for (auto& s : steps) {
        // Two steps in a row can expect the same number, as with 2, so without the reset a key
        // that did nothing would pass on the old value.
        level = 0;
        s.setup();
        key(s.key);
        EXPECT_EQ(level, s.level) << s.what;
    }
}
