// The game's scenes as shipped: the boot scene, and the parts every level scene shares through its
// templates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "game/GameTypes.h"
#include "game/effects/TypeOutScript.h"
#include "game/progress/Death.h"
#include "game/run/ProgressBar.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/run/UIManager.h"
#include "platform/ui/Text.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Button.h"
#include "support/Headless.h"

namespace {

// Loads the shipped scenes into a headless engine and checks how they are wired, with next to no
// play. The game's types are registered before a test loads its first scene, and log output to
// stderr is off for the length of each test. The two helpers reduce a loaded scene to plain
// strings, so a test can compare a whole set at once and a surplus entry fails just as a missing
// one does.
class Scenes : public ::testing::Test {
protected:
    Scenes() : game(KELVANE_DATA_DIR) {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    ~Scenes() override { kv::Log::setStderr(true); }

    // Every button of the scene with what it calls: "UIManager.LevelW1Menu(1)".
    std::multiset<std::string> buttonOps(kv::KeyRole role) {
        // A multiset, because the number of equal calls matters: two buttons that both call
        // UIManager.Restart give two entries. It counts calls, not buttons, so a button with two
        // calls adds both.
        std::multiset<std::string> out;
        for (auto& o : game.engine().objects())
            if (auto* b = o->getComponent<kv::Button>(); b && b->keyboardRole() == role)
                for (auto& c : b->onClick()) out.insert(c.component + "." + c.op + (c.arg.index() ? "(" + kv::argText(c.arg) + ")" : ""));
        return out;
    }
    std::set<std::string> blockTags(const GameManager& run) {
        std::set<std::string> tags;
        for (const kv::Template& t : run.obstaclePrefabs)
            for (auto* child : t.root->transform().children()) {
                const kv::GameObject& o = child->gameObject();
                // rfind with position 0 is a prefix test, so every tag that starts with Gem is
                // left out.
                if (o.getComponent<kv::BoxCollider2D>() && !o.compareTag("Finish") && o.tag().rfind("Gem", 0) != 0) tags.insert(o.tag());
            }
        return tags;
    }
    kvtest::Headless game;
};

TEST_F(Scenes, TheBootSceneFadesIntoTheMainMenu) {
    game.load(0);
    // At 60 frames a second the 1.7 s take 102 frames, which leaves 8 to spare for the scene
    // change.
    game.step(110);  // the logo's 1.2 s and its 0.5 s fade-out
    EXPECT_EQ(game.scenes().activeSceneIndex(), 1);
}

TEST_F(Scenes, EveryLevelSceneHasItsPanelsMarkedButtonsCameraAndTaggedParts) {
    // 3 and 4 are the endless modes, 5 to 9 the worlds; the index comparisons below rest on this
    // split.
    for (int index : {3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE("build index " + std::to_string(index));
        game.load(index);
        game.step();
        auto& ui = *game.engine().findObjectOfType<UIManager>();
        auto& run = *game.engine().findObjectOfType<GameManager>();
        for (auto* panel : {&ui.mainMenuGui, &ui.pauseGui, &ui.gameplayGui, &ui.gameOverGui, &ui.Completelvl})
            EXPECT_TRUE(*panel);
        for (auto* text : {&ui.Ontext, &ui.Ontext2, &ui.Ontext3, &ui.Ontext4, &ui.Ontext5, &ui.Ontext6, &ui.Ontext7,
                           &ui.Ontext8, &ui.Ontext9, &ui.Ontext10, &ui.Ontext11}) {
            // Fatal, unlike the panel check, because the next line dereferences the text.
            ASSERT_TRUE(*text);
            EXPECT_FALSE((*text)->FinalText.empty());
        }
        EXPECT_EQ(ui.Motivation.size(), 5u);
        EXPECT_TRUE(ui.CL && ui.Playoff);

        EXPECT_EQ(buttonOps(kv::KeyRole::Pause), (std::multiset<std::string>{"UIManager.ShowPauseMenu"}));
        EXPECT_EQ(buttonOps(kv::KeyRole::Resume), (std::multiset<std::string>{"UIManager.HidePauseMenu"}));
        EXPECT_EQ(buttonOps(kv::KeyRole::Restart),
                  (std::multiset<std::string>{"UIManager.Restart", "UIManager.Restart", "UIManager.RestartFINISH"}));
        // Every way out goes to the level menu (2) from a world, to the main menu (1) from an endless
        // mode, and nothing else leaves the scene; leaving a completed level raises "Levels".
        const std::string out = "UIManager.LevelW1Menu(" + std::string(index >= 5 ? "2" : "1") + ")";
        // Three exits among the buttons without a role; the one with the Back role is checked
        // separately below.
        std::multiset<std::string> leave{out, out, out};
        if (index >= 5) leave.insert("NextLevel.UnLockLevels");  // the endless scenes have no finish
        EXPECT_EQ(buttonOps(kv::KeyRole::None), leave);
        EXPECT_EQ(buttonOps(kv::KeyRole::Back), (std::multiset<std::string>{out}));

        kv::GameObject* camera = game.find("Main Camera L1B");
        ASSERT_NE(camera, nullptr);
        auto* glitch = camera->getComponent<kv::Animator>();
        ASSERT_NE(glitch, nullptr);
        EXPECT_EQ(run.CameraGlitch.get(), camera);
        glitch->play("GlitchCrys");
        EXPECT_EQ(glitch->currentState(), "GlitchCrys");
        glitch->setTrigger("GOG");
        // play switches the state at once, but a trigger is acted on only when the animator next
        // updates, hence the frame.
        game.step();
        EXPECT_EQ(glitch->currentState(), "GOG");

        EXPECT_TRUE(run.player && run.player->compareTag("Player") && run.player->getComponent<Player>());
        EXPECT_TRUE(run.centerLine && run.centerLine->compareTag("CenterLine"));
        EXPECT_TRUE(run.uIManager && run.CL2 && run.Deathsss);
        // Equality also fails on an empty set or a mix, so one stray block with the other mode's
        // tag is caught.
        EXPECT_EQ(blockTags(run), (std::set<std::string>{index >= 5 ? "Obstacle" : "ObstacleZEN"}));
        EXPECT_EQ(run.Zen, index < 5);
        EXPECT_EQ(run.SpeedZen, index == 4);
        EXPECT_EQ(ui.Speedzen, index == 4);
        // The cast turns a reference into whether it is set: these two must be set in scene 4 and
        // unset in all the others.
        EXPECT_EQ(static_cast<bool>(run.ScoreSpeedZen), index == 4);
        EXPECT_EQ(static_cast<bool>(run.BestScore), index == 4);
        EXPECT_EQ(static_cast<bool>(ui.BAR), index >= 5);
    }
}

}  // namespace
