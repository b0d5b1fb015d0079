#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "game/effects/AudioBumper.h"
#include "game/effects/AudioScaler.h"
#include "game/effects/AudioSpectr.h"
#include "game/effects/AudioSyncColor.h"
#include "game/effects/CircleAnimation.h"
#include "game/effects/FlashReduction.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Image.h"

// Sets the published spectrum value directly, so a detector sees exactly the values a case lists.
class BeatVisualsTestAccess {
public:
    static void set(float v) { AudioSpectr::spectrumValue_ = v; }
};

namespace {

using Json = nlohmann::json;

// A detector that counts its beats (frame numbers from the first step, 0).
class CountingDetector : public BeatDetector {
public:
    static void reflect(kv::TypeBuilder<CountingDetector>& t) { fields(t); }
    void OnBeat() override {
        BeatDetector::OnBeat();
        beats.push_back(frame);
    }
    std::vector<int> beats;
    int frame = 0;
};

class BeatVisuals : public kvtest::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        kv::TypeRegistry::instance().add<CountingDetector>("CountingDetector");
        BeatVisualsTestAccess::set(0);
    }
    void TearDown() override {
        BeatVisualsTestAccess::set(0);
        EffectsTest::TearDown();
    }
    void loadOne(Json component, Json extra = Json::array()) {
        Json components = extra;
        components.push_back(component);
        game.loadText(Json{{"objects", {{{"name", "Deco"}, {"components", components}}}}}.dump());
    }
    // One frame in which the detectors read `value`.
    void frameWith(float value) {
        BeatVisualsTestAccess::set(value);
        game.step();
    }
    kv::Vec3 scale() { return object("Deco").transform().localScale(); }
    static constexpr float kDt = 1.0f / 64;
};

// ------------------------------------------------------------------ the detector

TEST_F(BeatVisuals, DetectorFindsCrossingsBothWaysAfterTheMinimumInterval) {
    struct Case {
        const char* what;
        float interval;
        std::vector<float> values;
        std::vector<int> beats;
    } cases[] = {
        {"a rise and a fall are two beats", 0, {0, 5, 5, 0}, {1, 3}},
        {"no beat on the very first step: the timer must pass the interval", 0, {5, 5, 0}, {2}},
        {"a value equal to the threshold is not above it", 0, {0, 1, 0, 1}, {}},
        {"interval 0: beats in consecutive frames", 0, {0, 5, 0, 5}, {1, 2, 3}},
        // 0.1 s at 1/64 s frames: the timer passes it after 7 frames; right after a beat it holds one.
        {"crossings inside the interval are dropped", 0.1f, {0, 5, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5}, {7, 15}},
        // 0.125 s is exactly 8 frames: a crossing then is dropped, the next frame's counts.
        {"exactly the interval is not more than it", 0.125f, {0, 0, 0, 0, 0, 0, 0, 0, 5, 0}, {9}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadOne({{"type", "CountingDetector"}, {"threshold", 1}, {"minimumBeatInterval", c.interval}});
        auto& fresh = component<CountingDetector>("Deco");
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            fresh.frame = static_cast<int>(i);
            frameWith(c.values[i]);
        }
        EXPECT_EQ(fresh.beats, c.beats);
    }
}

TEST_F(BeatVisuals, DetectorTimerStandsStillWhilePaused) {
    loadOne({{"type", "CountingDetector"}, {"threshold", 1}, {"minimumBeatInterval", 0.05f}});
    auto& d = component<CountingDetector>("Deco");
    frameWith(0);
    frameWith(0);
    EXPECT_FLOAT_EQ(d.beatTimer(), 2 * kDt);
    game.engine().setTimeScale(0);
    for (int i = 0; i < 10; ++i) frameWith(i % 2 ? 5 : 0);
    EXPECT_FLOAT_EQ(d.beatTimer(), 2 * kDt);
    EXPECT_TRUE(d.beats.empty());  // the timer never passes the interval
    game.engine().setTimeScale(1);
}

// ------------------------------------------------------------------ AudioScaler

