#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Animatable.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "support/Headless.h"

using kv::Ease;
using ::testing::FloatNear;

namespace {

class Paint : public kv::Component, public kv::HasColor {
public:
    kv::Color tint{0, 0, 0, 1};
    kv::Color color() const override { return tint; }
    void setColor(kv::Color c) override { tint = c; }
};

// Something with a 2-vector, standing in for a UI rectangle's anchored position.
class Slider : public kv::Component {
public:
    kv::Vec2 at;
    int sets = 0;
};

kv::Tween& slide(kv::TweenService& tweens, Slider& s, kv::Vec2 end, float duration) {
    return tweens.to(
        s, [](Slider& x) { return x.at; },
        [](Slider& x, kv::Vec2 v) {
            x.at = v;
            ++x.sets;
        },
        end, duration);
}

struct Tweens : ::testing::Test {
    void SetUp() override { kv::Log::setStderr(false); }
    void TearDown() override { kv::Log::setStderr(true); }
    kv::TweenService& tweens() { return *game.engine().service<kv::TweenService>(); }
    kv::GameObject& make(const std::string& name) { return game.engine().createObject(name); }
    kvtest::Headless game;  // 60 frames a second
};

}  // namespace

TEST(Easing, CurvesMatchThePublishedFormulas) {
    // Worked by hand from the formulas, with s′ = 1.525 · 1.70158 = 2.5949095.
    struct Case {
        Ease curve;
        float t, value;
        float overshoot = kv::kDefaultOvershoot;
    };
    const Case cases[] = {
        {Ease::Linear, 0, 0}, {Ease::Linear, 0.3f, 0.3f}, {Ease::Linear, 1, 1},
        {Ease::OutQuad, 0, 0}, {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.75f, 0.9375f}, {Ease::OutQuad, 1, 1},
        {Ease::OutQuart, 0, 0}, {Ease::OutQuart, 0.25f, 0.68359375f}, {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::OutQuart, 0.75f, 0.99609375f}, {Ease::OutQuart, 1, 1},
        {Ease::InOutBack, 0, 0}, {Ease::InOutBack, 0.1f, -0.03751855f}, {Ease::InOutBack, 0.25f, -0.09968184f},
        {Ease::InOutBack, 0.5f, 0.5f}, {Ease::InOutBack, 0.75f, 1.09968184f}, {Ease::InOutBack, 0.9f, 1.03751855f},
        {Ease::InOutBack, 1, 1},
        {Ease::InOutBack, 0.25f, 0.0625f, 0},  // no overshoot: the in-out cubic, 4t³
        {Ease::InOutBack, 0.25f, -0.2234375f, 3},  // s′ = 4.575: ½·¼·(5.575·½ − 4.575)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.curve)) + " at " + std::to_string(c.t));
        EXPECT_THAT(kv::ease(c.curve, c.t, c.overshoot), FloatNear(c.value, 2e-6));
    }
    // Out-of-range enum values fall back to the default curve.
    EXPECT_THAT(kv::ease(static_cast<Ease>(17), 0.5f), FloatNear(0.75f, 1e-6));
}

TEST(Easing, InOutBackOvershootsBothEndsAndNoOtherCurveDoes) {
    float low = 0, high = 1;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        low = std::min(low, kv::ease(Ease::InOutBack, t));
        high = std::max(high, kv::ease(Ease::InOutBack, t));
        for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutQuart}) {
            EXPECT_GE(kv::ease(e, t), 0);
            EXPECT_LE(kv::ease(e, t), 1);
        }
    }
    EXPECT_THAT(low, FloatNear(-0.1f, 0.005f));  // the familiar 10 % dip
    EXPECT_THAT(high, FloatNear(1.1f, 0.005f));
}

