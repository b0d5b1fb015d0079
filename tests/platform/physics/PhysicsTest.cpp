/*
 * Checks 2D physics through a headless game. The helpers build scenes as JSON, load() turns them
 * to text and replaces the scene that was there, and the tests then step frames and compare
 * positions, velocities, body counts and reported contacts. Probe components write the contacts
 * into the shared Journal and can misbehave on request from inside a callback. The fixture runs at
 * 50 frames a second, so a frame is exactly one fixed step of 0.02 s; tests that need another
 * ratio make their own game. Gravity is set before loading and holds across it.
 */
#include <gmock/gmock.h>

#include <set>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "support/Headless.h"
#include "support/Recorder.h"

using kv::Json;
using kv::Vec2;
using kvtest::Journal;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Notes "<object>.Collision <other>" and "<object>.Trigger <other>", then does what `act` says.
class Probe : public kv::Component {
public:
    std::string act;     // "", "throw", "unload", "hideSelf"
    bool steps = false;  // also note FixedUpdate and Update
    // NAN equals nothing, so a comparison fails if no contact ever set it.
    float xAtContact = NAN;

    // Lets a scene's JSON set these two fields by name; xAtContact stays out because it is a
    // result.
    static void reflect(kv::TypeBuilder<Probe>& t) { t.field("act", &Probe::act).field("steps", &Probe::steps); }
    void fixedUpdate() override {
        if (steps) note("FixedUpdate");
    }
    void update() override {
        if (steps) note("Update");
    }
    void onCollisionEnter(kv::GameObject& other) override {
        note("Collision " + other.name());
        react();
    }
    void onTriggerEnter(kv::GameObject& other) override {
        note("Trigger " + other.name());
        react();
    }
    void react() {
        // Recorded before acting, since the actions below may throw, hide the object or destroy
        // this component.
        xAtContact = transform().position().x;
        if (act == "throw") throw std::runtime_error("boom");
        if (act == "hideSelf") gameObject().setActive(false);
        if (act == "unload") engine().unloadScene();  // destroys this component: nothing may follow
    }
    void note(const std::string& s) { Journal::get().add(gameObject().name() + "." + s); }
};

Json object(const std::string& name, Vec2 at, std::vector<Json> components, std::vector<Json> children = {}) {
    // The position is relative to the parent when the object is used as a child.
    Json o{{"name", name}, {"position", {at.x, at.y}}, {"components", components}};
    if (!children.empty()) o["children"] = children;
    return o;
}
Json with(const char* type, Json fields) {
    // Written last, so it replaces any "type" already among the fields.
    fields["type"] = type;
    return fields;
}
Json body(Json fields = Json::object()) { return with("Rigidbody2D", std::move(fields)); }
Json box(Vec2 size, Json fields = Json::object()) {
    fields["size"] = {size.x, size.y};
    return with("BoxCollider2D", std::move(fields));
}
Json probe(Json fields = Json::object()) { return with("Probe", std::move(fields)); }

void load(kvtest::Headless& game, std::vector<Json> objects) {
    // The scene text names "Probe", so the type must be known before the text is loaded.
    kv::TypeRegistry::instance().add<Probe>("Probe");
    game.loadText(Json{{"objects", objects}}.dump());
}

// Journal lines about contacts.
std::vector<std::string> contacts() {
    std::vector<std::string> out;
    for (auto& l : Journal::get().lines)
        if (l.find(".Collision ") != std::string::npos || l.find(".Trigger ") != std::string::npos) out.push_back(l);
    return out;
}

struct Physics2D : ::testing::Test {
    // A frame rate equal to the step rate lets step(n) be read as n physics steps.
    kvtest::Headless game{kvtest::testData(), 50};  // one fixed step of 0.02 s per frame

    void SetUp() override { Journal::get().clear(); }
    kv::Physics& physics() { return kv::Physics::of(game.engine()); }
    // Dereferences without a check: the named object must exist and have a body.
    kv::Rigidbody2D& rb(const std::string& name) { return *game.component<kv::Rigidbody2D>(name); }
    kv::Transform& at(const std::string& name) { return game.find(name)->transform(); }
    Vec2 pos(const std::string& name) { return {at(name).position().x, at(name).position().y}; }
};

}  // namespace

