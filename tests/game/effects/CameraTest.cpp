#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "EffectsFixture.h"
#include "game/effects/CameraFix.h"
#include "game/effects/CameraManager.h"
#include "game/effects/CameraTrigger.h"
#include "platform/render/Camera.h"

namespace {

using Json = nlohmann::json;

class CameraEffects : public kvtest::EffectsTest {
protected:
    kv::Camera& camera(const std::string& path = "Cam") { return component<kv::Camera>(path); }
    void loadFix(Json camera, Json fix) {
        camera["type"] = "Camera";
        fix["type"] = "CameraFix";
        game.loadText(Json{{"objects", {{{"name", "Cam"}, {"components", {camera, fix}}}}}}.dump());
    }
    void screen(int w, int h) { game.engine().input().setScreenSize(w, h); }
};

// ------------------------------------------------------------------ CameraFix

// Designed for 720 × 1280 (aspect 0.5625), a scene size of 5.
TEST_F(CameraEffects, OrthographicSizeKeepsTheDesignedWidthOrHeightOrABlend) {
    struct Case {
        int w, h;
        float widthOrHeight;
        float size;
    } cases[] = {
        {1080, 2340, 0, 6.09375f},     // 5 × 0.5625 ÷ 0.4615: the same width, more height
        {1080, 2340, 1, 5},            // the designed height
        {1080, 2340, 0.5f, 5.546875f},
        {1080, 2340, -1, 6.09375f},    // clamped to 0
        {1080, 2340, 2, 5},            // clamped to 1
        {720, 1280, 0, 5},             // the designed aspect: unchanged for any blend
        {1080, 1920, 0.5f, 5},
        {720, 1280, 1, 5},
        {1080, 1620, 0, 4.21875f},     // wider than designed: less height
        {1920, 1080, 0, 1.58203125f},  // landscape
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " blend " + std::to_string(c.widthOrHeight));
        screen(c.w, c.h);
        loadFix({{"orthographicSize", 5}}, {{"WidthOrHeight", c.widthOrHeight}});
        game.step();
        EXPECT_NEAR(camera().orthographicSize, c.size, 1e-5f);
        game.step(3);
        EXPECT_NEAR(camera().orthographicSize, c.size, 1e-5f);  // fits from the scene value, never from its own result
    }
}

// KeepDesignedView: the width fit where the screen is narrower than designed, the designed height
// where the width fit would cut it, for both kinds of camera.
TEST_F(CameraEffects, KeepingTheDesignedViewNeverCutsItsHeight) {
    struct Case {
        int w, h;
        bool orthographic;
        float value;
    } cases[] = {
        {1080, 2340, true, 6.09375f}, {1920, 1080, true, 5}, {1000, 1000, true, 5}, {720, 1280, true, 5},
        {1920, 1080, false, 60}, {1080, 2340, false, 70.2639f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        screen(c.w, c.h);
        loadFix({{"orthographic", c.orthographic}, {"fieldOfView", 60}, {"orthographicSize", 5}}, {{"KeepDesignedView", true}});
        game.step();
        EXPECT_NEAR(c.orthographic ? camera().orthographicSize : camera().fieldOfView, c.value, 1e-3f);
    }
}

TEST_F(CameraEffects, FitFollowsAResizeOnTheNextFrame) {
    screen(1080, 2340);
    loadFix({{"orthographicSize", 5}}, {{"DefaultResolution", {1080, 1920}}});
    game.step();
    EXPECT_NEAR(camera().orthographicSize, 6.09375f, 1e-5f);  // only the designed ratio counts
    screen(720, 1280);
    game.step();
    EXPECT_NEAR(camera().orthographicSize, 5, 1e-6f);
    screen(2340, 1080);
    game.step();
    EXPECT_NEAR(camera().orthographicSize, 5 * 0.5625f / (2340.0f / 1080.0f), 1e-5f);
}

// vertical = 2·atan(tan(horizontal / 2) ÷ aspect), the horizontal one being what the scene's 60° shows
// at the designed aspect; worked here in double precision.
TEST_F(CameraEffects, PerspectiveFieldOfViewKeepsTheDesignedHorizontalView) {
    const double rad = std::numbers::pi / 180;
    const double horizontal = 2 * std::atan(std::tan(30 * rad) * 0.5625) / rad;  // ≈ 35.98°
    auto vertical = [&](double aspect) { return 2 * std::atan(std::tan(horizontal / 2 * rad) / aspect) / rad; };
    struct Case {
        int w, h;
        float widthOrHeight;
        double fov;
    } cases[] = {
        {1080, 2340, 0, vertical(1080.0 / 2340.0)},  // ≈ 70.26°
        {1080, 2340, 1, 60},
        {1080, 2340, 0.5f, (vertical(1080.0 / 2340.0) + 60) / 2},
        {720, 1280, 0, 60},
        {1080, 1620, 0, vertical(1080.0 / 1620.0)},  // wider: a smaller vertical view
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " blend " + std::to_string(c.widthOrHeight));
        screen(c.w, c.h);
        loadFix({{"orthographic", false}, {"fieldOfView", 60}, {"orthographicSize", 5}}, {{"WidthOrHeight", c.widthOrHeight}});
        game.step(2);
        EXPECT_NEAR(component<CameraFix>("Cam").designedHorizontalFov(), horizontal, 1e-3);
        EXPECT_NEAR(camera().fieldOfView, c.fov, 1e-3);
        EXPECT_EQ(camera().orthographicSize, 5);  // a perspective camera's size is not touched
    }
}

