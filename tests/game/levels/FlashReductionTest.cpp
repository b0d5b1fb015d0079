// Flash reduction in world 1 as shipped: each flash of the level (the camera glitch of a death, the
// side flash of a press, the finish's gold, the play-off) drawn at its brightest frame, and the
// change of luminance it makes over the whole screen measured against the frame before it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/GameTypes.h"
#include "game/effects/FlashReduction.h"
#include "game/effects/RunFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Graphics.h"
#include "support/Headless.h"

namespace {

constexpr int kWorld1 = 5;

double linear(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance per pixel (sRGB), 0..1.
std::vector<double> luminance(const kv::PixelImage& image) {
    std::vector<double> out(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        out[i] = 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
    }
    return out;
}

// The mean over the screen of each pixel's change in luminance: 0.1 is the limit.
double change(const kv::PixelImage& a, const kv::PixelImage& b) {
    auto la = luminance(a), lb = luminance(b);
    double sum = 0;
    for (std::size_t i = 0; i < la.size(); ++i) sum += std::abs(la[i] - lb[i]);
    return sum / la.size();
}

struct Flash {
    const char* what;
    const char* object;
    const char* trigger;
};

class FlashReductionInLevel : public ::testing::TestWithParam<Flash> {
protected:
    FlashReductionInLevel() : game(KELVANE_DATA_DIR) {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    ~FlashReductionInLevel() override { kv::Log::setStderr(true); }

    kv::PixelImage draw() {
        auto& g = game.session().graphics();
        g.device().setTarget(nullptr);
        g.drawFrame();
        return g.device().readPixels();
    }
    // The largest change against the frame before it, over the flash's first 0.3 s (a frame in three).
    double brightest(bool reduced) {
        game.engine().service<kv::Preferences>()->store().setInt(flash::kKey, reduced ? 1 : 0);
        game.load(kWorld1);
        game.step(3);
        const kv::PixelImage before = draw();
        game.find(GetParam().object)->getComponent<kv::Animator>()->setTrigger(GetParam().trigger);
        double most = 0;
        for (int f = 1; f <= 18; ++f) {
            game.step();
            if (f % 3 == 1 || f == 2) most = std::max(most, change(before, draw()));
        }
        return most;
    }
    kvtest::Headless game;
};

TEST_P(FlashReductionInLevel, KeepsTheScreenWithinATenthOfItsLuminance) {
    const double full = brightest(false), gentle = brightest(true);
    std::printf("%s: luminance change %.3f full, %.3f reduced\n", GetParam().what, full, gentle);
    EXPECT_LT(gentle, 0.1);
    EXPECT_LT(gentle, full);
}

INSTANTIATE_TEST_SUITE_P(Flashes, FlashReductionInLevel,
                         ::testing::Values(Flash{"the death glitch", "Main Camera L1B", "GOG"},
                                           Flash{"a side flash", "Canvas/FlashLeft", "FlashSide"},
                                           Flash{"the finish's gold", "Canvas/CL", "CL2"},
                                           Flash{"the play-off", "Canvas/Playoff", "Back"}),
                         [](const auto& info) { return std::string(info.param.trigger); });

TEST(FlashReductionSetting, FollowsTheStoreAndAppliesAtOnce) {
    registerGameTypes();
    kv::Log::setStderr(false);
    kvtest::Headless game(KELVANE_DATA_DIR);
    game.load(kWorld1);
    game.step(2);
    auto& engine = game.engine();
    auto* camera = game.find("Main Camera L1B")->getComponent<kv::Animator>();
    const std::string full = camera->controller().path;
    flash::setReduced(engine, true);
    EXPECT_EQ(camera->controller().path, "anim/camera-gentle.json");
    EXPECT_EQ(engine.service<kv::Preferences>()->store().getInt(flash::kKey), 1);
    EXPECT_TRUE(flash::reduced(engine));
    flash::setReduced(engine, false);
    EXPECT_EQ(camera->controller().path, full);
    EXPECT_FALSE(flash::reduced(engine));
    kv::Log::setStderr(true);
}

}  // namespace
