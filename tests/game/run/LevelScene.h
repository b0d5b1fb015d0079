#pragma once
// A headless level scene for the run and progress tests: the real session on tests/data/game, the
// level of scenes/level.json (optionally patched before it loads) and shortcuts to its components.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/progress/Death.h"
#include "game/progress/SavedKeys.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/run/UIManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/audio/OggEncoder.h"
#include "platform/physics/Physics.h"
#include "support/AudioFixtures.h"
#include "support/Headless.h"
#include "support/TempDir.h"

namespace runtest {

inline std::filesystem::path gameData() { return kvtest::testData() / "game"; }

// A copy of the test data with short level tracks "L1B.ogg" to "L5B.ogg" (2 s of a sine) beside it.
inline std::filesystem::path dataWithTracks() {
    static kv::test::TempDir dir;
    static bool made = false;
    if (!made) {
        std::filesystem::copy(gameData(), dir.path(""), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(dir.path("audio"));
        auto ogg = kv::encodeOgg(kv::test::sine(440, 2.0, 48000, 2, 0.2f), 48000, 2);
        for (int w = 1; w <= 5; ++w) dir.write("audio/L" + std::to_string(w) + "B.ogg", ogg);
        made = true;
    }
    return dir.path("");
}

inline kv::Json readJson(const std::string& relative) {
    std::ifstream in(gameData() / relative);
    return kv::Json::parse(in);
}

// The component of `type` on the top-level object `name` of a scene's JSON.
inline kv::Json& componentIn(kv::Json& scene, const std::string& name, const std::string& type) {
    for (auto& o : scene["objects"])
        if (o.value("name", "") == name)
            for (auto& c : o["components"])
                if (c.value("type", "") == type) return c;
    throw std::runtime_error("no " + type + " on " + name);
}

inline kv::Json& objectIn(kv::Json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("no object " + name);
}

constexpr float kRightX = 540, kLeftX = 180, kMidY = 640;

class Level : public ::testing::Test {
protected:
    explicit Level(double fps = 60, const std::filesystem::path& data = gameData(), const std::string& prefs = ":memory:")
        : game(data, fps, prefs) {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    ~Level() override { kv::Log::setStderr(true); }

    // Loads the level at `buildIndex`, after `patch` has changed its JSON, and runs its first frame.
    void load(const std::function<void(kv::Json&)>& patch = {}, int buildIndex = 5) {
        kv::Json scene = readJson("scenes/level.json");
        if (patch) patch(scene);
        game.scenes().loadSceneText(scene.dump(), "level", buildIndex);
        game.step();
    }

    kv::Engine& engine() { return game.engine(); }
    UIManager& ui() { return *game.component<UIManager>("UI"); }
    GameManager& run() { return *game.component<GameManager>("Run"); }
    Player& marker() { return *game.component<Player>("Marker"); }
    kv::GameObject& panel(const std::string& name) { return game.find("Canvas")->transform().find(name)->gameObject(); }
    kv::Vec3 markerAt() { return game.find("Marker")->transform().position(); }
    kv::Vec2 gravity() { return kv::Physics::of(engine()).gravity(); }
    SavedKeys saved() { return SavedKeys(engine()); }
    kv::Audio& audio() { return *engine().service<kv::Audio>(); }

    // A press at (x, kMidY) held for `frames` frames, then released (one more frame).
    void tap(float x, int frames = 1) {
        game.press(x, kMidY);
        game.step(frames);
        game.release();
        game.step();
    }
    void startRun() {
        tap(kRightX);
        ASSERT_EQ(ui().gameState, GameState::PLAYING);
    }

    std::vector<std::string> states() {
        std::vector<std::string> out;
        for (auto& e : engine().trace().eventsOf("state")) out.push_back(e["to"]);
        return out;
    }
    std::vector<int> spawns() {
        std::vector<int> out;
        for (auto& e : engine().trace().eventsOf("spawn")) out.push_back(e["template"]);
        return out;
    }
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (auto& e : engine().trace().eventsOf("call")) out.push_back(e["op"]);
        return out;
    }

    kvtest::Headless game;
};

}  // namespace runtest