TEST_F(Physics2D, FallingBoxStopsOnAWallAndReportsOneCollisionAfterTheStep) {
    // Gravity along x pulls the box sideways onto the wall.
    physics().setGravity({-55, 0});
    load(game, {object("Box", {3, 0}, {body(), box({0.5, 0.5}), probe({{"steps", true}})}),
                object("Wall", {0, 0}, {box({0.2, 10}), probe({{"steps", true}})})});
    std::vector<std::string> frame;
    // The journal is emptied before each frame, so what is kept are the lines of the first frame
    // with a contact. The limit of 60 ends the loop if none comes.
    for (int f = 0; f < 60 && contacts().empty(); ++f) {
        Journal::get().clear();
        game.step();
        frame = Journal::get().lines;
    }
    // Contacts come after the physics step of the fixed step, before the per-frame callbacks.
    ASSERT_EQ(frame.size(), 6u);
    EXPECT_THAT(std::vector(frame.begin(), frame.begin() + 2), ElementsAre("Box.FixedUpdate", "Wall.FixedUpdate"));
    // Which of the two objects hears first is left open.
    EXPECT_THAT(std::vector(frame.begin() + 2, frame.begin() + 4),
                UnorderedElementsAre("Box.Collision Wall", "Wall.Collision Box"));
    EXPECT_THAT(std::vector(frame.begin() + 4, frame.end()), ElementsAre("Box.Update", "Wall.Update"));
    // Two callbacks, but a single traced event for the pair.
    ASSERT_EQ(game.engine().trace().eventsOf("contact").size(), 1u);
    EXPECT_EQ(game.engine().trace().eventsOf("contact")[0]["kind"], "collision");
    // The callback already sees where the step left the body.
    EXPECT_EQ(game.component<Probe>("Box")->xAtContact, pos("Box").x);

    Journal::get().clear();
    game.step(100);
    EXPECT_THAT(contacts(), IsEmpty());  // resting on the wall is no new contact
    // Half the wall plus half the box: 0.1 + 0.25.
    EXPECT_NEAR(pos("Box").x, 0.35f, 0.03f);
    EXPECT_NEAR(pos("Box").y, 0, 1e-4f);
    EXPECT_NEAR(rb("Box").velocity().x, 0, 1e-3f);
}

TEST_F(Physics2D, TriggerReportsTheOtherObjectAndPushesNothing) {
    physics().setGravity({0, -10});
    load(game, {object("Body", {0, 0}, {body(), box({0.5, 0.5}), probe()}),
                object("Twin", {10, 0}, {body(), box({0.5, 0.5})}),
                object("Zone", {0, -2}, {box({4, 1}, {{"isTrigger", true}}), probe()})});
    game.find("Zone")->setTag("Water");
    game.step(60);
    EXPECT_THAT(contacts(), UnorderedElementsAre("Body.Trigger Zone", "Zone.Trigger Body"));
    // Traced once a contact, with both objects.
    auto traced = game.engine().trace().eventsOf("contact");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["kind"], "trigger");
    // Either object may be traced as "object" and the other as "other", so the pair is compared as
    // a set.
    std::set<std::string> pair = {traced[0]["object"].get<std::string>() + "/" + traced[0]["objectTag"].get<std::string>(),
                                  traced[0]["other"].get<std::string>() + "/" + traced[0]["tag"].get<std::string>()};
    EXPECT_EQ(pair, (std::set<std::string>{"Body/Untagged", "Zone/Water"}));
    // In 1.2 s the body falls about 7 units, right through a zone whose lower edge is at -2.5.
    EXPECT_LT(pos("Body").y, -4);
    // Exact equality is meant: the trigger must not disturb the motion even by rounding.
    EXPECT_EQ(pos("Body").y, pos("Twin").y);  // fell exactly as the twin that met nothing
    EXPECT_EQ(rb("Body").velocity(), rb("Twin").velocity());
}

