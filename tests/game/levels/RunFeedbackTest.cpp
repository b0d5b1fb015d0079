// A run's end seen on the marker in the shipped scenes: a death bursts and flashes in a level and in
// an endless mode (which also shakes the camera and goes straight back to its start panel).
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/effects/RunFeedback.h"
#include "game/run/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderers.h"
#include "support/Headless.h"

namespace {

int shardsLeft(kvtest::Headless& game) {
    int n = 0;
    for (auto& o : game.engine().objects()) n += o->name() == "Shard" && !o->destroyRequested();
    return n;
}

TEST(RunFeedback, ADeathBurstsInEveryModeAndLeavesNothingBehind) {
    registerGameTypes();
    kv::Log::setStderr(false);
    for (int scene : {5, 3}) {
        SCOPED_TRACE(scene);
        kvtest::Headless game(KELVANE_DATA_DIR);
        game.load(scene);
        game.step(2);
        game.press(600, 900);  // starts the run; the marker stays on the right and meets a block
        game.step(8);
        game.release();
        auto* ui = game.engine().findObjectOfType<UIManager>();
        auto& feedback = *game.find("Marker")->getComponent<RunFeedback>();
        const kv::Vec3 cameraAt = game.find("Main Camera L1B")->transform().position();
        ASSERT_EQ(ui->gameState, GameState::PLAYING);
        auto* marker = game.find("Marker")->getComponent<kv::SpriteRenderer>();
        const kv::Color markerTint = marker->tint;
        int frames = 0;
        while (ui->gameState == GameState::PLAYING && frames++ < 60 * 30) game.step();
        ASSERT_NE(ui->gameState, GameState::PLAYING);
        game.step();
        EXPECT_GT(feedback.piecesFlying(), 10);
        EXPECT_GT(shardsLeft(game), 10);
        EXPECT_GT(marker->tint.b, markerTint.b);  // flashed towards white
        if (scene == 3) {
            EXPECT_EQ(ui->gameState, GameState::MENU);  // the endless mode is back on its panel at once
            EXPECT_TRUE(feedback.shaking());
        }
        game.step(90);
        EXPECT_EQ(feedback.piecesFlying(), 0);
        EXPECT_EQ(shardsLeft(game), 0);
        EXPECT_FALSE(feedback.shaking());
        EXPECT_EQ(marker->tint, markerTint);
        if (scene == 3) {
            EXPECT_EQ(game.find("Main Camera L1B")->transform().position(), cameraAt);
        }
    }
    kv::Log::setStderr(true);
}

}  // namespace
