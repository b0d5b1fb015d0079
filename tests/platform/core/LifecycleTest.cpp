/*
 * Checks when an engine calls a component's callbacks, how object lookups and clones behave, and
 * how operations are called by name. Recorder components write lines such as "a.Awake" into one
 * shared Journal, and the tests compare those lines with an exact list. The usual path is to build
 * an object dormant, wake it for its creation callbacks, then tick the engine for the per-frame
 * ones. The Journal outlives a single test, so the fixture clears it first, and tests clear it
 * again between phases to see just the lines of the next one.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/Recorder.h"

using kvtest::Journal;
using kvtest::Recorder;
using Lines = std::vector<std::string>;

namespace {

struct Lifecycle : ::testing::Test {
    kv::Engine engine;
    void SetUp() override {
        kvtest::registerTestTypes();
        Journal::get().clear();
    }
    // The object is built dormant so that its active flag and Recorder are in place before any
    // callback can run. Nothing is journaled until the caller wakes the object or an ancestor of
    // it.
    kv::GameObject& make(const std::string& name, bool active = true) {
        auto& o = engine.createDormant(name, false);
        o.setActive(active);
        o.addComponent<Recorder>();
        return o;
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60);
    }
};

// Spawns a copy of `original` from its update, once.
class Spawner : public kv::Component {
public:
    kv::Ref<kv::GameObject> original;
    bool done = false;
    void update() override {
        if (done) return;
        // Set before the clone is made, so even a throw from instantiate would not repeat the
        // spawn on the next update.
        done = true;
        Journal::get().add("spawn");
        engine().instantiate(*original);
    }
};

class Thrower : public kv::Component {
public:
    // Left empty on purpose: using it in update throws MissingReference, which the log test below
    // expects.
    kv::Ref<kv::GameObject> nothing;
    void update() override { nothing->setActive(false); }
};

}  // namespace

TEST_F(Lifecycle, SceneObjectsGetCreationThenFirstFrameThenPerFrameCallbacks) {
    auto& a = make("a");
    auto& b = make("b");
    engine.wake(a);
    engine.wake(b);
    // Waking finishes one object, Awake then OnEnable, before the next is woken. Start waits for
    // the first tick.
    EXPECT_EQ(Journal::get().lines, (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    Journal::get().clear();
    tick();
    // A frame goes phase by phase instead: both Starts, then both Updates, then both OnGUIs, in
    // the order of waking.
    EXPECT_EQ(Journal::get().lines, (Lines{"a.Start", "b.Start", "a.Update", "b.Update", "a.OnGUI", "b.OnGUI"}));
}

TEST_F(Lifecycle, CloneMadeDuringAFrameStartsOnTheNextFrame) {
    // The template is never woken, so the "orig." lines below come from its clone, which keeps the
    // name.
    auto& original = engine.createDormant("orig", true);
    original.addComponent<Recorder>();
    auto& s = engine.createObject("spawner");
    s.addComponent<Spawner>().original = original;
    tick();
    // The clone is created and enabled at once, but neither started nor called per frame in its first frame.
    EXPECT_EQ(Journal::get().lines, (Lines{"spawn", "orig.Awake", "orig.OnEnable"}));
    Journal::get().clear();
    tick();
    EXPECT_EQ(Journal::get().lines, (Lines{"orig.Start", "orig.Update", "orig.OnGUI"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedAtItsFirstActivation) {
    auto& a = make("a", false);
    // Waking an inactive object calls nothing; its Awake is put off until setActive(true).
    engine.wake(a);
    tick();
    EXPECT_TRUE(Journal::get().lines.empty());
    a.setActive(true);
    EXPECT_EQ(Journal::get().lines, (Lines{"a.Awake", "a.OnEnable"}));
    Journal::get().clear();
    // A second activation brings OnEnable without another Awake.
    a.setActive(false);
    a.setActive(true);
    EXPECT_EQ(Journal::get().lines, (Lines{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingAParentReachesChildrenButKeepsTheirOwnFlag) {
    auto& parent = make("p");
    auto& child = make("c");
    // Parented before the wake, so waking the parent alone reaches the child too; its later
    // OnDisable depends on that.
    child.transform().setParent(&parent.transform());
    engine.wake(parent);
    Journal::get().clear();
    parent.setActive(false);
    EXPECT_EQ(Journal::get().lines, (Lines{"p.OnDisable", "c.OnDisable"}));
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    Journal::get().clear();
    // The child is already inactive through its parent, so clearing its own flag adds no line, and
    // the parent's return then leaves it off.
    child.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(Journal::get().lines, (Lines{"p.OnEnable"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    auto& a = make("a");
    a.getComponent<Recorder>()->fixed = true;
    engine.wake(a);
    // Runs some frames from an empty journal and returns how many fixed steps they made.
    auto steps = [&](int frames, double dt) {
        Journal::get().clear();
        for (int i = 0; i < frames; ++i) engine.tick(dt);
        return Journal::get().with("a.FixedUpdate").size();
    };
    // A fixed step is 0.02 s: ten frames of 0.02 make 10 steps, one frame of 0.1 makes 5, and the
    // capped long frame 0.333 / 0.02 = 16.67, so 16 whole ones.
    EXPECT_EQ(steps(10, 0.02), 10u);
    EXPECT_EQ(steps(1, 0.1), 5u);
    EXPECT_EQ(steps(1, 2.0), 16u);  // a long frame is capped at a third of a second
    engine.setTimeScale(0);
    EXPECT_EQ(steps(10, 0.02), 0u);
    // Scale zero halts fixed steps but not Update. The lambda cleared the journal, so these ten
    // come from the last call alone.
    EXPECT_EQ(Journal::get().with("a.Update").size(), 10u);
}

TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrameAndEmptiesHandles) {
    auto& a = make("a");
    engine.wake(a);
    tick();
    kv::Ref<kv::GameObject> handle(a);
    kv::Ref<Recorder> comp(a.getComponent<Recorder>());
    Journal::get().clear();
    engine.destroy(a);
    EXPECT_TRUE(handle);  // still there until the end of the frame
    tick();
    // The object is still updated in its last frame but is gone before the GUI phase, hence no
    // OnGUI line.
    EXPECT_EQ(Journal::get().lines, (Lines{"a.Update", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(handle);
    // A handle to a component empties together with the object that owns it.
    EXPECT_FALSE(comp);
    EXPECT_THROW(comp->Ping(), kv::MissingReference);
}

TEST_F(Lifecycle, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    kv::LogCapture log;
    // Keeps the expected errors out of the test output. The switch is global, so it must be turned
    // on again below.
    kv::Log::setStderr(false);
    auto& t = engine.createObject("thrower");
    t.addComponent<Thrower>();
    auto& a = make("after");
    engine.wake(a);
    // Supplies the type name that the logged message must carry; it has to be registered before
    // the ticks that throw.
    kv::TypeRegistry::instance().add<Thrower>("Thrower");
    tick(2);
    kv::Log::setStderr(true);
    // Two ticks give two messages: a component that threw is neither disabled nor skipped in the
    // next frame.
    EXPECT_EQ(log.count("core: Update of 'thrower' Thrower threw: missing reference to kv::GameObject"), 2);
    EXPECT_EQ(Journal::get().with("after.Update").size(), 2u);
}

TEST_F(Lifecycle, LookupsSkipInactiveObjectsAndFollowCreationOrder) {
    auto& a = make("x");
    a.setTag("Obstacle");
    auto& b = make("y");
    b.setTag("Obstacle");
    auto& child = make("kid");
    child.transform().setParent(&b.transform());
    for (auto* o : {&a, &b, &child}) engine.wake(*o);
    EXPECT_EQ(engine.findWithTag("Obstacle"), &a);
    EXPECT_EQ(engine.find("y/kid"), &child);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), a.getComponent<Recorder>());
    a.setActive(false);
    EXPECT_EQ(engine.findWithTag("Obstacle"), &b);
    EXPECT_EQ(engine.findGameObjectsWithTag("Obstacle").size(), 1u);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), b.getComponent<Recorder>());
    // This hides the kid as well, although the kid's own flag stays set, so no Recorder is left to
    // find.
    b.setActive(false);
    EXPECT_EQ(engine.find("kid"), nullptr);
    EXPECT_EQ(engine.findObjectsOfType<Recorder>().size(), 0u);
}

TEST_F(Lifecycle, CloneRemapsHandlesInsideTheTreeOnly) {
    auto& outside = engine.createObject("outside");
    auto& root = engine.createDormant("root", true);
    auto& kid = engine.createDormant("kid", true);
    kid.transform().setParent(&root.transform());
    auto& rr = root.addComponent<Recorder>();
    auto& kr = kid.addComponent<Recorder>();
    // The handles cover four cases: parent to child, child back to parent, the root itself, and an
    // object outside the tree. The first three must point into the copy, the last must stay as it
    // is.
    rr.other = kid;
    rr.peer = kr;
    rr.list = {kv::Ref<kv::GameObject>(root), kv::Ref<kv::GameObject>(outside)};
    rr.number = 7;
    kr.peer = rr;
    auto& copy = engine.instantiate(root, kv::Vec3{1, 2, 0});
    auto* cr = copy.getComponent<Recorder>();
    auto* ck = copy.transform().child(0)->gameObject().getComponent<Recorder>();
    EXPECT_EQ(cr->other.get(), &ck->gameObject());
    EXPECT_EQ(cr->peer.get(), ck);
    EXPECT_EQ(ck->peer.get(), cr);
    EXPECT_EQ(cr->list[0].get(), &copy);
    EXPECT_EQ(cr->list[1].get(), &outside);
    EXPECT_EQ(cr->number, 7);
    EXPECT_EQ(copy.transform().position(), (kv::Vec3{1, 2, 0}));
    EXPECT_NE(engine.find("root"), nullptr);  // a template keeps its name; it is not in the scene
    EXPECT_EQ(engine.find("root"), &copy);
}

namespace {
class Ordered : public Recorder {
public:
    void start() override {
        // The base call comes first so that "Start" is noted before the routine begins.
        Recorder::start();
        startRoutine(tick());
    }
    kv::Routine tick() {
        while (true) {
            // Waiting before the first note means a routine begun in frame 0 writes its first line
            // in frame 1.
            co_await kv::nextFrame();
            note("Routine");
        }
    }
};
}  // namespace

TEST_F(Lifecycle, OneFrameRunsStartFixedUpdateRoutinesThenGui) {
    kv::TypeRegistry::instance().add<Ordered>("Ordered");
    auto& a = engine.createDormant("a", false);
    a.addComponent<Ordered>().fixed = true;
    engine.wake(a);
    // A tick of exactly one fixed step gives one FixedUpdate per frame.
    engine.tick(0.02);
    engine.tick(0.02);
    EXPECT_EQ(Journal::get().lines,
              (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.OnGUI",  // frame 0
                     "a.FixedUpdate", "a.Update", "a.Routine", "a.OnGUI"}));                    // frame 1
}

TEST(Reflection, OperationsAreCalledByNameWithTheirArgument) {
    kvtest::registerTestTypes();
    kv::Engine engine;
    auto& o = engine.createObject("r");
    auto& r = o.addComponent<Recorder>();
    const kv::TypeInfo& info = kv::TypeRegistry::instance().of<Recorder>();
    ASSERT_NE(info.op("SetNumber"), nullptr);
    EXPECT_EQ(info.op("SetNumber")->kind, kv::ArgKind::Int);
    info.op("SetNumber")->call(&r, kv::Arg{4});
    EXPECT_EQ(r.number, 4);
    // The text "4" is refused rather than parsed into the int that the operation takes.
    EXPECT_THROW(info.op("SetNumber")->call(&r, kv::Arg{std::string("4")}), kv::DataError);
    EXPECT_EQ(info.op("Nope"), nullptr);
    EXPECT_EQ(kv::argAs<float>(kv::Arg{3}, "op"), 3.0f);  // ints widen to floats
    EXPECT_THROW(kv::argAs<bool>(kv::Arg{1}, "op"), kv::DataError);
    auto fields = info.writeFields(&r);
    EXPECT_EQ(fields["number"], 4);
    // An empty handle is written as null.
    EXPECT_EQ(fields["other"], nullptr);
}
