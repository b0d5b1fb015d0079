/*
 * Checks routines (coroutines run by the engine) and calls delayed by name, both owned by a Waiter
 * component. The Waiter journals a label with the current frame number, so an expected line such
 * as "s 3" says in which frame something woke. Frames are 0.1 s long, which lets each wait be
 * worked out by hand. The fixture registers the type and empties the shared Journal before it
 * creates the owner.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/Recorder.h"

using kvtest::Journal;
using Lines = std::vector<std::string>;

namespace {

// Its routines write "<label> <frame>" each time they wake.
class Waiter : public kv::Component {
public:
    int ops = 0;
    // Invoke finds its target by this name, so Tick must be listed here and the type registered.
    static void reflect(kv::TypeBuilder<Waiter>& t) { t.op("Tick", &Waiter::Tick); }
    void Tick() { Journal::get().add("tick " + std::to_string(engine().time().frameCount)); }

    kv::Routine scaled(double s, std::string label) {
        while (true) {
            co_await kv::waitSeconds(s);
            mark(label);
        }
    }
    kv::Routine real(double s, std::string label) {
        while (true) {
            co_await kv::waitRealSeconds(s);
            mark(label);
        }
    }
    kv::Routine frames(std::string label) {
        mark(label + " begins");
        while (true) {
            co_await kv::nextFrame();
            mark(label);
        }
    }
    kv::Routine inner() {
        mark("inner begins");
        co_await kv::nextFrame();
        mark("inner ends");
    }
    kv::Routine outer() {
        // The inner routine runs to its end before the next line; its waits hold up this one too.
        co_await inner();
        mark("outer resumes");
    }
    kv::Routine stopsItself() {
        mark("stopping");
        // Called from inside the running body, which carries on to its next wait and ends there,
        // so "never" is not written.
        stopAllRoutines();
        co_await kv::nextFrame();
        mark("never");
    }
    kv::Routine failing() {
        co_await kv::nextFrame();
        throw std::runtime_error("boom");
    }
    void mark(const std::string& label) { Journal::get().add(label + " " + std::to_string(engine().time().frameCount)); }
};

struct Routines : ::testing::Test {
    kv::Engine engine;
    Waiter* w = nullptr;
    kv::GameObject* obj = nullptr;
    void SetUp() override {
        kv::TypeRegistry::instance().add<Waiter>("Waiter");
        Journal::get().clear();
        obj = &engine.createObject("w");
        w = &obj->addComponent<Waiter>();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick(0.1);
    }
};

}  // namespace

TEST_F(Routines, BodyRunsAtOnceAndNextFrameWaitsOneFrame) {
    w->startRoutine(w->frames("f"));
    EXPECT_EQ(Journal::get().lines, (Lines{"f begins 0"}));
    run(3);
    // Started outside a frame, it first wakes in the frame after frame 0.
    EXPECT_EQ(Journal::get().lines, (Lines{"f begins 0", "f 1", "f 2"}));
}

TEST_F(Routines, ScaledWaitsStopAtTimeScaleZeroAndRealWaitsGoOn) {
    run(1);  // frame 0: game time 0.1
    w->startRoutine(w->scaled(0.3, "s"));
    w->startRoutine(w->real(0.3, "r"));
    run(4);
    // Started at game time 0.1, both are due at 0.4, which is frame 3.
    EXPECT_EQ(Journal::get().lines, (Lines{"s 3", "r 3"}));  // exactly three frame times later
    Journal::get().clear();
    engine.setTimeScale(0);
    run(6);
    // Real time goes on from the wake at 0.4: due at 0.7 and 1.0, frames 6 and 9.
    EXPECT_EQ(Journal::get().lines, (Lines{"r 6", "r 9"}));
    engine.setTimeScale(1);
    Journal::get().clear();
    run(3);
    // Game time stood at 0.5 after frame 4, and the scaled wait is due at 0.7: frame 11 brings
    // 0.6, frame 12 brings 0.7.
    EXPECT_EQ(Journal::get().lines, (Lines{"s 12", "r 12"}));  // game time resumed where it stood
}

TEST_F(Routines, StopByHandleByNameAndAll) {
    auto a = w->startRoutine(w->frames("a"), "a");
    w->startRoutine(w->frames("b"), "b");
    w->startRoutine(w->frames("c"), "c");
    run(1);
    // Stopped after frame 0, before its first wake, so "a" has just its opening line.
    w->stopRoutine(a);
    EXPECT_FALSE(a.running());
    run(1);
    w->stopRoutine("b");
    run(1);
    w->stopAllRoutines();
    run(2);
    EXPECT_EQ(Journal::get().with("a "), (Lines{"a begins 0"}));
    EXPECT_EQ(Journal::get().with("b "), (Lines{"b begins 0", "b 1"}));
    EXPECT_EQ(Journal::get().with("c "), (Lines{"c begins 0", "c 1", "c 2"}));
}

TEST_F(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
    w->startRoutine(w->stopsItself());
    run(3);
    EXPECT_EQ(Journal::get().lines, (Lines{"stopping 0"}));
}

TEST_F(Routines, AwaitingARoutineRunsItToItsEndFirst) {
    w->startRoutine(w->outer());
    run(2);
    // The outer routine resumes in the very frame the inner one ends, with no frame lost between.
    EXPECT_EQ(Journal::get().lines, (Lines{"inner begins 0", "inner ends 1", "outer resumes 1"}));
}

TEST_F(Routines, DeactivationStopsRoutinesButNotInvokes) {
    w->startRoutine(w->frames("f"));
    w->invokeRepeating("Tick", 0.15, 0.2);
    run(1);
    obj->setActive(false);
    run(4);
    // Reactivation does not bring the stopped routine back.
    obj->setActive(true);
    run(1);
    EXPECT_EQ(Journal::get().with("f "), (Lines{"f begins 0"}));
    // Due at 0.15, 0.35 and 0.55, the calls fall in frames 1, 3 and 5, where time first reaches
    // 0.2, 0.4 and 0.6. The object is inactive during frames 1 to 4.
    EXPECT_EQ(Journal::get().with("tick"), (Lines{"tick 1", "tick 3", "tick 5"}));
}

TEST_F(Routines, InvokeRepeatingFiresOnScheduleUntilCancelled) {
    w->invoke("Tick", 0.25);
    w->invokeRepeating("Tick", 0.1, 0.3);
    EXPECT_TRUE(w->isInvoking("Tick"));
    run(8);
    // One cancel clears what is pending under the name.
    w->cancelInvoke("Tick");
    EXPECT_FALSE(w->isInvoking("Tick"));
    run(5);
    // Game time is 0.1 × (frame + 1). Repeating at 0.1, 0.4, 0.7 on a fixed schedule: frames 1 (the
    // first after the start), 3, 6; the single one at 0.25: frame 2.
    EXPECT_EQ(Journal::get().with("tick"), (Lines{"tick 1", "tick 2", "tick 3", "tick 6"}));
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutinesAndDelayedDestroyCountsScaledTime) {
    kv::Ref<kv::GameObject> handle(*obj);
    w->startRoutine(w->frames("f"));
    engine.destroy(*obj, 0.35f);
    // Frames 0 to 2 bring game time to 0.3, short of 0.35; frame 3 reaches 0.4 and destroys the
    // object.
    run(3);
    EXPECT_TRUE(handle);
    run(1);
    EXPECT_FALSE(handle);
    run(2);
    // "f 3" is present because the routine wakes before the destruction at the end of that frame.
    EXPECT_EQ(Journal::get().with("f "), (Lines{"f begins 0", "f 1", "f 2", "f 3"}));
    // No routine of the dead owner may stay behind in the scheduler.
    EXPECT_EQ(engine.scheduler().count(), 0u);
}

TEST_F(Routines, AThrowInsideARoutineIsLoggedWithItsOwner) {
    kv::LogCapture log;
    kv::Log::setStderr(false);
    w->startRoutine(w->failing(), "failing");
    // The wait passes in frame 1, so the throw needs the second frame.
    run(2);
    kv::Log::setStderr(true);
    EXPECT_TRUE(log.contains("core: routine failing of 'w' Waiter failed: boom"));
}
