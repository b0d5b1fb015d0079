#include <cmath>

#include "UiSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SmoothDamp.h"

namespace {

// A carousel: a full-width view 400 high around the screen's middle, content four views wide
// starting at the view's left edge, a card button at its start, and a scrollbar below.
const char* kCarousel = R"({"objects": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "View", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
        "sizeDelta": [0, 400]}, {"type": "Image"},
        {"type": "ScrollRect", "content": "Canvas/View/Content", "horizontalScrollbar": "Canvas/Bar"}],
     "children": [
      {"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
          "pivot": [0, 0.5], "sizeDelta": [2880, 400]}],
       "children": [
        {"name": "Card", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
            "anchoredPosition": [360, 0], "sizeDelta": [400, 300]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Ping"}]}]}]}]},
    {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
        "anchoredPosition": [0, 100], "sizeDelta": [600, 40]}, {"type": "Image"},
        {"type": "Scrollbar", "handleRect": "Canvas/Bar/Handle"}],
     "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]}]})";

struct Scroll : uitest::UiTest {
    void SetUp() override {
        UiTest::SetUp();
        game.loadText(kCarousel);
        game.step();
        view = &get<kv::ScrollRect>("Canvas/View");
        content = &get<kv::RectTransform>("Canvas/View/Content");
        bar = &get<kv::Scrollbar>("Canvas/Bar");
    }
    float x() { return content->anchoredPosition().x; }
    // Down at `from`, `frames` moves of `perFrame` pixels, one frame each, still held.
    void hold(float from, float perFrame, int frames, float y = 640) {
        press(from, y);
        game.step();
        for (int i = 1; i <= frames; ++i) {
            move(from + perFrame * static_cast<float>(i), y);
            game.step();
        }
    }
    void drag(float from, float perFrame, int frames, float y = 640) {
        hold(from, perFrame, frames, y);
        release();
        game.step();
    }
    // Steps until the view stands still; the number of frames it took.
    int settle(int cap = 1200) {
        for (int i = 1; i <= cap; ++i) {
            float before = x();
            game.step();
            if (x() == before && view->velocity() == kv::Vec2{}) return i;
        }
        return -1;
    }
    kv::ScrollRect* view = nullptr;
    kv::RectTransform* content = nullptr;
    kv::Scrollbar* bar = nullptr;
};

}  // namespace

TEST_F(Scroll, TheScrollbarFollowsADragThenInertiaCarriesOnAndSettles) {
    EXPECT_FLOAT_EQ(bar->size(), 0.25f);  // a quarter of the content is in view
    EXPECT_EQ(bar->value(), 0);
    hold(600, -20, 20);
    // The drag begins 10 px out and then follows the pointer: 400 px less the first step's 20.
    EXPECT_FLOAT_EQ(x(), -380);
    EXPECT_FLOAT_EQ(bar->value(), 380.0f / 2160);
    EXPECT_GT(-view->velocity().x, 1000);  // nearly 20 px a frame at 60 frames a second
    release();
    game.step();
    float released = bar->value();
    EXPECT_GT(released, 380.0f / 2160);  // the release frame already coasts

    float v0 = view->velocity().x;
    game.step();
    EXPECT_NEAR(view->velocity().x / v0, std::pow(0.135f, 1.0f / 60), 1e-5);
    int frames = settle();
    ASSERT_GT(frames, 0) << "still moving";
    EXPECT_GT(frames, 60);
    EXPECT_GT(bar->value(), released + 0.1f);
    EXPECT_LT(bar->value(), 1);
    EXPECT_NEAR(bar->value(), -x() / 2160, 1e-5);  // the bar shows where the view came to rest
    // The handle covers the visible quarter at the bar's value.
    auto& handle = get<kv::RectTransform>("Canvas/Bar/Handle");
    EXPECT_NEAR(handle.anchorMin().x, bar->value() * 0.75f, 1e-5);
    EXPECT_NEAR(handle.anchorMax().x, bar->value() * 0.75f + 0.25f, 1e-5);
}