TEST_F(CameraEffects, FitNeedsACameraADesignedShapeAndAScreenWidth) {
    kv::LogCapture log;
    game.loadText(Json{{"objects",
                        {{{"name", "Bare"}, {"components", {{{"type", "CameraFix"}}}}},
                         {{"name", "Flat"},
                          {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}, {{"type", "CameraFix"}, {"DefaultResolution", {720, 0}}}}}}}}}
                      .dump());
    screen(1080, 2340);
    game.step(3);
    EXPECT_EQ(log.count("effects: CameraFix on 'Bare' has no Camera on its object"), 1);
    EXPECT_EQ(log.count("effects: CameraFix on 'Flat' needs a DefaultResolution with a positive width and height"), 1);
    EXPECT_EQ(camera("Flat").orthographicSize, 5);
    EXPECT_EQ(log.count("threw"), 0);

    loadFix({{"orthographicSize", 5}}, Json::object());
    game.step();
    screen(0, 2340);  // a screen of no width: the last fit stays
    game.step(2);
    EXPECT_NEAR(camera().orthographicSize, 6.09375f, 1e-5f);
}

// ------------------------------------------------------------------ CameraManager

class Widening : public CameraEffects {
protected:
    // A main camera, a second camera the scene wrongly names, and the manager.
    void loadManager(float size) {
        game.loadText(Json{{"objects",
                            {{{"name", "Main"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}, {"orthographicSize", size}}}}},
                             {{"name", "Other"}, {"components", {{{"type", "Camera"}, {"orthographicSize", size}}}}},
                             {{"name", "Manager"}, {"components", {{{"type", "CameraManager"}, {"cam", "Other"}}}}}}}}
                          .dump());
    }
    CameraManager& manager() { return component<CameraManager>("Manager"); }
    float size() { return camera("Main").orthographicSize; }
};

// 0.5 units a second is 1/128 of a unit a frame at 64 fps: 128 frames from 6 to 7 and back.
TEST_F(Widening, GlidesBetweenSixAndSevenAtHalfAUnitASecond) {
    loadManager(6);
    game.step();  // the manager takes the main camera
    EXPECT_EQ(manager().cam.get(), &camera("Main"));
    EXPECT_FALSE(manager().isOn());
    game.step(10);
    EXPECT_EQ(size(), 6);
    manager().Move();
    game.step(64);
    EXPECT_EQ(size(), 6.5f);
    game.step(64);
    EXPECT_EQ(size(), 7);
    game.step(30);
    EXPECT_EQ(size(), 7);
    EXPECT_EQ(camera("Other").orthographicSize, 6);  // whatever the scene set, the main camera is driven

    manager().MoveBack();
    game.step(32);
    EXPECT_EQ(size(), 6.75f);
    manager().Move();  // turns back at once
    game.step();
    EXPECT_EQ(size(), 6.75f + 1.0f / 128);
    manager().MoveBack();
    game.step(200);
    EXPECT_EQ(size(), 6);
}