TEST_F(Tweens, AVec2TweenRunsItsCurveFromTheValueAtItsFirstUpdateToTheEnd) {
    auto& s = make("Handle").addComponent<Slider>();
    s.at = {-40, 0};
    int completed = 0;
    slide(tweens(), s, {40, 0}, 0.4f).setEase(Ease::InOutBack).onComplete([&] { ++completed; });
    s.at = {-40, 10};  // moved before the first update: the tween starts from here
    float low = 0, high = 0;
    for (int i = 0; i < 24; ++i) {  // 0.4 s
        game.step();
        low = std::min(low, s.at.x);
        high = std::max(high, s.at.x);
        if (i == 0) {
            float u = kv::ease(Ease::InOutBack, (1 / 60.0f) / 0.4f);
            EXPECT_THAT(s.at.x, FloatNear(-40 + 80 * u, 1e-4));
            EXPECT_THAT(s.at.y, FloatNear(10 - 10 * u, 1e-4));
        }
    }
    EXPECT_LT(low, -40);  // past the start early on
    EXPECT_GT(high, 40);  // past the end late on
    EXPECT_EQ(s.at, (kv::Vec2{40, 0}));
    EXPECT_EQ(completed, 1);
    int sets = s.sets;
    game.step(10);
    EXPECT_EQ(s.sets, sets);  // ended
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(Tweens, TheHelpersDriveScaleXColourAndAPlainValueWithOutQuadByDefault) {
    auto& bar = make("Bar");
    auto& paint = bar.addComponent<Paint>();
    bar.transform().setLocalScale({1, 2, 3});
    std::vector<float> values;
    int updates = 0;
    tweens().localScaleX(bar.transform(), 4, 1).onUpdate([&] { ++updates; });
    tweens().color(paint, {1, 1, 0, 1}, 0.5f);
    tweens().value(10, 20, 1, [&](float v) { values.push_back(v); }).setEase(Ease::OutQuart);
    game.step(30);
    EXPECT_THAT(bar.transform().localScale().x, FloatNear(1 + 3 * 0.75f, 1e-4));  // OutQuad at ½
    EXPECT_EQ(bar.transform().localScale().y, 2);
    EXPECT_THAT(paint.tint.r, FloatNear(1, 1e-6));  // the 0.5 s colour tween is done
    EXPECT_EQ(paint.tint.b, 0);
    ASSERT_EQ(values.size(), 30u);
    EXPECT_THAT(values.back(), FloatNear(10 + 10 * 0.9375f, 1e-3));  // OutQuart at ½
    EXPECT_EQ(updates, 30);
    game.step(30);
    EXPECT_FLOAT_EQ(bar.transform().localScale().x, 4);
    EXPECT_FLOAT_EQ(values.back(), 20);
}

TEST_F(Tweens, DelaysAndChainedTweensCountScaledTime) {
    std::vector<float> values;
    auto& t = tweens().value(0, 1, 0.5f, [&](float v) { values.push_back(v); }).setEase(Ease::Linear).setDelay(0.25f);
    t.onComplete([&] { tweens().value(1, 0, 0.5f, [&](float v) { values.push_back(v); }).setEase(Ease::Linear); });
    game.step(14);  // the delay
    EXPECT_TRUE(values.empty());
    game.step();  // the delay ends with this frame: the tween starts with what it left, nothing
    ASSERT_EQ(values.size(), 1u);
    EXPECT_THAT(values[0], FloatNear(0, 1e-4));
    game.step(29);
    EXPECT_LT(values.back(), 1);
    game.step();
    EXPECT_FLOAT_EQ(values.back(), 1);
    game.step(30);  // the tween its onComplete started
    EXPECT_FLOAT_EQ(values.back(), 0);
    EXPECT_EQ(values.size(), 61u);
}

TEST_F(Tweens, KillEndsEveryTweenOfATargetAndItsComponentsOnly) {
    auto& bar = make("Bar");
    auto& other = make("Other");
    auto& paint = bar.addComponent<Paint>();
    auto& s = other.addComponent<Slider>();
    int completed = 0;
    tweens().localScaleX(bar.transform(), 4, 1).onComplete([&] { ++completed; });
    tweens().color(paint, {1, 1, 1, 1}, 1);
    float rolled = 0;
    tweens().value(0, 100, 1, [&](float v) { rolled = v; }).setTarget(bar);
    tweens().value(0, 100, 1, [](float) {});  // no target: kill(bar) cannot reach it
    slide(tweens(), s, {10, 10}, 1);
    game.step(10);
    kv::Vec3 scale = bar.transform().localScale();
    kv::Color tint = paint.tint;
    float at = rolled;

    EXPECT_EQ(tweens().kill(bar), 3);
    game.step(10);
    EXPECT_EQ(bar.transform().localScale(), scale);
    EXPECT_EQ(paint.tint, tint);
    EXPECT_EQ(rolled, at);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens().activeCount(), 2);
    EXPECT_GT(s.at.x, 0);

    // Killing a component reaches only its own tweens; a new tween starts from where the old stood.
    tweens().localScaleX(bar.transform(), 0, 1);
    tweens().color(paint, {0, 0, 0, 1}, 1);
    EXPECT_EQ(tweens().kill(paint), 1);
    game.step();
    EXPECT_LT(bar.transform().localScale().x, scale.x);
    EXPECT_EQ(paint.tint, tint);
    EXPECT_EQ(tweens().kill(bar), 1);
}

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    kv::LogCapture log;
    auto& bar = make("Bar");
    auto& paint = bar.addComponent<Paint>();
    auto& s = make("Handle").addComponent<Slider>();
    int completed = 0, rolled = 0;
    tweens().localScaleX(bar.transform(), 4, 1).onComplete([&] { ++completed; });
    tweens().color(paint, {1, 1, 1, 1}, 1).setDelay(2);
    tweens().value(0, 1, 1, [&](float) { ++rolled; }).setTarget(paint);
    slide(tweens(), s, {1, 1}, 1).onComplete([&] { ++completed; });
    // A tween without a target whose functions hold a handle that empties ends the same way.
    kv::Ref<Slider> held(s);
    tweens().to<float>([held] { return held->at.x; }, [held](float x) { held->at.x = x; }, 5, 1);
    game.step(5);
    game.engine().destroy(bar);
    game.engine().destroy(s.gameObject());
    game.step();  // they leave at the end of this frame
    int before = rolled;
    game.step(120);
    EXPECT_EQ(rolled, before);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens().activeCount(), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tweens, TimeScaleStretchesTweensAndZeroFreezesThemWithoutSetting) {
    auto& s = make("Handle").addComponent<Slider>();
    slide(tweens(), s, {60, 0}, 1).setEase(Ease::Linear).setDelay(0.1f);
    game.engine().setTimeScale(0);
    game.step(100);
    EXPECT_EQ(s.sets, 0);  // neither the delay nor the tween moved; nothing was set
    game.engine().setTimeScale(0.5f);
    game.step(11);  // 0.1 s of scaled time is the delay; it ends with the next frame
    EXPECT_EQ(s.sets, 0);
    game.step(61);  // then 0.5 s of scaled time
    EXPECT_THAT(s.at.x, FloatNear(30, 1e-2));
    game.engine().setTimeScale(0);
    int sets = s.sets;
    game.step(30);
    EXPECT_EQ(s.sets, sets);
    EXPECT_THAT(s.at.x, FloatNear(30, 1e-2));
    game.engine().setTimeScale(1);
    game.step(30);
    EXPECT_FLOAT_EQ(s.at.x, 60);
}
