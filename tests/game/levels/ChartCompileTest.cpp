// Charts turned into templates, and the obstacle-list field that scenes write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/levels/ChartCompiler.h"
#include "game/progress/CrystallsL2B.h"
#include "game/run/Obstacle.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "support/Headless.h"

using ::testing::HasSubstr;

// Stands in for the practice checkpoint: the two fields the compiler fills.
class CheckpointProbe : public kv::Component {
public:
    // Starts at -1, which is no step's index, so a compile that never fills the field fails the
    // check for 3 below.
    int index = -1;
    float TimeProgress = -1;
    // The compiler does not know this class. It can reach the two members just through the names
    // registered here, so the strings must stay exactly `index` and `TimeProgress`.
    static void reflect(kv::TypeBuilder<CheckpointProbe>& t) {
        t.field("index", &CheckpointProbe::index).field("TimeProgress", &CheckpointProbe::TimeProgress);
    }
};

// A component with an obstacle list, as the run controller has.
class ChartHolder : public kv::Component {
public:
    // Filled when a scene is loaded: the JSON under the component's "list" key goes through the
    // field's reflection, which is how the scene tests below reach the chart compiler.
    levels::ObstacleList list;
    static void reflect(kv::TypeBuilder<ChartHolder>& t) { t.field("list", &ChartHolder::list); }
};

namespace {

// The data root given to the headless game. Paths such as templates/block.json and
// levels/mini.chart in the tests are relative to it.
std::filesystem::path fixtures() { return std::filesystem::path(KELVANE_TEST_DIR) / "game/levels/data"; }

class Compile : public ::testing::Test {
protected:
    // The types have to be registered before a test loads a scene or a template that names them.
    // The constructor runs again for every test, against the one registry of the process, so
    // registering a name twice has to be harmless.
    Compile() : game(fixtures()) {
        registerGameTypes();
        kv::TypeRegistry::instance().add<CheckpointProbe>("CheckpointProbe");
        kv::TypeRegistry::instance().add<ChartHolder>("ChartHolder");
    }
    levels::ObstacleList compile(const std::string& body, const std::string& header = "", bool practice = true) {
        std::string text = "@kind block 0.1..0.8 len 1.5 templates/block.json\n" + header + body;
        return levels::compileChart(levels::parseChart(text, "levels/test.chart"), game.engine(), game.scenes(), practice);
    }
    // Throws where the path leads nowhere, so the test fails with the path in its message and
    // callers can use the reference without a null check.
    static kv::GameObject& child(const kv::Template& t, const std::string& path) {
        kv::Transform* found = t.root->transform().find(path);
        if (!found) throw std::runtime_error("no " + path + " under " + t.root->name());
        return found->gameObject();
    }
    kvtest::Headless game;
};

TEST_F(Compile, EachStepBecomesATemplateWithItsBlocksCrystalsFinishAndCheckpoint) {
    auto list = compile("R block\n.\nL block +0.5, crystal 3 R 1.45 +0.2\nB block tag ObstacleZEN, finish, checkpoint +0.5, glitch +0.2\n",
                        "@wait 0.5\n@speed 10\n");
    // An assertion and not an expectation, because the code below indexes up to list[3].
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.chart, "levels/test.chart");
    EXPECT_EQ(list[2].path, "levels/test.chart:6");

    for (const kv::Template& t : list) {
        ASSERT_TRUE(t);
        EXPECT_TRUE(t.root->isPrototype());
        EXPECT_EQ(t.root->tag(), "Obstacle");  // the stream's clean-up finds steps by it
        EXPECT_NE(t.root->getComponent<Obstacle>(), nullptr);
    }
    // A "." step still gets a root of its own, with no children, so it keeps its place in the
    // list.
    EXPECT_EQ(list[1].root->transform().childCount(), 0);

    // Inner edge 0.1 from the line, 0.7 wide; leading edge at the offset (0.5 of a 5-unit step).
    kv::GameObject& right = child(list[0], "Block");
    // The position is the block's centre: (0.1 + 0.8) / 2 = 0.45 across and 1.5 / 2 = 0.75 along,
    // as the offset is 0.
    EXPECT_FLOAT_EQ(right.transform().localPosition().x, 0.45f);
    EXPECT_FLOAT_EQ(right.transform().localPosition().y, 0.75f);
    EXPECT_FLOAT_EQ(right.transform().localScale().x, 0.7f);
    EXPECT_FLOAT_EQ(right.transform().localScale().y, 1.5f);
    EXPECT_EQ(right.tag(), "Obstacle");
    EXPECT_EQ(child(list[0], "Block/Trim").tag(), "Obstacle");  // the whole block tree carries the tag

