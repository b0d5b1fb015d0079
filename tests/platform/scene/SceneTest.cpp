/*
 * Loads scenes from data files or JSON text into a headless game, steps frames and checks the
 * objects and the order of their lifecycle calls. Recorder components write lines such as
 * "Keeper.Awake" to one shared Journal, which is cleared before each Scenes test and again before
 * a frame of interest. game.load has the scene ready on return, while scenes().loadScene files a
 * request that a later step carries out. Bad data shows as a DataError from loadText but as a log
 * line from loadScene. The DataFiles tests call the parser and the file reader without a game.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/scene/DataFiles.h"
#include "support/TempDir.h"
#include "support/Headless.h"
#include "support/Recorder.h"

using kvtest::Journal;
using kvtest::Recorder;
using Lines = std::vector<std::string>;

namespace {
struct Scenes : ::testing::Test {
    // The loader looks component names such as "Recorder" up in the type registry, so the types
    // must be registered before a test loads anything. This runs before every Scenes test, so
    // registering them repeatedly in one process has to work.
    void SetUp() override {
        kvtest::registerTestTypes();
        Journal::get().clear();
    }
    kvtest::Headless game;
};
}  // namespace

TEST_F(Scenes, TemplateInstanceTakesOverridesAndKeepsItsOwnHandles) {
    game.load(0);
    auto* placed = game.find("Placed");
    ASSERT_NE(placed, nullptr);
    auto* r = placed->getComponent<Recorder>();
    EXPECT_EQ(r->number, 9);
    EXPECT_EQ(placed->tag(), "Obstacle");
    EXPECT_EQ(placed->transform().position(), (kv::Vec3{0, 5, 0}));
    auto* right = placed->transform().find("Right");
    // References inside a template must lead to the objects of this instance. If they still led to
    // the template or to another instance, the pointers would differ.
    EXPECT_EQ(r->other.get(), &right->gameObject());
    EXPECT_EQ(r->peer.get(), right->gameObject().getComponent<Recorder>());
    // The two components refer to each other, so neither reference can be resolved until both
    // components exist.
    EXPECT_EQ(right->gameObject().getComponent<Recorder>()->peer.get(), r);
    // The list mixes two scopes: Keeper belongs to the scene, Left to the instance itself.
    ASSERT_EQ(r->list.size(), 2u);
    EXPECT_EQ(r->list[0].get(), game.find("Keeper"));
    // Transform::find also returns inactive children, unlike game.find below, and so can reach the
    // deactivated Left.
    EXPECT_EQ(r->list[1].get(), &placed->transform().find("Left")->gameObject());
    EXPECT_FALSE(r->list[1]->activeSelf());
    EXPECT_EQ(game.find("Placed/Left"), nullptr);  // inactive objects are not found
    // A world position: the root's (0, 5, 0) is carried down to the child, giving (1, 5, 0).
    EXPECT_EQ(right->position(), (kv::Vec3{1, 5, 0}));
}

TEST_F(Scenes, SceneObjectsAreAllCreatedBeforeAnyStartAndAClonedTemplateStartsNextFrame) {
    game.load(0);
    auto lines = Journal::get().lines;
    // Loading wakes and enables the objects but starts none; Start waits for the first step.
    EXPECT_EQ(Journal::get().with("Keeper.").size(), 2u);  // Awake, OnEnable
    EXPECT_TRUE(Journal::get().with("Spawner.Start").empty());
    Journal::get().clear();
    game.step();
    // Spawner starts and clones the template at once: its two components wake in tree order.
    auto f1 = Journal::get().lines;
    auto at = std::find(f1.begin(), f1.end(), "Spawner.Start");
    ASSERT_NE(at, f1.end());
    // The clone wakes inside the call that creates it, so its lines directly follow Spawner.Start.
    // Pair takes two places before Right's turn comes, which is why Right.Awake is looked for at
    // offset 3.
    EXPECT_EQ(*(at + 1), "Pair.Awake");
    EXPECT_EQ(*(at + 3), "Right.Awake");
    // The clone was born while this frame was already starting components, so its own Start has to
    // wait for the next frame.
    EXPECT_TRUE(Journal::get().with("Pair.Start").empty());
    Journal::get().clear();
    game.step();
    EXPECT_EQ(Journal::get().with("Pair.Start").size(), 1u);
    auto* clone = game.find("Pair");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->transform().position(), (kv::Vec3{0, 20, 0}));
    EXPECT_EQ(game.engine().findGameObjectsWithTag("Obstacle").size(), 2u);
}

TEST_F(Scenes, LoadHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    game.load(0);
    game.step();
    // A Ref turns false once its object is destroyed, so it can be held across the load and tested
    // afterwards. A plain pointer to the spawner would dangle.
    kv::Ref<kv::GameObject> keeper(game.find("Keeper"));
    kv::Ref<kv::GameObject> spawner(game.find("Spawner"));
    game.scenes().loadScene(1);
    // The request alone changes nothing; the old scene stays active until the step below.
    EXPECT_EQ(game.scenes().activeSceneIndex(), 0);
    Journal::get().clear();
    game.step();
    EXPECT_EQ(game.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(game.scenes().activeSceneName(), "second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(spawner);
    auto& l = Journal::get().lines;
    auto destroyed = std::find(l.begin(), l.end(), "Spawner.OnDestroy");
    auto created = std::find(l.begin(), l.end(), "Second.Awake");
    // The old scene has to be gone before the new one wakes, otherwise objects of both would exist
    // side by side.
    EXPECT_LT(destroyed, created);
    // The load comes at the end of the frame, after the starts, so Second starts in the following
    // one.
    EXPECT_TRUE(Journal::get().with("Second.Start").empty());
    Journal::get().clear();
    game.step();
    EXPECT_EQ(Journal::get().with("Second.Start").size(), 1u);
    // The survivor is updated exactly once per frame; being carried over must not enter it twice.
    EXPECT_EQ(Journal::get().with("Keeper.Update").size(), 1u);
    auto scenes = game.engine().trace().eventsOf("scene");
    // One event for the direct load of scene 0 and one for the requested load of scene 1.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["index"], 1);
    EXPECT_EQ(scenes[1]["name"], "second");
}

TEST_F(Scenes, AFailingLoadIsLoggedAndTheCurrentSceneStays) {
    kv::LogCapture log;
    kv::Log::setStderr(false);
    game.load(1);
    game.scenes().loadScene(3);
    // Each request gets a step of its own, since nothing is loaded before that. The error must end
    // as a log line there and not leave step as an exception.
    game.step();
    game.scenes().loadScene(42);
    game.step();
    game.scenes().loadScene(6);  // a number too large for JSON
    game.step();
    game.scenes().loadScene(7);  // kept free in the list
    game.step();
    kv::Log::setStderr(true);
    // Second came with scene 1 and has outlived four failed loads, so a failure is found before
    // the current scene is given up.
    EXPECT_NE(game.find("Second"), nullptr);
    EXPECT_EQ(game.scenes().activeSceneIndex(), 1);
    // A message names the file, then the place as a JSON pointer, then what was expected. Here the
    // place is the type of the first component of the first object.
    EXPECT_TRUE(log.contains("scene: scenes/broken.json: /objects/0/components/0/type: expected a registered component type"));
    EXPECT_TRUE(log.contains("build index 42"));
    EXPECT_TRUE(log.contains("scene: scenes/overflow.json: /: expected valid JSON: number overflow parsing '1e400'"));
    EXPECT_TRUE(log.contains("build.json: /scenes/7: expected a scene at build index 7, the list keeps it free (null)"));
}

TEST_F(Scenes, LoaderErrorsNameTheFileThePlaceAndWhatWasExpected) {
    // 70 levels of arrays, which together with the object around them go past the limit of 64.
    std::string deep(70, '[');
    deep += std::string(70, ']');
    // Places are JSON pointers counted from 0: "/objects/1/components/0/list/1" is the second list
    // entry in the first component of the second object. "inline" stands where a file name would
    // be.
    struct Case {
        // Two of the numbers fail at different stages. 1e400 does not fit a double, so the parser
        // refuses the whole document and the place is "/". 1e300 does fit but exceeds a float's
        // maximum of about 3.4e38, so the check of the field finds it and names the exact element.
        std::string json;
        std::string message;
    } cases[] = {
        {R"({"objects": [)", "inline: /: expected valid JSON: parse error at line 1, column 14"},
        {R"([1, 2])", "inline: /: expected a scene object"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
         "inline: /objects/0/components/0/type: expected a registered component type, got \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Recorder", "nosuch": 1}]}]})",
         "inline: /objects/0/components/0/nosuch: expected a field of Recorder, but Recorder has no field \"nosuch\""},
        {R"({"objects": [{"components": [{"type": "Recorder", "number": "x"}]}]})",
         "inline: /objects/0/components/0/number: expected an integer, got a string (\"x\")"},
        {R"({"objects": [{"components": [{"type": "Recorder", "number": 1.5}]}]})",
         "inline: /objects/0/components/0/number: expected an integer, got a number (1.5)"},
        {R"({"objects": [{"name": "a"}, {"components": [{"type": "Recorder", "list": ["a", "b/c"]}]}]})",
         "inline: /objects/1/components/0/list/1: expected a reference to an object of this file, but \"b/c\" is not one"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "peer": "a:Transform"}]}]})",
         "inline: /objects/0/components/0/peer: expected a reference to kvtest::Recorder, but Transform is not one"},
        {R"({"objects": [{"template": "../outside.json"}]})",
         "inline: /objects/0/template: expected a path inside data/, got \"../outside.json\" (leaves the folder)"},
        {R"({"objects": [{"template": "/etc/passwd"}]})",
         "inline: /objects/0/template: expected a path inside data/, got \"/etc/passwd\" (absolute)"},
        {R"({"objects": [{"components": [{"type": "Recorder", "spawn": "templates/missing.json"}]}]})",
         "inline: /objects/0/components/0/spawn: expected an existing file, \"templates/missing.json\" not found"},
        {R"({"objects": [{"name": "a", "colour": 1}]})", "inline: /objects/0/colour: expected one of name, tag"},
        {R"({"objects": [{"position": [1, "x"]}]})", "inline: /objects/0/position/1: expected a number"},
        {R"({"objects": [{"position": [1e400, 0, 0]}]})", "inline: /: expected valid JSON: number overflow"},
        {R"({"objects": [{"position": [1e300, 0, 0]}]})", "inline: /objects/0/position/0: expected a finite number"},
        {R"({"objects": [{"template": "templates/pair.json", "set": {"Nowhere": {}}}]})",
         "inline: /objects/0/set/Nowhere: expected a path below the template's root"},
        {R"({"objects": )" + deep + "}", "inline: /: expected JSON nested at most 64 deep"},
    };
    for (auto& c : cases) {
        try {
            game.loadText(c.json);
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const kv::DataError& e) {
            // Looks for the message as a part of the text, so a case may give just its beginning,
            // as the "1e400" one does.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  wanted: " << c.message;
        }
    }
    // In the "b/c" case the first object is valid and the second one fails, so a failed load must
    // also leave no trace of objects that were fine.
    EXPECT_TRUE(game.engine().objects().empty());  // nothing half-built is left behind
}

TEST_F(Scenes, TransformValuesFromDataComposeThroughParents) {
    game.load(2);
    auto* line = game.find("Line");
    EXPECT_EQ(line->tag(), "CenterLine");
    EXPECT_EQ(line->transform().localScale(), (kv::Vec3{0.05f, 40, 1}));
    // A turn of 90 degrees about z takes (x, y) to (-y, x), with y up here. Below a parent at the
    // origin without scale, a child at (1, 2) lands at (-2, 1).
    game.find("Holder")->transform().setLocalEulerAngles({0, 0, 90});
    auto p = game.find("Holder/Inner")->transform().position();
    EXPECT_NEAR(p.x, -2, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    // Angles about the same axis add up: 90 from Holder leaves 90 for Inner's own turn.
    EXPECT_NEAR(game.find("Holder/Inner")->transform().eulerAngles().z, 180, 1e-5);
}

namespace {
// Destroys its own object when it wakes, as a duplicate of a kept object does.
class SelfDestroying : public Recorder {
public:
    // The base call comes first so that Awake is in the journal before the destruction begins.
    // destroy is called while the load is still waking objects, so the engine has to cope with
    // losing one at that point.
    void awake() override {
        Recorder::awake();
        engine().destroy(gameObject());
    }
};
}  // namespace

TEST_F(Scenes, AnObjectDestroyedWhileTheNewSceneWakesNeverStarts) {
    // The registry is a single instance for the process, so the type stays known after this test.
    kv::TypeRegistry::instance().add<SelfDestroying>("SelfDestroying");
    game.load(2);
    // The load is filed as a request, so the object wakes inside step, as in a real scene change,
    // and not in the test's own call.
    game.engine().requestLoad([&] {
        game.loadText(R"({"objects": [{"name": "Dup", "components": [{"type": "SelfDestroying"}]}]})");
    });
    // The first step carries out the load; the second is the frame in which Start would come if
    // the object were still alive.
    game.step(2);
    // The whole journal is compared, so a stray Start or Update would fail the test. OnDisable
    // comes before OnDestroy because the object had already been enabled.
    EXPECT_EQ(Journal::get().lines, (Lines{"Dup.Awake", "Dup.OnEnable", "Dup.OnDisable", "Dup.OnDestroy"}));
}

TEST(DataFiles, JsonNestedPastSixtyFourLevelsIsRefused) {
    // Wraps a 1 in depth arrays, so nested(2) is "[[1]]". 64 levels must pass and 65 must fail,
    // which pins the limit from both sides.
    auto nested = [](int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); };
    EXPECT_EQ(kv::parseJson(nested(64), "deep.json").dump(), nested(64));
    // Nesting has to be counted correctly when it goes down and up again. For a repeated key the
    // last value wins.
    EXPECT_EQ(kv::parseJson("{\"a\": [1, {\"b\": null}], \"a\": 2}", "dup.json").dump(), "{\"a\":2}");
    for (const std::string& text : {nested(65), std::string(200, '[') + std::string(200, ']')}) {
        try {
            kv::parseJson(text, "deep.json");
            ADD_FAILURE() << text.size() << " characters parsed";
        } catch (const kv::DataError& e) {
            EXPECT_EQ(std::string(e.what()), "deep.json: /: expected JSON nested at most 64 deep");
        }
    }
}

TEST(DataFiles, ALinkIsJudgedByWhereItLeads) {
    kv::test::TempDir data, elsewhere;
    namespace fs = std::filesystem;
    // Needed first, because an ofstream does not create missing folders. The temporary streams
    // below close at the end of their statements, so the contents are written before anything is
    // read.
    fs::create_directories(data.path() / "templates");
    std::ofstream(data.path("templates/real.json")) << "{}";
    std::ofstream(elsewhere.path("secret")) << "x";
    fs::create_symlink(data.path("templates/real.json"), data.path("templates/inside.json"));
    fs::create_symlink(elsewhere.path("secret"), data.path("templates/outside.json"));
    // Links a folder rather than a file. In "away/secret" the last part is an ordinary file and
    // the link sits in the middle, so looking at the last part alone would miss it; the whole path
    // has to be resolved.
    fs::create_directory_symlink(elsewhere.path(), data.path("away"));
    // A link as such is allowed: this one leads to real.json in the same data folder, so its
    // contents "{}" are returned.
    EXPECT_EQ(kv::readDataFile(data.path(), "templates/inside.json", "s.json: /t"), "{}");
    for (const char* name : {"templates/outside.json", "away/secret"}) {
        try {
            kv::readDataFile(data.path(), name, "s.json: /t");
            ADD_FAILURE() << name << " was read";
        } catch (const kv::DataError& e) {
            // The caller's "s.json: /t" opens the message unchanged, so the error points at the
            // data that named the file. The path is quoted as it was written, not as resolved.
            EXPECT_EQ(std::string(e.what()), std::string("s.json: /t: expected a path inside data/, got \"") + name +
                                                 "\" (a link out of the folder)");
        }
    }
}
