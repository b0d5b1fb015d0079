/*
 * Tests the music a level scene plays through anamuz, and the menu music object that outlives
 * scene loads. Each test loads a small scene through GameAudio, steps the game so that its
 * components start, then calls them directly and checks the log, the objects or the mixed samples.
 * Sound is judged against a separate decode of the same OGG file, so both the track and its
 * starting point are verified.
 */
#include <gtest/gtest.h>

#include "GameAudioFixture.h"
#include "game/GameTypes.h"
#include "game/audio/StopMM.h"
#include "game/audio/anamuz.h"
#include "platform/core/Log.h"

using kvtest::GameAudio;

namespace {

const char* kLevel = R"({"objects": [{"name": "Music", "components": [{"type": "anamuz"}]}]})";

struct LevelMusic : ::testing::Test {
    void SetUp() override {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    void TearDown() override { kv::Log::setStderr(true); }
};

// Takes the largest difference between samples at the same position. The length check comes first
// because the loop indexes the reference by the mixed block's size.
void expectStartsAt(const std::vector<float>& mixed, const std::vector<float>& reference) {
    ASSERT_GE(reference.size(), mixed.size());
    float worst = 0;
    for (size_t i = 0; i < mixed.size(); ++i) worst = std::max(worst, std::abs(mixed[i] - reference[i]));
    EXPECT_LT(worst, 1e-4f);
}

}  // namespace

TEST_F(LevelMusic, EachWorldSceneLoadsItsOwnTrackAndOthersNone) {
    // The world is the index less 4, so 5 gives L1B and 9 gives L5B. Indices 4 and 10 lie just
    // outside that range, and a null log means no track is expected.
    struct Case {
        int index;
        const char* log;
    } cases[] = {{5, "L1B"}, {7, "L3B"}, {9, "L5B"}, {4, nullptr}, {10, nullptr}, {0, nullptr}};
    for (auto& c : cases) {
        // Made before the fixture, so it also catches what is logged during the load, and anew for
        // each case, because the whole list of lines is compared.
        kv::LogCapture log;
        GameAudio fx(kLevel, c.index);
        fx.game().step();
        auto* music = anamuz::Instance();
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->activeScene, c.index);
        if (c.log) {
            EXPECT_NE(music->MusicID, 0) << c.index;
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.log});
        } else {
            EXPECT_EQ(music->MusicID, 0) << c.index;
            EXPECT_TRUE(log.lines().empty()) << c.index;
        }
    }
}

TEST_F(LevelMusic, PlayStartsAtSixtyMillisecondsAndStopRewindsThere) {
    GameAudio fx(kLevel, 7);
    fx.game().step();
    auto* music = anamuz::Instance();
    fx.game().step();
    for (float s : fx.mixed()) ASSERT_EQ(s, 0.0f);  // loaded and positioned, silent
    music->PlayMusic();
    fx.game().step();
    expectStartsAt(fx.mixed(), fx.track(3, 60));
    // Moves playback a third of a second on, so that the comparison after the second PlayMusic can
    // tell a rewind from a resume.
    fx.game().step(20);
    music->StopMusic();
    fx.game().step();
    for (float s : fx.mixed()) ASSERT_EQ(s, 0.0f);
    music->PlayMusic();
    fx.game().step();
    expectStartsAt(fx.mixed(), fx.track(3, 60));
}

TEST_F(LevelMusic, TheTrackSoundsWhateverTheMasterVolumeAndThePause) {
    GameAudio fx(kLevel, 5);
    fx.game().step();
    // With volume 0 and the pause set, the mix must still equal the reference at full level, so
    // neither setting may reach the track.
    fx.audio().setMasterVolume(0);
    fx.audio().setPaused(true);
    anamuz::Instance()->PlayMusic();
    fx.game().step();
    expectStartsAt(fx.mixed(), fx.track(1, 60));
}

TEST_F(LevelMusic, ASceneWithoutATrackRejectsPlayWithOneLoggedErrorAndGoesOn) {
    kv::LogCapture log;
    GameAudio fx(kLevel, 4);
    fx.game().step();
    auto* music = anamuz::Instance();
    music->PlayMusic();
    music->StopMusic();
    EXPECT_EQ(log.count("audio: music id 0 is unknown"), 2);  // one per call
    fx.game().step();  // the game goes on
}

TEST_F(LevelMusic, OnlyTheFirstLiveComponentIsTheInstance) {
    GameAudio fx(R"({"objects": [{"name": "A", "components": [{"type": "anamuz"}]},
                                 {"name": "B", "components": [{"type": "anamuz"}]}]})", 6);
    EXPECT_EQ(&anamuz::Instance()->gameObject(), fx.game().find("A"));
    // B is still in the scene, yet it does not take over: Instance() is null after the step.
    fx.game().engine().destroy(*fx.game().find("A"));
    fx.game().step();
    EXPECT_EQ(anamuz::Instance(), nullptr);  // a destroyed one counts as absent
}

TEST_F(LevelMusic, MenuMusicObjectSurvivesLoadsOneCopyAtATime) {
    // The raw string needs the delimiter J because the name "AudioManager (1)" contains a bracket
    // followed by a quote, which would end a plain one.
    const char* menu = R"J({"objects": [{"name": "MenuMusic", "tag": "MenuMusic", "components": [{"type": "MainMenuMSC"}]},
                                       {"name": "AudioManager"}, {"name": "AudioManager (1)"}, {"name": "Stopper",
                                        "components": [{"type": "StopMM"}]}]})J";
    GameAudio fx(menu, 1);
    auto& game = fx.game();
    auto count = [&] { return game.engine().findGameObjectsWithTag("MenuMusic").size(); };
    game.step();
    EXPECT_EQ(count(), 1u);
    // Loading the same scene again brings in another MenuMusic object, so a count of one shows
    // that the surplus copy is gone after a step.
    game.scenes().loadScene(1);
    game.step();
    EXPECT_EQ(count(), 1u);
    game.scenes().loadScene(1);
    game.step(2);
    EXPECT_EQ(count(), 1u);
    kv::Ref<kv::GameObject> kept(game.engine().findWithTag("MenuMusic"));

    // Looked up after the last load, so the pointer belongs to the scene now running.
    auto* stopper = game.find("Stopper")->getComponent<StopMM>();
    stopper->STOPmm();
    game.step();
    EXPECT_EQ(game.find("AudioManager"), nullptr);
    EXPECT_EQ(game.find("AudioManager (1)"), nullptr);
    EXPECT_TRUE(kept);
    stopper->STOPmm();  // with neither object present nothing changes
    game.step();
    EXPECT_TRUE(kept);

    game.engine().destroy(*kept);
    game.step();
    game.scenes().loadScene(1);
    game.step();
    EXPECT_EQ(count(), 1u);  // the next copy takes its place
}
