// Saved progress: the keys and their defaults, the crystals from pickup to save, the deaths.
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "game/progress/CrysAudio.h"
#include "game/progress/CrysAudio6.h"
#include "game/progress/CrystallsL2B.h"
#include "game/progress/DeathL2b.h"
#include "game/progress/Worlds.h"
#include "game/run/LevelScene.h"
#include "platform/audio/AudioOutput.h"
#include "platform/render/Renderers.h"
#include "support/AudioFixtures.h"

using runtest::kRightX;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The level fixture gives a game with a store of its own for each test.
class Keys : public runtest::Level {};

TEST_F(Keys, AFreshStoreReadsEveryDefault) {
    load();
    SavedKeys keys = saved();
    for (int w = 1; w <= 5; ++w) {
        EXPECT_EQ(keys.getInt(keys::gem(w)), 0);
        EXPECT_EQ(keys.getInt(keys::errors(w)), 0);
        EXPECT_EQ(keys.getInt(keys::breakPiece(w)), 0);
    }
    EXPECT_EQ(keys.getFloat(keys::BestScore), 0.0f);
    for (auto key : {keys::Levels, keys::Welcome, keys::MuteMusic, keys::MuteEfx}) EXPECT_EQ(keys.getInt(key), 0);
    // The one key whose default is not 0: a store that has never held it reads as 1, so the rating
    // request is still allowed.
    EXPECT_EQ(keys.getInt(keys::RateEnabled), 1);
    EXPECT_EQ(keys.getInt(keys::crystal(3, "G2")), 0);
    // A stored 0 must read as 0 and not fall back to the default. Deleting the key brings the 1
    // back.
    keys.setInt(keys::RateEnabled, 0);
    EXPECT_EQ(keys.getInt(keys::RateEnabled), 0);
    keys.deleteAll();
    EXPECT_EQ(keys.getInt(keys::RateEnabled), 1);
}

TEST_F(Keys, NamesSumsAndTheWorldTable) {
    load();
    EXPECT_EQ(keys::gem(1), "G1");
    EXPECT_EQ(keys::errors(5), "ErrorsL5B");
    EXPECT_EQ(keys::breakPiece(3), "BreakL3B");
    EXPECT_EQ(keys::crystal(3, "G2"), "C3G2");
    // There are five worlds, and a number outside them throws instead of making up a key.
    EXPECT_THROW(keys::gem(6), std::out_of_range);
    SavedKeys keys = saved();
    // The worlds get 10, 20, 30, 40 and 50, so the first four give 100 and all five, the default,
    // give 150.
    for (int w = 1; w <= 5; ++w) keys.setInt(keys::gem(w), w * 10);
    EXPECT_EQ(keys.gemsUpTo(4), 100);
    EXPECT_EQ(keys.gemsUpTo(), 150);
    // A missing key counts as 0, and the new sum is returned.
    EXPECT_EQ(keys.addInt("ErrorsL1B", 2), 2);
    int total = 0;
    for (auto& w : kWorlds) total += w.crystals;
    EXPECT_EQ(total, 109);
    EXPECT_EQ(worldOfBuildIndex(7)->errorsKey, "ErrorsL3B");
    // A scene that belongs to no world gives null, so callers have to test the result before they
    // use it.
    EXPECT_EQ(worldOfBuildIndex(4), nullptr);
}

class Crystals : public runtest::Level {
protected:
    // The store's path is passed on so that a derived fixture can keep the store in a file.
    explicit Crystals(const std::string& prefs = ":memory:") : Level(60, runtest::gameData(), prefs) {}
    // A run with the marker at rest on the line (the starting press jumped).
    void playing() {
        startRun();
        game.step(40);
    }
    void touch(const std::string& crystal) {
        // The crystal is brought to the resting marker instead of steering the marker to it, so
        // playing() must have run first. The frames after it let the contact be found and handled.
        game.find(crystal)->transform().setPosition({0.415f, -2.5f, 0});
        game.step(3);
    }
    void finish() {
        // The same place as in touch(), so the gate meets the marker just as a crystal does.
        game.find("Gate")->transform().setPosition({0.415f, -2.5f, 0});
        game.step(3);
    }
    // The writes in the order they were made, each as "key=value". Writes that a test makes on the
    // store itself are in the list too.
    std::vector<std::string> prefWrites() {
        std::vector<std::string> out;
        for (auto& e : engine().trace().eventsOf("pref")) out.push_back(e["key"].get<std::string>() + "=" + e["value"].dump());
        return out;
    }
};