// Time to beat 0.125 s = 8 frames; rest smoothing 4 a second closes 1/16 of the gap a frame.
TEST_F(BeatVisuals, ScalerReachesBeatScaleWithinTheTimeToBeatAndEasesBack) {
    loadOne({{"type", "AudioScaler"}, {"threshold", 1}, {"timeToBeat", 0.125f}, {"restSmoothingRate", 4},
             {"beatScale", {2, 3, 1}}, {"restScale", {1, 1, 1}}});
    auto& scaler = component<AudioScaler>("Deco");
    frameWith(0);
    frameWith(5);  // the beat: the move starts at t = 0, the ease is skipped
    EXPECT_TRUE(scaler.beating());
    EXPECT_EQ(scale(), (kv::Vec3{1, 1, 1}));
    for (int i = 1; i <= 4; ++i) frameWith(5);
    EXPECT_NEAR(scale().x, 1.5f, 1e-6f);
    EXPECT_NEAR(scale().y, 2.0f, 1e-6f);
    for (int i = 5; i <= 8; ++i) frameWith(5);
    EXPECT_EQ(scale(), (kv::Vec3{2, 3, 1}));  // exactly, on the eighth frame
    EXPECT_TRUE(scaler.beating());
    frameWith(5);
    EXPECT_FALSE(scaler.beating());  // cleared a frame later, after that frame's ease was skipped
    EXPECT_EQ(scale(), (kv::Vec3{2, 3, 1}));
    frameWith(5);
    EXPECT_NEAR(scale().x, 2 - 1.0f / 16, 1e-6f);
    EXPECT_NEAR(scale().y, 3 - 2.0f / 16, 1e-6f);
    for (int i = 0; i < 300; ++i) frameWith(5);
    EXPECT_NEAR(scale().x, 1, 1e-4f);
    EXPECT_NEAR(scale().y, 1, 1e-4f);
}

TEST_F(BeatVisuals, ABeatDuringAMoveRestartsItFromWhereTheScaleStands) {
    loadOne({{"type", "AudioScaler"}, {"threshold", 1}, {"timeToBeat", 0.125f}, {"restSmoothingRate", 4},
             {"beatScale", {3, 3, 3}}, {"restScale", {1, 1, 1}}});
    frameWith(0);
    frameWith(5);
    for (int i = 0; i < 4; ++i) frameWith(5);
    EXPECT_NEAR(scale().x, 2, 1e-6f);
    frameWith(0);  // a falling crossing: a new beat, from where the scale stands (the old move's
    const float from = scale().x;  // step of this frame never comes: it is stopped first)
    EXPECT_NEAR(from, 2, 1e-6f);
    for (int i = 0; i < 4; ++i) frameWith(0);
    EXPECT_NEAR(scale().x, from + (3 - from) / 2, 1e-5f);
    for (int i = 0; i < 4; ++i) frameWith(0);
    EXPECT_EQ(scale().x, 3);
}

// ------------------------------------------------------------------ AudioSyncColor

TEST_F(BeatVisuals, SyncColorRunsToABeatColourAndFlashReductionKeepsItGentle) {
    const kv::Color rest{0.1f, 0.1f, 0.2f, 1}, beat{1, 0.9f, 0.3f, 0.5f};
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        game.engine().service<kv::Preferences>()->store().setInt(flash::kKey, reduced ? 1 : 0);
        loadOne({{"type", "AudioSyncColor"}, {"threshold", 1}, {"timeToBeat", 0.0625f}, {"restSmoothingRate", 2},
                 {"beatColors", {{beat.r, beat.g, beat.b, beat.a}}}, {"restColor", {rest.r, rest.g, rest.b, rest.a}}},
                Json::array({{{"type", "Image"}, {"color", {rest.r, rest.g, rest.b, rest.a}}}}));
        auto& image = component<kv::Image>("Deco");
        frameWith(0);
        frameWith(5);
        for (int i = 0; i < 4; ++i) frameWith(5);
        const kv::Color expected = reduced ? kv::lerp(rest, beat, flash::kGentleBeat) : beat;
        EXPECT_EQ(image.color(), expected);
        EXPECT_EQ(component<AudioSyncColor>("Deco").randomIndex(), 0);
        for (int i = 0; i < 400; ++i) frameWith(5);
        EXPECT_NEAR(image.color().r, rest.r, 1e-4f);
        EXPECT_NEAR(image.color().a, rest.a, 1e-4f);
    }
}