TEST_F(Physics2D, ForceActsInTheNextStepOnlyAndImpulseAtOnce) {
    physics().setGravity({0, 0});
    load(game, {object("Body", {0, 0}, {body({{"mass", 2}}), box({1, 1})})});
    auto& b = rb("Body");
    b.addForce({100, 0});
    b.addForce({85, 0});
    EXPECT_EQ(b.pendingForce(), (Vec2{185, 0}));
    game.step();
    // Both forces act together for one step: 185 / 2 * 0.02 = 1.85.
    EXPECT_NEAR(b.velocity().x, 185.0f / 2 * 0.02f, 1e-5f);
    EXPECT_EQ(b.pendingForce(), (Vec2{0, 0}));
    Vec2 after = b.velocity();
    game.step(3);
    // Without gravity or damping, a force that lingered would show as a change here.
    EXPECT_EQ(b.velocity(), after);

    b.addForce({4, 0}, kv::ForceMode::Impulse);
    EXPECT_FLOAT_EQ(b.velocity().x, after.x + 2);  // J / m before any step

    // A kinematic body ignores both kinds of push: nothing becomes pending and the velocity stays.
    b.bodyType = kv::BodyType::Kinematic;
    b.addForce({4, 0});
    b.addForce({4, 0}, kv::ForceMode::Impulse);
    EXPECT_EQ(b.pendingForce(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(b.velocity().x, after.x + 2);
}

TEST(Physics2DFrames, ForcesAddedInFramesWithoutAStepAddUpForTheNextStep) {
    Journal::get().clear();
    // Frames of 0.01 s, half a fixed step.
    kvtest::Headless game{kvtest::testData(), 100};  // a fixed step every second frame
    kv::Physics::of(game.engine()).setGravity({0, 0});
    load(game, {object("Body", {0, 0}, {body(), box({1, 1})})});
    auto& b = *game.component<kv::Rigidbody2D>("Body");
    b.addForce({50, 0});
    game.step();  // no step yet
    EXPECT_EQ(b.velocity(), (Vec2{0, 0}));
    b.addForce({50, 0});
    game.step();
    // The force from the frame without a step was kept: 50 + 50 over mass 1 for 0.02 s gives 2.
    EXPECT_NEAR(b.velocity().x, 100 * 0.02f, 1e-5f);
    game.step(4);
    // The sum is used up by one step and does not act again.
    EXPECT_NEAR(b.velocity().x, 100 * 0.02f, 1e-5f);
}

TEST_F(Physics2D, TimeScaleZeroFreezesBodiesAndKeepsForcesForLater) {
    physics().setGravity({0, -10});
    load(game, {object("Body", {0, 0}, {body(), box({1, 1})})});
    rb("Body").setVelocity({1, 2});
    game.step(5);
    Vec2 p = pos("Body"), v = rb("Body").velocity();
    game.engine().setTimeScale(0);
    // Added while no steps run, so it has to stay pending through the 20 frames.
    rb("Body").addForce({50, 0});
    game.step(20);
    EXPECT_EQ(pos("Body"), p);
    EXPECT_EQ(rb("Body").velocity(), v);
    game.engine().setTimeScale(1);
    game.step();
    // The first step after the pause applies it once: 50 * 0.02 = 1.
    EXPECT_NEAR(rb("Body").velocity().x, v.x + 50 * 0.02f, 1e-5f);
}

TEST_F(Physics2D, TeleportedBodyKeepsItsVelocity) {
    physics().setGravity({0, 0});
    load(game, {object("Body", {0, 0}, {body(), box({1, 1})})});
    rb("Body").setVelocity({3, 0});
    game.step();
    at("Body").setPosition({10, 5, 0});
    game.step();
    // The step starts from the new place with the old velocity: 10 + 0.06.
    EXPECT_NEAR(pos("Body").x, 10 + 3 * 0.02f, 1e-5f);
    EXPECT_EQ(pos("Body").y, 5);
    EXPECT_EQ(rb("Body").velocity(), (Vec2{3, 0}));
}

TEST_F(Physics2D, StaticColliderIsHitWhereItsTransformNowIs) {
    physics().setGravity({0, -10});
    // The floor starts 5 units to the side, where the falling body would miss it.
    load(game, {object("Body", {0, 0}, {body(), box({0.5, 0.5}), probe()}),
                object("Base", {5, -3}, {}, {object("Floor", {0, 0}, {box({2, 0.2}), probe()})})});
    game.step(5);
    at("Base").setPosition({0, -3, 0});  // the collider sits on a child of what moved
    game.step(100);
    EXPECT_THAT(contacts(), UnorderedElementsAre("Body.Collision Floor", "Floor.Collision Body"));
    // Floor centre, half the floor's thickness, half the box: -3 + 0.1 + 0.25 = -2.65.
    EXPECT_NEAR(pos("Body").y, -3 + 0.1f + 0.25f, 0.03f);
}

TEST_F(Physics2D, MovedStaticColliderMeetsABodyThatRestedForSeconds) {
    physics().setGravity({0, -10});
    load(game, {object("Body", {0, 0}, {body(), box({0.5, 0.5}), probe()}),
                object("Floor", {0, -1}, {box({4, 0.2})}),
                object("Pusher", {5, 0}, {box({0.5, 0.5})})});
    game.step(150);  // well past Box2D's time to sleep
    // Drops the landing on the floor, so the later check also shows that the floor contact does
    // not begin anew.
    Journal::get().clear();
    // The half widths add up to 0.5 and the centres are 0.45 apart, an overlap of 0.05. The
    // resting body must notice this although it did not move itself.
    at("Pusher").setPosition({0.45f, pos("Body").y, 0});
    game.step(10);
    // The pusher has no Probe, so there is one line.
    EXPECT_THAT(contacts(), ElementsAre("Body.Collision Pusher"));
    EXPECT_LT(pos("Body").x, -0.01f);  // pushed out of the overlap
}

TEST_F(Physics2D, FrozenAxesHoldUnderForcesAndAfterATeleport) {
    struct Case {
        bool x, y;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "freeze x " << c.x << ", y " << c.y);
        physics().setGravity({-10, -10});
        load(game, {object("Body", {1, 2},
                           {body({{"freezePositionX", c.x}, {"freezePositionY", c.y}}), box({0.5, 0.5})})});
        auto& b = rb("Body");
        auto run = [&](Vec2 start) {
            for (int i = 0; i < 30; ++i) {
                // Against gravity this leaves 30 on each axis; in 30 steps a free axis travels
                // about 5 units, well past the 1 asked for.
                b.addForce({40, 40});
                game.step();
            }
            Vec2 p = pos("Body");
            if (c.x) EXPECT_NEAR(p.x, start.x, 1e-4f);
            else EXPECT_GT(p.x, start.x + 1);
            if (c.y) EXPECT_NEAR(p.y, start.y, 1e-4f);
            else EXPECT_GT(p.y, start.y + 1);
        };
        run({1, 2});
        // A teleport moves the place where a frozen axis is held, so the second run is measured
        // from the new start.
        at("Body").setPosition({5, 7, 0});
        run({5, 7});
    }
}

TEST_F(Physics2D, FreezeRotationKeepsABodyTippingOverALedgeUpright) {
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        physics().setGravity({0, -10});
        // The ledge ends at x = 1 and the body's centre is at 1.1, so its left part lands on the
        // edge and a free body tips over.
        load(game, {object("Body", {1.1f, -0.6f}, {body({{"freezeRotation", frozen}}), box({0.5, 0.5})}),
                    object("Ledge", {0, -1}, {box({2, 0.2})})});
        game.step(40);
        float angle = at("Body").eulerAngles().z;
        // Frozen means exactly zero, not merely a small angle.
        if (frozen) EXPECT_EQ(angle, 0);
        else EXPECT_GT(std::fabs(angle), 5);
    }
}