TEST_F(Crystals, ACrystalsKeyNamesItsObject) {
    // The scene's JSON is changed before it is loaded, because the crystals take their names from
    // the level's key: G4 turns the first one into C1G4.
    load([](kv::Json& s) { runtest::componentIn(s, "Run", "GameManager")["gamelevel"] = "G4"; });
    for (const char* name : {"C1G4", "C2G4", "C3G4"}) {
        auto* gem = game.find(name);
        ASSERT_NE(gem, nullptr) << name;
        EXPECT_EQ(gem->getComponent<CrystallsL2B>()->id, name);
    }
}

TEST_F(Crystals, ASavedCrystalIsGoneBeforePlayAndOnlyTheValueOneRemovesIt) {
    // Set before the load, as a crystal looks up its flag when the scene starts. The 2 shows that
    // the value is compared with 1 and not just tested for being there.
    engine().service<kv::Preferences>()->store().setInt("C2G1", 1);
    engine().service<kv::Preferences>()->store().setInt("C3G1", 2);
    load();
    EXPECT_EQ(game.find("C2G1"), nullptr);
    EXPECT_NE(game.find("C1G1"), nullptr);
    EXPECT_NE(game.find("C3G1"), nullptr);
}

TEST_F(Crystals, APickupCountsOnceGlitchesTheCameraAndJoinsTheList) {
    load();
    playing();
    touch("C2G1");
    EXPECT_EQ(marker().CrystallsCount, 1);
    EXPECT_EQ(game.find("C2G1"), nullptr);
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(marker().CrystallObject.size(), 1u);
    EXPECT_EQ(marker().CrystallObject[0].id, "C2G1");
    EXPECT_EQ(game.component<kv::Animator>("Main Camera L1B")->currentState(), "GlitchCrys");
}

TEST_F(Crystals, OnlyThePlayerPicksUp) {
    load();
    auto* gem = game.find("C1G1");
    // The handler is called directly with an object that is not the player. The step after it
    // gives a removal time to take effect, if one had been asked for.
    gem->getComponent<CrystallsL2B>()->onTriggerEnter(*game.find("Line"));
    game.step();
    EXPECT_NE(game.find("C1G1"), nullptr);
    EXPECT_EQ(marker().CrystallsCount, 0);
}

TEST_F(Crystals, DyingKeepsTheTotalAndWritesNoFlagAndTheCrystalsStayGoneUntilTheNextVisit) {
    load();
    playing();
    for (const char* c : {"C1G1", "C2G1", "C3G1"}) touch(c);
    EXPECT_EQ(marker().CrystallsCount, 3);
    // A death empties the run's count and list without a save. Restart goes on in the same scene,
    // so the crystals picked up are still missing; only loading the scene again builds them anew.
    run().GameOver();
    ui().Restart();
    game.step();
    EXPECT_EQ(marker().CrystallsCount, 0);
    EXPECT_THAT(marker().CrystallObject, IsEmpty());
    EXPECT_THAT(prefWrites(), IsEmpty());
    EXPECT_EQ(game.find("C1G1"), nullptr);
    load();  // the next visit
    EXPECT_NE(game.find("C1G1"), nullptr);
}