TEST_F(BeatVisuals, SyncColorWithoutBeatColoursGoesWhite) {
    loadOne({{"type", "AudioSyncColor"}, {"threshold", 1}, {"timeToBeat", 0.0625f}},
            Json::array({{{"type", "Image"}, {"color", {0, 0, 0, 0}}}}));
    frameWith(0);
    for (int i = 0; i < 6; ++i) frameWith(5);
    EXPECT_EQ(component<kv::Image>("Deco").color(), (kv::Color{1, 1, 1, 1}));
}

// ------------------------------------------------------------------ AudioBumper, CircleAnimation

// The game-over sting on an engine source; the bumper follows band 0 of an analyser of it.
TEST_F(BeatVisuals, BumperFollowsItsBandAndGlowsWithIt) {
    game.loadText(R"({"objects": [
      {"name": "Kick", "components": [{"type": "AudioSource", "clip": "gameover.ogg", "loop": true, "playOnAwake": false}]},
      {"name": "Bands", "components": [{"type": "AudioAnalyser", "sources": ["Kick:AudioSource"]}]},
      {"name": "Deco", "scale": [1, 2, 1], "components": [
        {"type": "AudioBumper", "spectrumAnalyser": "Bands:AudioAnalyser", "frequencyBand": 0, "multiplier": 0.5}],
       "children": [{"name": "Glow", "components": [{"type": "MeshRenderer", "material": {"_EmissionColor": "#ffffff"}}]}]}
    ]})");
    auto& bands = component<kv::AudioAnalyser>("Bands");
    auto& glow = component<kv::MeshRenderer>("Deco/Glow");
    game.step(2);
    EXPECT_EQ(scale(), (kv::Vec3{1, 2, 1}));  // level 0: exactly the base scale, a black glow
    EXPECT_EQ(glow.material.color("_EmissionColor"), (kv::Color{0, 0, 0, 1}));
    component<kv::AudioSource>("Kick").play();
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        // The analyser updates after the frame's callbacks, so a frame shows the level before it.
        const float level = bands.bandLevel(0);
        game.step();
        highest = std::max(highest, level);
        ASSERT_NEAR(scale().y, 2 + level * 0.5f, 1e-5f) << i;
        ASSERT_NEAR(scale().x, 1, 1e-6f);
        const kv::Color c = glow.material.color("_EmissionColor");
        ASSERT_NEAR(c.r, 0.5f * level, 1e-6f);
        ASSERT_NEAR(c.g, 0.4f * level, 1e-6f);
        ASSERT_NEAR(c.b, level, 1e-6f);
        ASSERT_EQ(c.a, 1);
    }
    EXPECT_GT(highest, 0.01f);  // it did move
    component<kv::AudioSource>("Kick").stop();
    game.step(120);
    EXPECT_EQ(scale(), (kv::Vec3{1, 2, 1}));  // fallen back to silence
}

TEST_F(BeatVisuals, CircleAnimationTurnsItsObjectsFiftyDegreesASecond) {
    game.loadText(R"({"objects": [
      {"name": "Ring", "rotation": [0, 0, 10]},
      {"name": "Star", "rotation": [0, 0, -20]},
      {"name": "Spinner", "components": [{"type": "CircleAnimation", "animObjects": ["Ring", "Star"]}]}
    ]})");
    game.step(64);
    EXPECT_NEAR(object("Ring").transform().eulerAngles().z, 60, 1e-3f);
    EXPECT_NEAR(object("Star").transform().eulerAngles().z, 30, 1e-3f);
    game.engine().setTimeScale(0);
    game.step(10);
    EXPECT_NEAR(object("Ring").transform().eulerAngles().z, 60, 1e-3f);
    game.engine().setTimeScale(1);
}

}  // namespace