    kv::GameObject& left = child(list[2], "Block");
    // The left side mirrors the centre across the line and leaves the distance the same.
    EXPECT_FLOAT_EQ(left.transform().localPosition().x, -0.45f);
    EXPECT_FLOAT_EQ(left.transform().localPosition().y, 2.5f + 0.75f);
    kv::GameObject& crystal = child(list[2], "Crystal");
    EXPECT_FLOAT_EQ(crystal.transform().localPosition().x, 1.45f);
    // The offset 0.2 of a 5-unit step is 1.0. Unlike a block, a crystal gets no half length added.
    EXPECT_FLOAT_EQ(crystal.transform().localPosition().y, 1.0f);
    EXPECT_EQ(crystal.tag(), "GemL1B");  // crystals keep their template's tag
    EXPECT_EQ(crystal.getComponent<CrystallsL2B>()->index, 3);

    const auto& kids = list[3].root->transform().children();
    ASSERT_EQ(kids.size(), 5u);  // two blocks, the finish, the checkpoint, the glitch zone
    // One tag option on a B item marks the blocks of both sides.
    EXPECT_EQ(kids[0]->gameObject().tag(), "ObstacleZEN");
    EXPECT_EQ(kids[1]->gameObject().tag(), "ObstacleZEN");
    EXPECT_EQ(kids[2]->gameObject().tag(), "Finish");
    EXPECT_FLOAT_EQ(kids[2]->localPosition().y, 0);
    // The probe sits on a child of the checkpoint template, so the compiler has to look for the
    // two fields below the root as well.
    auto* probe = child(list[3], "Checkpoint/Zone").getComponent<CheckpointProbe>();
    EXPECT_EQ(probe->index, 3);                       // runs restarted here begin with this step
    // Step 3 plus the offset 0.5 is 3.5 steps, and at a wait of 0.5 s each that makes 1.75 s.
    EXPECT_FLOAT_EQ(probe->TimeProgress, 3.5f * 0.5f);  // and the bar at its time into the level
    EXPECT_EQ(kids[4]->gameObject().name(), "Glitch");
    EXPECT_FLOAT_EQ(kids[4]->localPosition().y, 0.2f * 5);
}

// The level scene of a chart plays it without the practice scene's checkpoints and glitch zones.
TEST_F(Compile, CheckpointsAndGlitchZonesAreCompiledOnlyForPractice) {
    auto list = compile("R block, checkpoint, glitch\nfinish\n", "", false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list.practice);
    ASSERT_EQ(list[0].root->transform().childCount(), 1);
    EXPECT_EQ(list[0].root->transform().children()[0]->gameObject().name(), "Block");
    EXPECT_EQ(list[1].root->transform().childCount(), 1);  // the finish stays
    // The same step compiled with the default, practice on, keeps all three children: block,
    // checkpoint and glitch zone.
    EXPECT_EQ(compile("R block, checkpoint, glitch\n").at(0).root->transform().childCount(), 3);
}