TEST_F(Widening, StandsStillAtTimeScaleZero) {
    loadManager(6);
    manager().Move();
    game.step(16);
    game.engine().setTimeScale(0);
    game.step(50);
    EXPECT_EQ(size(), 6.125f);
}

// The steps are not clamped, and a size outside the band is only ever moved towards it.
TEST_F(Widening, SizesOutsideTheBandMoveOnlyTowardsIt) {
    struct Case {
        float start;
        bool on;
        float afterOne, afterTen;
    } cases[] = {
        {5, false, 5, 5},
        {5, true, 5 + 1.0f / 128, 5 + 10.0f / 128},
        {8, true, 8, 8},
        {8, false, 8 - 1.0f / 128, 8 - 10.0f / 128},
        {6.995f, true, 6.995f + 1.0f / 128, 6.995f + 1.0f / 128},  // one step past 7, then still
        {6.004f, false, 6.004f - 1.0f / 128, 6.004f - 1.0f / 128},  // one step below 6, then still
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.on ? " on" : " off"));
        loadManager(c.start);
        if (c.on) manager().Move();
        game.step();
        EXPECT_FLOAT_EQ(size(), c.afterOne);
        game.step(9);
        EXPECT_FLOAT_EQ(size(), c.afterTen);
    }
}

TEST_F(Widening, WithoutAMainCameraItSaysSoAndStaysIdle) {
    kv::LogCapture log;
    game.loadText(R"({"objects": [{"name": "Manager", "components": [{"type": "CameraManager"}]}]})");
    game.step(5);
    component<CameraManager>("Manager").Move();
    game.step(5);
    EXPECT_EQ(log.count("effects: CameraManager on 'Manager' finds no main camera"), 1);
    EXPECT_EQ(log.count("threw"), 0);
}

// On a camera that CameraFix fits, the manager's change lasts one frame and never adds up.
TEST_F(Widening, CameraFixOverridesTheGlideEveryFrame) {
    game.loadText(Json{{"objects",
                        {{{"name", "Main"},
                          {"tag", "MainCamera"},
                          {"components", {{{"type", "Camera"}, {"orthographicSize", 6}}, {{"type", "CameraFix"}}}}},
                         {{"name", "Manager"}, {"components", {{{"type", "CameraManager"}}}}}}}}
                      .dump());
    game.step();
    manager().Move();
    game.step(100);
    EXPECT_EQ(size(), 6 + 1.0f / 128);
}

// ------------------------------------------------------------------ CameraTrigger

// The player falls through a "MoveCameraUp" zone, an untagged one and a "MoveCameraDown" one; the
// glide turns back before reaching 7.
TEST_F(CameraEffects, TriggerZonesSwitchTheManagerOnAndOff) {
    loadFile("camera_zones.json");
    auto& manager = component<CameraManager>("Manager");
    auto& player = object("Player").transform();
    auto& main = camera("Main Camera");
    int frame = 0;
    while (!manager.isOn() && frame < 200) game.step(), ++frame;
    ASSERT_TRUE(manager.isOn());
    EXPECT_LT(player.position().y, -0.4f);  // met the top zone's edge (y -0.9) with its own (0.25 below it)
    EXPECT_GT(player.position().y, -1.0f);
    while (manager.isOn() && frame < 400) {
        EXPECT_GT(player.position().y, -2.9f) << "the untagged zone switches nothing";
        game.step(), ++frame;
    }
    ASSERT_FALSE(manager.isOn());
    EXPECT_LT(player.position().y, -2.4f);
    const float peak = main.orthographicSize;
    EXPECT_GT(peak, 6);
    EXPECT_LT(peak, 7);
    game.step();
    EXPECT_LT(main.orthographicSize, peak);
}

}  // namespace
