// World 1's recorded solution replayed, its whole trace pinned by a hash (the content checks of
// every world are in WorldsTest.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>

#include "game/GameTypes.h"
#include "game/run/UIManager.h"
#include "platform/app/InputScript.h"
#include "platform/core/Log.h"
#include "support/GameData.h"
#include "support/Headless.h"

namespace {

using kvtest::readText;
using kvtest::gameData;

class Scene : public ::testing::Test {
protected:
    Scene() : game(gameData()) {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    ~Scene() override { kv::Log::setStderr(true); }
    kvtest::Headless game;
};

// What happens when the recorded solution is replayed, pinned: a hash of every trace event, from the
// scene's load to two seconds after the finish. An optimisation must leave it alone; a change of
// behaviour updates the value, with the reason in the commit. The trace holds game time only; a
// field that ever carries wall-clock time belongs in kWallClockFields.
TEST_F(Scene, TheRecordedSolutionLeavesThePinnedTrace) {
    const std::set<std::string> kWallClockFields = {};
    game.load(5);
    game.session().play(kv::parseInputScript(readText(gameData() / "levels/world1.solution"), "levels/world1.solution"));
    auto& ui = *game.engine().findObjectOfType<UIManager>();
    int after = -1;
    for (int frame = 0; frame < 7200 && after != 0; ++frame) {
        game.step();
        if (after < 0 && ui.Completelvl->activeInHierarchy()) after = 120;
        if (after > 0) --after;
    }
    ASSERT_EQ(after, 0) << "the run never reached the finish";

    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bits
    auto& events = game.engine().trace().events();
    for (kv::Json e : events) {
        for (auto& f : kWallClockFields) e.erase(f);
        for (unsigned char c : e.dump() + "\n") hash = (hash ^ c) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 0x0bc424822522ed69ull) << "the replay of world 1 changed: " << events.size() << " events, hash 0x" << std::hex
                            << hash;
}

}  // namespace