TEST_F(Compile, TemplatesThatCannotServeAreErrorsNamingTheLine) {
    struct Case {
        std::string header, body, message;
    };
    const Case cases[] = {
        {"@step templates/bare.json\n", ".\n",
         "levels/test.chart:3: expected a step template with the Obstacle component on its root, templates/bare.json has none"},
        {"@crystal templates/bare.json\n", ".\ncrystal 1 R\n",
         "levels/test.chart:4: expected a crystal template with an `index` field, templates/bare.json has none"},
        {"@checkpoint templates/crystal.json\n", "checkpoint\n",
         "levels/test.chart:3: expected a checkpoint template with the fields `index` and `TimeProgress`"},
        {"@kind gone 0..1 templates/missing.json\n", "R block\nR gone\n", "levels/test.chart:4: the block template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            compile(c.body, c.header);
            // Reached when nothing was thrown. It records the failure and lets the loop go on to
            // the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const kv::DataError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

// The list is spliced in as raw JSON, without quotes, so that a case can pass an object, an array,
// a string or a malformed value. The field's place in the scene is /objects/0/components/0/list,
// which the error messages repeat.
std::string holderScene(const std::string& list) {
    return R"({"objects": [{"name": "H", "components": [{"type": "ChartHolder", "list": )" + list + "}]}]}";
}

TEST_F(Compile, TheFieldTakesAChartOrAListOfTemplatesAndKeepsCompiledCharts) {
    game.loadText(holderScene(R"({"chart": "levels/mini.chart"})"), "scene");
    auto& first = game.component<ChartHolder>("H")->list;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first.chart, "levels/mini.chart");
    // A chart is written back as its reference, not as the compiled steps, and practice is left
    // out while it is false.
    EXPECT_EQ(kv::FieldTraits<levels::ObstacleList>::write(first), kv::Json({{"chart", "levels/mini.chart"}}));
    // Just the address is kept, to compare with what the later loads hand out.
    kv::GameObject* root = first[2].root.get();

    game.loadText(holderScene(R"({"chart": "levels/mini.chart"})"), "again");
    EXPECT_EQ(game.component<ChartHolder>("H")->list[2].root.get(), root);  // compiled once per session

    game.loadText(holderScene(R"({"chart": "levels/mini.chart", "practice": true})"), "practice");
    auto& practice = game.component<ChartHolder>("H")->list;
    EXPECT_TRUE(practice.practice);
    // The practice flag counts as well as the path when a compiled chart is looked up again;
    // otherwise the practice scene would get steps without checkpoints.
    EXPECT_NE(practice[2].root.get(), root);  // compiled apart from the level's
    EXPECT_EQ(kv::FieldTraits<levels::ObstacleList>::write(practice),
              kv::Json({{"chart", "levels/mini.chart"}, {"practice", true}}));

    game.loadText(holderScene(R"(["templates/block.json", "templates/finish.json"])"), "paths");
    auto& paths = game.component<ChartHolder>("H")->list;
    ASSERT_EQ(paths.size(), 2u);
    // In the array form each entry's path is the template file itself, not a chart and line.
    EXPECT_EQ(paths[1].path, "templates/finish.json");
    EXPECT_TRUE(paths.chart.empty());
    EXPECT_EQ(kv::FieldTraits<levels::ObstacleList>::write(paths), kv::Json({"templates/block.json", "templates/finish.json"}));
}

TEST_F(Compile, BadListsAndBadChartsFailTheSceneAndKeepTheCurrentOne) {
    // Loaded once, before the loop, so every bad load has this scene to leave in place.
    game.loadText(holderScene(R"({"chart": "levels/mini.chart"})"), "good");
    struct Case {
        std::string list, message;
    };
    // An error inside a chart names the chart and its line. An error in the field names the scene
    // and a JSON path: down to /list/chart when the path cannot be used, to /list when the shape
    // is wrong, and to /list/0 for a bad entry.
    const Case cases[] = {
        {R"({"chart": "levels/broken.chart"})", "levels/broken.chart:3: expected a block kind defined with @kind, got \"blok\""},
        {R"({"chart": "levels/none.chart"})", "bad: /objects/0/components/0/list/chart"},
        {R"({"chart": "../outside.chart"})", "bad: /objects/0/components/0/list/chart"},
        {R"({"chart": 3})", "bad: /objects/0/components/0/list: expected a list of template paths or {\"chart\": "},
        {R"({"chart": "levels/mini.chart", "speed": 2})", "expected a list of template paths or {\"chart\""},
        {R"({"chart": "levels/mini.chart", "practice": 1})", "expected a list of template paths or {\"chart\""},
        {R"({"practice": true})", "expected a list of template paths or {\"chart\""},
        {R"("levels/mini.chart")", "expected a list of template paths or {\"chart\""},
        {R"([3])", "bad: /objects/0/components/0/list/0: expected a template path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        try {
            game.loadText(holderScene(c.list), "bad");
            ADD_FAILURE() << "no error";
        } catch (const kv::DataError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        // Checked after each case, since a load that cleared the scene before reading the field
        // would lose both the name and the object.
        EXPECT_EQ(game.scenes().activeSceneName(), "good");
        ASSERT_NE(game.component<ChartHolder>("H"), nullptr);
    }
}

TEST_F(Compile, ACompiledStepSpawnsAsABlockThatFalls) {
    auto list = compile("R block\n");
    kv::GameObject& block = game.engine().instantiate(*list[0].root, kv::Vec3{0, 20, 0});
    block.getComponent<Obstacle>()->speed = 10;
    game.step(30);
    EXPECT_FALSE(block.isPrototype());
    // From 20 at speed 10, the 30 frames cover half a second and so 5 units.
    EXPECT_NEAR(block.transform().position().y, 15, 1e-3);
    kv::Transform* b = block.transform().find("Block");
    ASSERT_NE(b, nullptr);
    // The child keeps its local 0.75 above the falling root: 15 + 0.75.
    EXPECT_NEAR(b->position().y, 15.75f, 1e-3);
    auto* collider = b->gameObject().getComponent<kv::BoxCollider2D>();
    EXPECT_TRUE(collider->simulated());
}

}  // namespace