TEST_F(Physics2D, ChildColliderMovesItsBodyAndBothObjectsHearTheContact) {
    // The wall is told different things in the two cases: a collision names the object with the
    // body (Ship), a trigger names the object with the collider (Hull).
    struct Case {
        bool trigger;
        std::vector<std::string> lines;
    } cases[] = {
        {false, {"Hull.Collision Wall", "Ship.Collision Wall", "Wall.Collision Ship"}},
        {true, {"Hull.Trigger Wall", "Ship.Trigger Wall", "Wall.Trigger Hull"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.trigger ? "trigger" : "solid");
        Journal::get().clear();
        physics().setGravity({-55, 0});
        load(game, {object("Ship", {3, 0}, {body(), probe()},
                           {object("Hull", {-0.5f, 0}, {box({0.4f, 0.4f}, {{"isTrigger", c.trigger}}), probe()})}),
                    object("Wall", {0, 0}, {box({0.2f, 10}), probe()})});
        game.step(60);
        EXPECT_THAT(contacts(), testing::UnorderedElementsAreArray(c.lines));
        // The child has no body of its own, so its collider belongs to the parent's.
        EXPECT_EQ(game.component<kv::BoxCollider2D>("Ship/Hull")->attachedRigidbody(), &rb("Ship"));
        EXPECT_EQ(physics().bodyCount(), 2);  // the ship's and the wall's own
        if (c.trigger) EXPECT_LT(pos("Ship").x, -1);
        else EXPECT_NEAR(pos("Ship").x, 0.1f + 0.2f + 0.5f, 0.03f);
    }
}

TEST_F(Physics2D, BodiesAndCollidersTakePartOnlyWhileEnabledOnActiveObjects) {
    physics().setGravity({0, 0});
    load(game, {object("Box", {0, 0}, {body(), box({1, 1})}), object("Wall", {3, 0}, {box({1, 1})}),
                object("Shelf", {6, 0}, {}, {object("Ledge", {0, 0}, {box({1, 1})})})});
    kv::GameObject* shelf = game.find("Shelf");
    // Switched off before the first step, so the first count of 2 is the box and the wall. A
    // collider without a Rigidbody2D counts as a body of its own.
    shelf->setActive(false);
    auto* boxRb = &rb("Box");
    auto* boxCollider = game.component<kv::BoxCollider2D>("Box");
    kv::GameObject* wall = game.find("Wall");
    kv::GameObject* boxObject = game.find("Box");
    // The steps build on one another, so their order matters: the wall's removal reaches 0 because
    // the box and the shelf are off by then.
    struct Step {
        const char* what;
        std::function<void()> act;
        int bodies;
        bool boxColliderSimulated;
    } steps[] = {
        {"after the first step", [] {}, 2, true},
        {"body disabled", [&] { boxRb->setEnabled(false); }, 1, false},
        {"body enabled", [&] { boxRb->setEnabled(true); }, 2, true},
        {"shelf activated", [&] { shelf->setActive(true); }, 3, true},
        {"shelf deactivated", [&] { shelf->setActive(false); }, 2, true},
        {"box deactivated", [&] { boxObject->setActive(false); }, 1, false},
        {"wall destroyed", [&] { game.engine().destroy(*wall); }, 0, false},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The counts are read after a frame, which gives the change time to reach the simulation
        // and the destroyed wall time to go.
        game.step();
        EXPECT_EQ(physics().bodyCount(), s.bodies);
        EXPECT_EQ(boxCollider->simulated(), s.boxColliderSimulated);
    }
    // The box was deactivated and not brought back.
    EXPECT_EQ(boxRb->simulated(), false);
}

TEST_F(Physics2D, ContactCallbacksSurviveThrowsHidingAndUnloading) {
    kv::LogCapture log;
    kv::Log::setStderr(false);
    physics().setGravity({-55, 0});
    load(game, {object("Box", {1, 0}, {body(), box({0.5, 0.5}), probe({{"act", "throw"}})}),
                object("Wall", {0, 0}, {box({0.2f, 10}), probe()})});
    game.step(30);
    // The throw in the box's callback does not keep the wall from hearing of the contact.
    EXPECT_THAT(contacts(), UnorderedElementsAre("Box.Collision Wall", "Wall.Collision Box"));
    EXPECT_TRUE(log.contains("core: OnCollisionEnter of 'Box' Probe threw: boom"));

    // A pickup that hides itself: the body still hears of it, and keeps falling.
    Journal::get().clear();
    physics().setGravity({0, -10});
    load(game, {object("Body", {0, 0}, {body(), box({0.5, 0.5}), probe()}),
                object("Gem", {0, -1}, {box({0.5, 0.5}, {{"isTrigger", true}}), probe({{"act", "hideSelf"}})})});
    game.step(40);
    // The gem switches itself off within its callback, yet both sides are told, whichever comes
    // first.
    EXPECT_THAT(contacts(), UnorderedElementsAre("Body.Trigger Gem", "Gem.Trigger Body"));
    EXPECT_LT(pos("Body").y, -2);

    // The whole scene goes away in the middle of the reports.
    Journal::get().clear();
    physics().setGravity({-55, 0});
    load(game, {object("Box", {1, 0}, {body(), box({0.5, 0.5}), probe({{"act", "unload"}})}),
                object("Wall", {0, 0}, {box({0.2f, 10}), probe({{"act", "unload"}})})});
    game.step(30);
    kv::Log::setStderr(true);
    // Both probes unload the scene. The first to be called does so, and the second report is
    // dropped because its objects are gone.
    EXPECT_EQ(contacts().size(), 1u);
    EXPECT_TRUE(game.engine().objects().empty());
    EXPECT_EQ(physics().bodyCount(), 0);
}

TEST_F(Physics2D, SceneFieldsLoadByNameAndBadValuesAreReported) {
    load(game, {object("Box", {0, 0},
                       {body({{"bodyType", "Kinematic"}, {"mass", 3}, {"gravityScale", 0.5}, {"linearDamping", 2},
                              {"freezePositionX", true}, {"freezePositionY", false}, {"freezeRotation", true}}),
                        box({2, 3}, {{"offset", {0.5, -1}}, {"isTrigger", true}})})});
    auto& b = rb("Box");
    EXPECT_EQ(b.bodyType, kv::BodyType::Kinematic);
    EXPECT_EQ(b.mass, 3);
    EXPECT_EQ(b.gravityScale, 0.5f);
    EXPECT_EQ(b.linearDamping, 2);
    EXPECT_TRUE(b.freezePositionX && !b.freezePositionY && b.freezeRotation);
    auto& c = *game.component<kv::BoxCollider2D>("Box");
    EXPECT_EQ(c.size, (Vec2{2, 3}));
    EXPECT_EQ(c.offset, (Vec2{0.5, -1}));
    EXPECT_TRUE(c.isTrigger);

    try {
        load(game, {object("Box", {0, 0}, {body({{"bodyType", "Floating"}})})});
        // Reached when the bad value was accepted without an exception.
        ADD_FAILURE() << "loaded";
    } catch (const kv::DataError& e) {
        // The message leads to the exact field by its path in the JSON and lists the accepted
        // names.
        EXPECT_THAT(e.what(), testing::HasSubstr("inline: /objects/0/components/0/bodyType: expected one of Dynamic, "
                                                 "Kinematic, Static (or its number), got a string (\"Floating\")"));
    }

    kv::LogCapture log;
    kv::Log::setStderr(false);
    physics().setGravity({0, 0});
    // Values of the right type but out of range do load; physics reports them and uses
    // replacements.
    load(game, {object("Bad", {0, 0}, {body({{"mass", -1}, {"linearDamping", -3}}), box({0, 1})})});
    rb("Bad").addForce({2, 0}, kv::ForceMode::Impulse);
    game.step(2);
    kv::Log::setStderr(true);
    EXPECT_TRUE(log.contains("physics: 'Bad' Rigidbody2D: mass must be above 0, got -1.0; 1 is used"));
    EXPECT_TRUE(log.contains("physics: 'Bad' Rigidbody2D: linearDamping must be 0 or more, got -3.0; 0 is used"));
    EXPECT_TRUE(log.contains("physics: 'Bad' BoxCollider2D: size must be above 0, got [0.0, 1.0]"));
    // Reported once, although two steps ran with the bad value.
    EXPECT_EQ(log.count("mass must be above 0"), 1);
    // Impulse 2 over the replacement mass 1 gives 2, and zero damping keeps it through both steps.
    EXPECT_FLOAT_EQ(rb("Bad").velocity().x, 2);  // as mass 1, undamped
}

TEST_F(Physics2D, OneStepFollowsGravityScaleDampingAndBodyType) {
    // The default must be read before the loop sets its own gravity.
    EXPECT_EQ(physics().gravity(), (Vec2{0, -9.81f}));
    const float h = 0.02f;
    struct Case {
        const char* type;
        float gravityScale, damping;
        Vec2 v0, v1;
    } cases[] = {
        {"Dynamic", 1, 0, {0, 0}, {0, -10 * h}},
        {"Dynamic", 0, 0, {0, 0}, {0, 0}},
        {"Dynamic", 2, 0, {0, 0}, {0, -20 * h}},
        {"Dynamic", 1, 5, {1, 0}, {1 / (1 + 5 * h), -10 * h / (1 + 5 * h)}},
        {"Kinematic", 1, 0, {1, 0}, {1, 0}},
        {"Static", 1, 0, {1, 0}, {0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " scale " << c.gravityScale << " damping " << c.damping);
        physics().setGravity({0, -10});
        load(game, {object("Body", {0, 0},
                           {body({{"bodyType", c.type}, {"gravityScale", c.gravityScale}, {"linearDamping", c.damping}}),
                            box({1, 1})})});
        rb("Body").setVelocity(c.v0);
        game.step();
        EXPECT_NEAR(rb("Body").velocity().x, c.v1.x, 1e-6f);
        EXPECT_NEAR(rb("Body").velocity().y, c.v1.y, 1e-6f);
        EXPECT_NEAR(pos("Body").x, h * c.v1.x, 1e-6f);  // the new velocity moves the body
        EXPECT_NEAR(pos("Body").y, h * c.v1.y, 1e-6f);
    }
}

TEST_F(Physics2D, AJumpLeavesTheLineAndLandingOrCrossingOverBeginsANewContact) {
    physics().setGravity({-55, 0});
    // With y and rotation frozen, the marker moves along x alone and stays at height 1.
    load(game, {object("Marker", {0.4f, 1}, {body({{"freezePositionY", true}, {"freezeRotation", true}}),
                                             box({0.3f, 0.3f}), probe()}),
                object("Line", {0, 0}, {box({0.1f, 100})})});
    game.step(30);
    EXPECT_THAT(contacts(), ElementsAre("Marker.Collision Line"));
    // About 0.2, half the line plus half the marker; both later landings are compared with it.
    float rest = pos("Marker").x;

    Journal::get().clear();
    rb("Marker").addForce({185, 0});
    game.step();
    // The net 130 for one step gives 2.6. At 55 units per second squared the jump lasts about 0.1
    // s, so 30 more frames cover the landing.
    EXPECT_NEAR(rb("Marker").velocity().x, (185 - 55) * 0.02f, 1e-4f);  // one step of force against gravity
    game.step(30);
    EXPECT_THAT(contacts(), ElementsAre("Marker.Collision Line"));  // landed again
    EXPECT_NEAR(pos("Marker").x, rest, 0.01f);

    // Placed across the line with the gravity turned: the body arrives from the other side.
    Journal::get().clear();
    physics().setGravity({55, 0});
    at("Marker").setPosition({-0.4f, 1, 0});
    game.step(30);
    EXPECT_THAT(contacts(), ElementsAre("Marker.Collision Line"));
    // It rests against the line's other side, the mirror image of the first place.
    EXPECT_NEAR(pos("Marker").x, -rest, 0.01f);
    EXPECT_NEAR(pos("Marker").y, 1, 1e-4f);
}

// Drawn between steps: at 60, 75 and 144 frames a second against 50 steps, a falling body's drawn
// place moves on every frame, while its transform moves only when a step runs; a teleport is drawn
// where it was put.
TEST(Interpolation, ABodyIsDrawnBetweenItsStepsOnEveryFrame) {
    for (double fps : {60.0, 75.0, 144.0}) {
        kvtest::Headless game{kvtest::testData(), fps};
        kv::Physics::of(game.engine()).setGravity({-20, 0});
        load(game, {object("Smooth", {0, 0}, {body({{"interpolate", true}}), box({0.5, 0.5})}),
                    object("Plain", {0, 3}, {body(), box({0.5, 0.5})})});
        // Runs at least one physics step at each of the three rates, so the body is already moving
        // when the comparison starts.
        game.step(3);
        kv::Transform& smooth = game.find("Smooth")->transform();
        kv::Transform& plain = game.find("Plain")->transform();
        float lastDrawn = smooth.drawnPosition().x, lastPlain = plain.position().x;
        int framesPlainStood = 0;
        for (int f = 0; f < 40; ++f) {
            game.step();
            float drawn = smooth.drawnPosition().x;
            // Gravity points to negative x, so moving on means a smaller x on each frame.
            EXPECT_LT(drawn, lastDrawn) << fps << " fps, frame " << f << ": the drawn place stood still";
            EXPECT_LE(drawn, lastDrawn) << "drawn backwards";
            // Behind the simulation by less than a step, never ahead of it.
            EXPECT_GE(drawn, smooth.position().x - 1e-5f);
            // Exact equality marks a frame in which no step ran; at 60 frames a second that is
            // about one in six.
            if (plain.position().x == lastPlain) ++framesPlainStood;
            EXPECT_EQ(plain.drawnPosition().x, plain.position().x) << "only bodies that ask are drawn in between";
            lastDrawn = drawn;
            lastPlain = plain.position().x;
        }
        if (fps > 50) {
            EXPECT_GT(framesPlainStood, 0) << "without it, some frames repeat the last step";
        }
        smooth.setPosition({5, 0, 0});
        // The drawn place jumps at once, before any step, instead of sliding over from the old
        // one.
        EXPECT_EQ(smooth.drawnPosition().x, 5.0f);
        game.step();
        EXPECT_LE(smooth.drawnPosition().x, 5.0f);
        // One frame later the drawn place lies between 5 and the simulated position; a blend from
        // the old place near zero would fall below this.
        EXPECT_GE(smooth.drawnPosition().x, smooth.position().x) << "drawn from the teleport on, not from before it";
    }
}
