/*
 * Drives animators through small scenes and compares their states, triggers, animated values,
 * event calls and log lines with numbers worked out by hand. Before each test the fixture
 * registers the helper components, loads the shared scene and runs one frame, so the animators
 * named there are already in their default states. A test then sets triggers or plays states,
 * advances time by fixed frames or by frames of a chosen length, and reads the results from the
 * components and the engine's trace. Some tests load their own scene to look at sharing, waking
 * order and load failures.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "AnimSupport.h"

using animtest::Counter;
using animtest::Paint;
using kv::Animator;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using Calls = std::vector<std::string>;

namespace {

struct Animators : ::testing::Test {
    // The types must be registered before the load, because the scene names TestPaint and
    // TestCounter. The stderr switch is static and outlives the test, so TearDown turns it back
    // on.
    void SetUp() override {
        animtest::registerTypes();
        kv::Log::setStderr(false);
        game.loadText(animtest::kScene);
        game.step();  // starts in every default state
    }
    void TearDown() override { kv::Log::setStderr(true); }
    // Dereferences the result at once, so the named object must exist and carry an Animator.
    Animator& anim(const std::string& object) { return *game.component<Animator>(object); }
    // Passes its own frame length to the engine, so one frame can be longer than a whole clip or
    // jump over several events, which game.step() at 60 frames a second cannot show.
    void tick(double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) game.engine().tick(seconds);
    }
    kvtest::Headless game;
};

constexpr double kFrame = 1.0 / 60;

}  // namespace

TEST_F(Animators, ATriggerIsUsedByItsTransitionOnceAndThenClears) {
    Animator& a = anim("Beacon");
    EXPECT_EQ(a.currentState(), "Idle");
    a.setTrigger("Flash");
    EXPECT_TRUE(a.isTriggerSet("Flash"));
    game.step();
    EXPECT_EQ(a.currentState(), "Flash");
    EXPECT_FALSE(a.isTriggerSet("Flash"));
    // The frame that takes the transition also runs the new state for its whole length: 1/60 s of
    // a 0.5 s fade leaves alpha at 1 - 0.0333 = 0.9667.
    EXPECT_THAT(game.component<Paint>("Beacon")->tint.a, FloatNear(1 - kFrame / 0.5, 1e-5));
    game.step(40);  // the 0.5 s flash ends and hands back to Idle
    EXPECT_EQ(a.currentState(), "Idle");
    game.step(120);
    EXPECT_EQ(a.currentState(), "Idle");  // nothing re-used the trigger

    // Clear-then-set, as the screen controller does, still flashes; clear alone does not.
    a.resetTrigger("Flash");
    a.setTrigger("Flash");
    game.step();
    EXPECT_EQ(a.currentState(), "Flash");
    game.step(40);
    a.setTrigger("Flash");
    a.resetTrigger("Flash");
    game.step();
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(Animators, ATriggerSetWithNoTransitionWaitingStaysSetUntilOneUsesIt) {
    Animator& a = anim("Beacon");
    a.setTrigger("Flash");
    game.step();
    a.setTrigger("Flash");  // Flash has no transition on it
    // The flash has now run 21 frames, 0.35 s of its 0.5 s, so the second trigger is still
    // waiting.
    game.step(20);
    EXPECT_EQ(a.currentState(), "Flash");
    EXPECT_TRUE(a.isTriggerSet("Flash"));
    // At 41 frames the first flash, 30 frames long, is over and the waiting trigger has started a
    // second one, about 11 frames old. Without the waiting trigger the state here would be Idle.
    game.step(20);  // back in Idle, which takes it at once
    EXPECT_EQ(a.currentState(), "Flash");
    EXPECT_FALSE(a.isTriggerSet("Flash"));
    game.step(40);
    EXPECT_EQ(a.currentState(), "Idle");

    // "Back" waits in Idle; the any-state "Leave" brings us to Gone, which shows for a frame before
    // "Back" takes us on.
    a.setTrigger("Back");
    game.step(10);
    EXPECT_TRUE(a.isTriggerSet("Back"));
    a.setTrigger("Leave");
    game.step();
    EXPECT_EQ(a.currentState(), "Gone");
    EXPECT_FALSE(a.isTriggerSet("Leave"));
    EXPECT_TRUE(a.isTriggerSet("Back"));
    game.step();
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FALSE(a.isTriggerSet("Back"));
}

TEST_F(Animators, AnExitTimeReachedInsideAFrameCarriesTheRestIntoTheNextState) {
    Animator& a = anim("Beacon");
    a.setTrigger("Flash");
    tick(0.3);
    EXPECT_EQ(a.currentState(), "Flash");
    // 0.3 s of the 0.5 s clip is 0.6. The next tick overshoots the end by 0.1 s, and that rest
    // must show up as time in Idle instead of being dropped.
    EXPECT_THAT(a.normalizedTime(), FloatNear(0.6f, 1e-5));
    tick(0.3);  // 0.2 s finish the flash, 0.1 s run in Idle
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_THAT(a.normalizedTime(), FloatNear(0.1f, 1e-5));
}

TEST_F(Animators, EnablingAgainStartsOverInTheDefaultStateWithTriggersClear) {
    Animator& a = anim("Beacon");
    a.setTrigger("Leave");
    game.step();
    a.setTrigger("Flash");
    // Flash is set but no frame runs before the object goes inactive, so the trigger is still
    // waiting when the animator is enabled again. The checks after setActive(true) run without a
    // step: the reset happens in the enabling itself.
    game.find("Beacon")->setActive(false);
    game.step(5);
    EXPECT_EQ(a.currentState(), "Gone");  // an inactive animator does not run
    a.gameObject().setActive(true);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FALSE(a.isTriggerSet("Flash"));
}

TEST_F(Animators, PlayAtANormalizedTimeShowsThatFrameAtOnce) {
    struct Case {
        const char* state;
        float normalized;
        kv::Vec3 position;
        float scaleX, rotation, alpha;
        kv::Color icon;
        float fill;
        bool glow;
    };
    // Halfway from white to this red, green is 0.5 and alpha is (1 + 128/255) / 2, about 0.751, as
    // the second row expects.
    const kv::Color red{1, 0, 0, 128 / 255.0f};
    // The rows begin at the clip's end and go back, so each play has to overwrite what the row
    // before left, including switching Glow on again. At 0.5 the scale is 2, outside its end
    // values 1 and 0.5, so a straight blend between the ends (0.75) would fail.
    const Case cases[] = {
        {"Fade", 1, {3, 4, 5}, 0.5f, 90, 0.25f, red, 1, false},  // the clip's last frame
        {"Fade", 0.5f, {1.5f, 2, 2.5f}, 2, 45, 0.625f, {1, 0.5f, 0.5f, (1 + 128 / 255.0f) / 2}, 0.5f, true},
        {"Fade", 0, {0, 0, 0}, 1, 0, 1, {1, 1, 1, 1}, 0, true},
        {"Fade", 3, {3, 4, 5}, 0.5f, 90, 0.25f, red, 1, false},  // past the end of a clip that does not loop
    };
    Animator& a = anim("Lamp");
    auto& lamp = *game.find("Lamp");
    kv::Ref<kv::GameObject> glow(&lamp.transform().find("Icon/Glow")->gameObject());
    auto* icon = lamp.transform().find("Icon")->gameObject().getComponent<Paint>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalized);
        a.play(c.state, c.normalized);
        EXPECT_EQ(a.currentState(), c.state);
        auto p = lamp.transform().localPosition();
        EXPECT_THAT(p.x, FloatNear(c.position.x, 1e-5));
        EXPECT_THAT(p.y, FloatNear(c.position.y, 1e-5));
        EXPECT_THAT(p.z, FloatNear(c.position.z, 1e-5));
        EXPECT_THAT(lamp.transform().localScale().x, FloatNear(c.scaleX, 1e-5));
        EXPECT_THAT(lamp.transform().localEulerAngles().z, FloatNear(c.rotation, 1e-4));
        EXPECT_THAT(lamp.getComponent<Paint>()->tint.a, FloatNear(c.alpha, 1e-5));
        // Green and alpha are enough here: red is 1 in each row, and blue equals green.
        EXPECT_THAT(icon->tint.g, FloatNear(c.icon.g, 1e-5));
        EXPECT_THAT(icon->tint.a, FloatNear(c.icon.a, 1e-5));
        EXPECT_THAT(icon->fill, FloatNear(c.fill, 1e-5));
        EXPECT_EQ(glow->activeSelf(), c.glow);
    }
    a.play("Fade", 1);
    game.step(30);  // holds the last frame
    EXPECT_THAT(lamp.transform().localScale().x, FloatNear(0.5f, 1e-5));
    EXPECT_FALSE(glow->activeSelf());

    // A looping clip at 1 shows its last frame too, not its first.
    a.play("Spin", 1);
    EXPECT_THAT(lamp.transform().localEulerAngles().z, FloatNear(360, 1e-3));
    // Beyond 1 a looping clip wraps: 1.25 is a quarter into the next pass, 90 degrees of the 360
    // degree turn. Exactly 1 is not wrapped, or the line above would read 0.
    a.play("Spin", 1.25f);
    EXPECT_THAT(lamp.transform().localEulerAngles().z, FloatNear(90, 1e-3));
}

TEST_F(Animators, PlayingTheCurrentStateAgainDoesNotRestartItButATimeDoes) {
    Animator& a = anim("Lamp");
    a.play("Fade");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    game.step(60);
    float at = a.normalizedTime();
    // 60 frames are one second, so Fade lasts 2 s.
    EXPECT_THAT(at, FloatNear(0.5f, 1e-4));
    a.play("Fade");
    EXPECT_FLOAT_EQ(a.normalizedTime(), at);
    game.step();
    EXPECT_GT(a.normalizedTime(), at);
    a.play("Fade", 0);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    // Scenes and bindings reach the same through reflection.
    const auto& info = kv::TypeRegistry::instance().of<Animator>();
    info.op("Play")->call(&a, std::string("Spin"));
    EXPECT_EQ(a.currentState(), "Spin");
    info.op("SetTrigger")->call(&anim("Beacon"), std::string("Leave"));
    EXPECT_TRUE(anim("Beacon").isTriggerSet("Leave"));
}

TEST_F(Animators, EachEventCallsItsOperationOncePerPassOfTheClip) {
    struct Case {
        const char* state;
        double frame;
        int frames;
        Calls calls;
    };
    const Calls once{"Hit", "Add 3", "Say end"};
    // 150 frames of 1/60 s make 2.5 s and 9 frames of 0.3 s make 2.7 s; both cover two full passes
    // and the first two events of a third, so the two Loop rows share this list.
    const Calls looped{"Hit", "Add 3", "Say end", "Hit", "Add 3", "Say end", "Hit", "Add 3"};
    const Case cases[] = {
        {"Once", kFrame, 120, once},  // time runs on past the end: nothing fires twice
        {"Once", 0.3, 5, once},       // frames that jump over 0.5 and 1
        {"Loop", kFrame, 150, looped},
        {"Loop", 0.3, 9, looped},
        {"Quick", 0.3, 2, Calls(6, "Hit")},  // three passes of 0.1 s in every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " every " + std::to_string(c.frame));
        auto* counter = game.component<Counter>("Clock");
        // Playing the current state again does not restart it, so the second Once row would carry
        // on in the finished clip without this detour. The list is cleared after leaving the old
        // state and before entering the new one.
        anim("Clock").play("Still");
        counter->calls.clear();
        anim("Clock").play(c.state);
        tick(c.frame, c.frames);
        EXPECT_EQ(counter->calls, c.calls);
    }
}

TEST_F(Animators, EventsReachTheFirstComponentWithTheOperationAndAreTraced) {
    auto* counter = game.component<Counter>("Clock");
    anim("Clock").play("Relay");
    // TestCounter comes first on Clock but registers no Play operation, so that event goes on to
    // the Animator, which then switches its own state to Once.
    game.step(7);  // past 0.1 s: Rate on the counter, Play on the animator itself
    EXPECT_EQ(anim("Clock").currentState(), "Once");
    game.step();
    EXPECT_THAT(counter->calls, ElementsAre("Rate 2.000000", "Hit"));
    auto traced = game.engine().trace().eventsOf("call");
    // Rate, Play and the Hit of the following frame. The assert stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0]["object"], "Clock");
    EXPECT_EQ(traced[0]["component"], "TestCounter");
    EXPECT_EQ(traced[0]["op"], "Rate");
    EXPECT_EQ(traced[1]["component"], "Animator");
}

TEST_F(Animators, MissingNamesAndTargetsAreLoggedNotThrown) {
    kv::LogCapture log;
    Animator& a = anim("Beacon");
    a.play("Nowhere");
    a.setTrigger("Nothing");
    a.resetTrigger("Nothing");
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(log.count("anim: 'Beacon' (anim/flash.json) has no state \"Nowhere\""), 1);
    // Setting and resetting an unknown trigger each log the line, hence two.
    EXPECT_EQ(log.count("anim: 'Beacon' (anim/flash.json) has no trigger \"Nothing\""), 2);

    // Things that are missing every frame are logged once.
    log.clear();
    anim("Lamp").play("Lost");
    anim("Clock").play("Broken");
    // 4 ticks of 0.3 s are 1.2 s, so a pass takes 0.2 s. The valid Hit fires in all six, while
    // each of the four problems is logged just once.
    tick(0.3, 4);  // six passes of the broken clip
    EXPECT_EQ(log.count("has no object \"Nope\""), 1);
    EXPECT_EQ(log.count("'Glow' has no component with a colour"), 1);
    EXPECT_EQ(log.count("has no component with the operation \"Missing\""), 1);
    EXPECT_EQ(log.count("gives \"three\", which TestCounter.Add does not take"), 1);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(game.component<Counter>("Clock")->calls, Calls(6, "Hit"));  // the rest still fire
}

TEST_F(Animators, TimeScaleZeroFreezesStatesValuesAndEvents) {
    anim("Lamp").play("Fade");
    anim("Clock").play("Loop");
    game.step(30);
    auto& lamp = game.find("Lamp")->transform();
    // Copies, since the transform and the counter go on changing if time is not frozen.
    kv::Vec3 position = lamp.localPosition();
    float time = anim("Lamp").normalizedTime();
    auto* counter = game.component<Counter>("Clock");
    auto calls = counter->calls;

    game.engine().setTimeScale(0);
    anim("Beacon").setTrigger("Flash");
    game.step(120);
    EXPECT_EQ(lamp.localPosition(), position);
    EXPECT_FLOAT_EQ(anim("Lamp").normalizedTime(), time);
    EXPECT_EQ(counter->calls, calls);
    EXPECT_EQ(anim("Beacon").currentState(), "Idle");
    EXPECT_TRUE(anim("Beacon").isTriggerSet("Flash"));

    game.engine().setTimeScale(0.5f);
    game.step();
    EXPECT_EQ(anim("Beacon").currentState(), "Flash");
    // Half speed moves the clip by half a frame, and dividing by its 2 s length gives 1/240, about
    // 0.0042.
    EXPECT_THAT(anim("Lamp").normalizedTime(), FloatNear(time + 0.5f * kFrame / 2, 1e-5));
}

TEST_F(Animators, AControllerIsLoadedOncePerPathAndClonesRunOnTheirOwn) {
    const char* scene = R"({"objects": [
      {"name": "A", "components": [{"type": "Animator", "controller": "anim/flash.json"}]},
      {"name": "B", "components": [{"type": "Animator", "controller": "anim/flash.json"}]}]})";
    game.loadText(scene);
    auto& a = anim("A");
    EXPECT_EQ(a.controller().data.get(), anim("B").controller().data.get());
    game.step();
    // Moves A away from its default state first, so a clone that took over the current state would
    // show Gone instead of Idle.
    a.setTrigger("Leave");
    game.step();
    auto& copy = game.engine().instantiate(a.gameObject());
    auto* c = copy.getComponent<Animator>();
    EXPECT_EQ(c->currentState(), "Idle");
    EXPECT_EQ(c->controller().data.get(), a.controller().data.get());
    EXPECT_EQ(a.currentState(), "Gone");
}

TEST_F(Animators, AnAnimatorCalledBeforeItWakesIsSafeAndStartsInItsDefaultState) {
    // P is listed before B, so its awake() plays Flash and sets Leave while B's animator has not
    // woken. No frame is stepped before the checks: waking alone must discard both.
    game.loadText(R"({"objects": [
      {"name": "P", "components": [{"type": "TestPoker", "target": "B:Animator"}]},
      {"name": "B", "components": [{"type": "Animator", "controller": "anim/flash.json"}]}]})");
    EXPECT_EQ(anim("B").currentState(), "Idle");  // waking starts it over
    EXPECT_FALSE(anim("B").isTriggerSet("Leave"));
}

TEST_F(Animators, AControllerThatCannotBeLoadedFailsTheSceneNamingThePlace) {
    const char* scene = R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "anim/none.json"}]}]})";
    // Caught by hand because the message matters: it has to give the scene name passed to
    // loadText, the path to the field inside the JSON, and the missing file.
    try {
        game.loadText(scene, "menu");
        FAIL() << "loaded";
    } catch (const kv::DataError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("menu: /objects/0/components/0/controller"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"anim/none.json\" not found"));
    }
    const char* outside = R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "../anim/flash.json"}]}]})";
    EXPECT_THROW(game.loadText(outside), kv::DataError);
    // Lamp comes from the scene loaded in SetUp, so neither failed load may have replaced it.
    EXPECT_NE(game.find("Lamp"), nullptr);  // the scene stays
}