TEST_F(Crystals, TheFinishAddsTheRunsCrystalsThenSavesEachInPickupOrder) {
    engine().service<kv::Preferences>()->store().setInt("G1", 5);
    load();
    playing();
    // Picked up out of number order, so the saved order can only come from the pickups.
    for (const char* c : {"C3G1", "C1G1", "C2G1"}) touch(c);
    // Remembers where the trace stood, so that the search below skips the write of 5 and the
    // states from before the finish.
    auto before = engine().trace().events().size();
    finish();
    EXPECT_EQ(saved().getInt("G1"), 8);
    // The first entry is this test's own write. The finish then stores 5 + 3 = 8 in one write,
    // followed by the flags.
    EXPECT_THAT(prefWrites(), ElementsAre("G1=5", "G1=8", "C3G1=1", "C1G1=1", "C2G1=1"));
    // The total was written before the level-complete panel opened.
    long long written = -1, shown = -1;
    const auto& events = engine().trace().events();
    for (size_t i = before; i < events.size(); ++i) {
        // Keeps the first write after the finish and the last change to GAMEOVER. If that change
        // never comes, shown stays at -1 and the comparison fails.
        if (events[i]["ev"] == "pref" && written < 0) written = static_cast<long long>(i);
        if (events[i]["ev"] == "state" && events[i]["to"] == "GAMEOVER") shown = static_cast<long long>(i);
    }
    EXPECT_LT(written, shown);
    EXPECT_FALSE(game.find("Marker")->getComponent<kv::SpriteRenderer>()->enabled());

    ui().RestartFINISH();
    EXPECT_EQ(marker().CrystallsCount, 0);
    load();  // saved crystals never come back, so none can count twice
    for (const char* c : {"C1G1", "C2G1", "C3G1"}) EXPECT_EQ(game.find(c), nullptr);
}

// A second contact with the finish (another box of it, or after the run has ended) used to add the
// run's crystals to the world total again.
TEST_F(Crystals, OnlyTheContactThatCompletesTheLevelSaves) {
    load();
    playing();
    touch("C1G1");
    finish();
    EXPECT_EQ(saved().getInt("G1"), 1);
    // The gate has to leave the marker for a few frames, or putting it back would not be a new
    // contact.
    game.find("Gate")->transform().setPosition({-5, 10, 0});
    game.step(3);
    finish();
    // Still 1 and not 2: the second contact finds the level already completed.
    EXPECT_EQ(saved().getInt("G1"), 1);
}

// A store in a file, so another connection can see what is committed and when.
class CrystalsOnFile : public Crystals {
protected:
    // file() is static, so it can be called here before the base class is built.
    CrystalsOnFile() : Crystals(file()) {}
    ~CrystalsOnFile() override {
        // SQLite may keep a write-ahead log and its shared memory file beside the database, so
        // these go as well.
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file() + end);
    }
    static std::string file() {
        // The process id keeps test processes running at the same time out of each other's store.
        return (std::filesystem::temp_directory_path() / ("kelvane-finish-" + std::to_string(::getpid()) + ".db")).string();
    }
    // How many of `keys` another connection finds in the file.
    static int committed(const std::vector<std::string>& keys) {
        sqlite3* db = nullptr;
        // A second connection sees only what has been committed, never the game's open
        // transaction. It is opened anew for each count and only reads.
        sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        int n = 0;
        for (auto& key : keys) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?1", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The comparison adds 1 when the key has a row and 0 when it has none.
            n += sqlite3_step(s) == SQLITE_ROW;
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return n;
    }
};

// A kill between the total and the flags used to leave the total counted and the crystals in play,
// so the next visit counted them again.
TEST_F(CrystalsOnFile, TheFinishsTotalAndFlagsAreOneSave) {
    load();
    playing();
    touch("C1G1");
    touch("C2G1");
    const std::vector<std::string> keys = {"G1", "C1G1", "C2G1"};
    std::vector<int> seen;
    // Called for each write to the store, and each time it counts what the file holds at that
    // moment. Both lists are captured by reference, so they must live as long as writes can come.
    engine().service<kv::Preferences>()->store().setObserver(
        [&](std::string_view, const std::optional<kv::PrefValue>&) { seen.push_back(committed(keys)); });
    finish();
    // Three writes, the total and two flags, give three calls. Had each been committed by itself,
    // the counts would have risen along the way instead of staying at 0.
    EXPECT_THAT(seen, ElementsAre(0, 0, 0));  // nothing of it is in the file until all of it is
    EXPECT_EQ(committed(keys), 3);
}