TEST_F(Scroll, ADragPastTheStartStretchesThenSpringsBack) {
    drag(100, 20, 20);  // towards the right, so the content leaves the view's left edge
    float over = x();
    EXPECT_GT(over, 0);
    EXPECT_LT(over, 190);  // the pointer went 380 px past the edge; the rubber shows less than half
    EXPECT_EQ(bar->value(), 0);
    float last = over;
    bool monotone = true;
    int underAPixel = -1;
    for (int frame = 1; frame <= 300; ++frame) {
        game.step();
        monotone = monotone && x() <= last && x() >= 0;  // back without overshooting the edge
        if (underAPixel < 0 && x() < 1) underAPixel = frame;
        last = x();
    }
    EXPECT_TRUE(monotone);
    EXPECT_GT(underAPixel, 0);
    EXPECT_LT(underAPixel, 30);  // an elasticity of 0.1 s pulls it back in a fraction of a second
    EXPECT_EQ(settle(), 1);
    EXPECT_EQ(view->velocity().x, 0);
    EXPECT_NEAR(x(), 0, 0.0011);
}

TEST_F(Scroll, SettingTheScrollbarMovesTheViewAndStopsIt) {
    drag(600, -20, 10);
    ASSERT_NE(view->velocity().x, 0);
    bar->setValue(0.5f);
    EXPECT_FLOAT_EQ(x(), -1080);
    EXPECT_EQ(view->velocity().x, 0);
    game.step(5);
    EXPECT_FLOAT_EQ(x(), -1080);
    EXPECT_FLOAT_EQ(view->horizontalNormalizedPosition(), 0.5f);
}

TEST_F(Scroll, DraggingTheScrollbarDrivesTheView) {
    // The handle has 450 px of room on the 600 px bar: 45 px is a tenth.
    // The handle follows the pointer from where it went down, the drag threshold included.
    drag(100, 10, 9, 100);
    EXPECT_NEAR(bar->value(), 0.2f, 1e-5);
    EXPECT_NEAR(x(), -432, 1e-3);
    EXPECT_EQ(settle(), 1);
}

TEST_F(Scroll, APressStopsTheViewAndADragOverACardIsNotAClick) {
    drag(600, -20, 5);
    ASSERT_NE(view->velocity().x, 0);
    press(700, 640);  // beside the card
    game.step();
    EXPECT_EQ(view->velocity().x, 0);
    release();
    game.step();
    EXPECT_EQ(settle(), 1);

    bar->setValue(0);
    drag(360, -15, 4);  // starts on the card
    EXPECT_EQ(probe().pings, 0);
    settle();
    bar->setValue(0);
    tap(360, 640);  // a tap on the card clicks it
    EXPECT_EQ(probe().pings, 1);
}

TEST_F(Scroll, MotionUsesUnscaledTime) {
    drag(600, -20, 10);
    game.engine().setTimeScale(0);
    float before = x();
    game.step();
    EXPECT_LT(x(), before);
}

TEST(SmoothDamp, ApproachesWithoutPassingTheTargetAndStopsOnItWhenItWould) {
    struct Case {
        float from, to, dt;
    } cases[] = {{0, 100, 1.0f / 60}, {50, -20, 1.0f / 60}, {0, 100, 0.5f}};
    for (auto& c : cases) {
        float v = 0, at = c.from;
        for (int i = 0; i < 120; ++i) {
            float next = kv::smoothDamp(at, c.to, v, 0.1f, INFINITY, c.dt);
            EXPECT_LE(std::abs(c.to - next), std::abs(c.to - at)) << c.from << " -> " << c.to << " step " << i;
            EXPECT_GE((c.to - c.from) * (c.to - next), 0) << "passed the target";
            at = next;
        }
        EXPECT_NEAR(at, c.to, 1e-3) << c.from << " -> " << c.to;
    }
    // Carried far past the target by its speed: it stops there, speed and all.
    float v = 5000;
    EXPECT_EQ(kv::smoothDamp(0, 10, v, 0.1f, INFINITY, 1.0f / 60), 10);
    EXPECT_EQ(v, 0);
    // A speed limit caps the change per call.
    v = 0;
    float capped = kv::smoothDamp(0, 1000, v, 0.1f, 100, 1.0f / 60);
    float free = 0;
    v = 0;
    free = kv::smoothDamp(0, 1000, v, 0.1f, INFINITY, 1.0f / 60);
    EXPECT_LT(capped, free / 50);
}