TEST_F(Crystals, ThePickupSoundPlaysForItsOwnTagAndLogsSound) {
    load();
    auto* source = game.find("Marker")->getComponent<kv::AudioSource>();
    // Every sample of the clip is 0.25, so any sample of the output can be checked without knowing
    // where playback stands.
    source->setClip(kv::test::constantClip(48000, 0.25f, 0.25f));
    kv::LogCapture log;
    playing();
    auto* other = game.find("Marker")->getComponent<CrysAudio>();
    other->onTriggerEnter(*game.find("Gate"));  // another tag: nothing
    EXPECT_FALSE(source->isPlaying());
    touch("C1G1");
    EXPECT_EQ(log.count("SOUND"), 1);
    EXPECT_TRUE(source->isPlaying());
    // The level comes through unchanged, so the sound plays at full volume.
    EXPECT_FLOAT_EQ(audio().headlessOutput()->lastSamples()[10], 0.25f);
    EXPECT_EQ(CrysAudio6().reactsTo(), "PL1B");
}

class Deaths : public runtest::Level {};

TEST_F(Deaths, LeavingAWorldSceneAddsItsDeathsToThatWorldOnly) {
    // Three world scenes and one that belongs to no world. World 2's scene, 6, is left out on
    // purpose, so its key must stay untouched to the end.
    for (int index : {5, 7, 9, 3}) {
        SCOPED_TRACE(index);
        load({}, index);
        for (int i = 0; i < 3; ++i) {
            startRun();
            run().GameOver();
            ui().Restart();
            tap(kRightX);
        }
        // Exactly 3 in each round, so the counter starts from zero with every scene loaded.
        EXPECT_EQ(Death::instance->Deathss, 3);
        // Leaving for the menu is what saves the deaths.
        ui().LevelW1Menu(0);
        game.step();
        if (const World* w = worldOfBuildIndex(index)) {
            EXPECT_EQ(saved().getInt(w->errorsKey), 3);
        }
    }
    EXPECT_EQ(saved().getInt("ErrorsL2B"), 0);
    // A missing key and a stored 0 both read as 0, so only this tells that nothing was written.
    EXPECT_FALSE(engine().service<kv::Preferences>()->store().hasKey("ErrorsL2B"));
}

TEST_F(Deaths, LeavingWithNoDeathsWritesZeroAndASecondSaveAddsAgain) {
    load({}, 6);
    // Leaving writes the key even when there is nothing to add.
    ui().LevelW1Menu(0);
    EXPECT_TRUE(engine().service<kv::Preferences>()->store().hasKey("ErrorsL2B"));
    EXPECT_EQ(saved().getInt("ErrorsL2B"), 0);
    game.step();
    load({}, 6);
    startRun();
    run().GameOver();
    // Save adds the counter to the stored value and does not clear it, so one death saved twice
    // gives 2. Code that leaves a level must call it only once.
    Death::instance->Save();
    Death::instance->Save();
    EXPECT_EQ(saved().getInt("ErrorsL2B"), 2);
}

TEST_F(Deaths, EndlessEndsAndFinishesCountNoDeath) {
    load();
    startRun();
    // An endless run ends by its own call, and neither that nor completing a level reaches the
    // death counter.
    run().GameOverZEN();
    tap(kRightX);
    run().CompleteLvl();
    EXPECT_EQ(Death::instance->Deathss, 0);
}

TEST_F(Deaths, TheWorldTwoCounterAlwaysSavesIntoWorldTwoAndLogsTheScene) {
    load([](kv::Json& s) { runtest::objectIn(s, "Run")["components"].push_back({{"type", "DeathL2b"}}); }, 9);
    kv::LogCapture log;
    // The scene is given index 9, which is world 5's, so the check below can tell a fixed key from
    // one looked up by scene. The log capture starts before this load, because the message is
    // written as the counter starts.
    game.scenes().loadSceneText(R"({"objects": [{"name": "D", "components": [{"type": "DeathL2b"}]}]})", "extra", 9);
    game.step();
    EXPECT_TRUE(log.contains("Active Scene is 'extra'."));
    DeathL2b::instance->Plus();
    DeathL2b::instance->Plus();
    DeathL2b::instance->Save();
    // Both deaths go to world 2 although the active scene's index belongs to world 5, whose key
    // still reads 0.
    EXPECT_EQ(saved().getInt("ErrorsL2B"), 2);
    EXPECT_EQ(saved().getInt("ErrorsL5B"), 0);
}

}  // namespace
