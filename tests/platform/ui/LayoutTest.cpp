/*
 * Checks how the UI layout turns anchors, pivots, offsets and a canvas scale into screen
 * rectangles. The fixture loads one scene, and tests read or move its rectangles directly; the
 * scale formula is tested apart from it through the static Canvas::scaleFor. Rectangles are x, y,
 * width, height in pixels with y growing upwards from the bottom edge. The last test loads
 * components with bad values and checks that the error names the field.
 */
#include "UiSupport.h"
#include "platform/ui/Canvas.h"

using uitest::sameRect;

namespace {

// Center gives no anchors or pivot and so shows the defaults, which put it in the middle. Plain
// has no components at all; Fill below it must still stretch over the whole of Panel.
const char* kLayout = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [720, 1280]}], "children": [
    {"name": "Center", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}]},
    {"name": "TopRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
      "pivot": [1, 1], "anchoredPosition": [-10, -20], "sizeDelta": [100, 50]}]},
    {"name": "Strip", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5],
      "pivot": [0.5, 0], "anchoredPosition": [0, 10], "sizeDelta": [-40, -20]}]},
    {"name": "Panel", "scale": [0.5, 0.5], "components": [{"type": "RectTransform", "anchoredPosition": [100, 0],
      "sizeDelta": [400, 400]}], "children": [
      {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "sizeDelta": [100, 100]}]},
      {"name": "Plain", "children": [
        {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [0, 0]}]}]}]}]}]})";

struct Layout : uitest::UiTest {
    void SetUp() override {
        UiTest::SetUp();
        game.loadText(kLayout);
    }
    kv::UiRect rectOf(const std::string& path) { return get<kv::RectTransform>(path).screenRect(); }
};

}  // namespace

TEST_F(Layout, ScaleFollowsTheMatchBetweenWidthAndHeight) {
    struct Case {
        // The match blends the two ratios as powers, not as a plain average. For 1440 × 1280 they
        // are 2 and 1, so a match of 0.5 gives √2 and not 1.5. At 360 × 640 both are 0.5 and the
        // match makes no difference. A screen of no size gives 1.
        float w, h, match, scale;
    } cases[] = {
        {720, 1280, 0, 1},      {720, 1280, 1, 1},        {1440, 1280, 0, 2},   {1440, 1280, 1, 1},
        {1440, 1280, 0.5f, std::sqrt(2.0f)}, {360, 640, 0.3f, 0.5f}, {1080, 1280, 1, 1}, {0, 0, 0.5f, 1},
    };
    for (auto& c : cases)
        EXPECT_NEAR(kv::Canvas::scaleFor({c.w, c.h}, {720, 1280}, c.match), c.scale, 1e-5)
            << c.w << "x" << c.h << " match " << c.match;
}

TEST_F(Layout, ExpandKeepsTheWholeReferenceOnScreenAndShrinkCoversIt) {
    using kv::ScreenMatchMode;
    // Expand takes the smaller of the two ratios and Shrink the larger. For 1280 × 720 they are
    // 1280/720 ≈ 1.78 and 720/1280 = 0.5625. The match of 0.7 passed below must have no effect in
    // these modes.
    struct Case {
        float w, h;
        ScreenMatchMode mode;
        float scale;
    } cases[] = {
        {720, 1280, ScreenMatchMode::Expand, 1}, {1280, 720, ScreenMatchMode::Expand, 0.5625f},
        {720, 1560, ScreenMatchMode::Expand, 1}, {960, 1280, ScreenMatchMode::Expand, 1},
        {1000, 1000, ScreenMatchMode::Expand, 1000.0f / 1280}, {1280, 720, ScreenMatchMode::Shrink, 1280.0f / 720},
    };
    for (auto& c : cases)
        EXPECT_NEAR(kv::Canvas::scaleFor({c.w, c.h}, {720, 1280}, 0.7f, c.mode), c.scale, 1e-5) << c.w << "x" << c.h;
}

// Anchors, pivots, offsets, stretching and a scaled parent, on a screen of the reference shape and on
// one twice as wide, keeping either the width or the height.
TEST_F(Layout, RectanglesFollowAnchorsPivotAndMatchOnTwoScreenShapes) {
    // Strip on 720 × 1280: its anchors span 720 × 640, and the size delta of (-40, -20) leaves 680
    // × 620. The pivot is at the bottom middle, at (360, 10), so x is 360 - 340 = 20. Panel's
    // centre is at 360 + 100 = 460 and its scale halves 400 to 200, so it starts at 360; Corner
    // inherits that scale and shrinks from 100 to 50.
    struct Case {
        int w, h;
        float match;
        const char* path;
        kv::UiRect want;
    } cases[] = {
        {720, 1280, 0, "Canvas/Center", {260, 590, 200, 100}},
        {720, 1280, 0, "Canvas/TopRight", {610, 1210, 100, 50}},
        {720, 1280, 0, "Canvas/Strip", {20, 10, 680, 620}},
        {720, 1280, 0, "Canvas/Panel", {360, 540, 200, 200}},
        {720, 1280, 0, "Canvas/Panel/Corner", {360, 540, 50, 50}},
        {720, 1280, 0, "Canvas/Panel/Plain/Fill", {360, 540, 200, 200}},
        // Twice as wide, width kept: one canvas unit is two pixels, the canvas is 720 × 640 units.
        {1440, 1280, 0, "Canvas/Center", {520, 540, 400, 200}},
        {1440, 1280, 0, "Canvas/TopRight", {1220, 1140, 200, 100}},
        {1440, 1280, 0, "Canvas/Strip", {40, 20, 1360, 600}},
        {1440, 1280, 0, "Canvas/Panel/Corner", {720, 440, 100, 100}},
        // Twice as wide, height kept: the canvas is 1440 × 1280 units, edges follow the screen's.
        {1440, 1280, 1, "Canvas/Center", {620, 590, 200, 100}},
        {1440, 1280, 1, "Canvas/TopRight", {1330, 1210, 100, 50}},
        {1440, 1280, 1, "Canvas/Strip", {20, 10, 1400, 620}},
    };
    for (auto& c : cases) {
        // The scene is kept between cases, so each one sets both the screen and the match. The
        // rectangle is read right after the match changes, with no step in between.
        screen(c.w, c.h);
        get<kv::Canvas>("Canvas").setMatchWidthOrHeight(c.match);
        EXPECT_TRUE(sameRect(rectOf(c.path), c.want)) << c.path << " on " << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(Layout, LocalPositionIsThePivotsOffsetFromTheParentsPivot) {
    auto& strip = get<kv::RectTransform>("Canvas/Strip");
    // The canvas pivot is its centre, (360, 640), and Strip's pivot is at (360, 10), which gives
    // (0, -630). TopRight's pivot is at (710, 1260), hence (350, 620).
    EXPECT_EQ(strip.localPosition(), (kv::Vec2{0, -630}));
    EXPECT_EQ(get<kv::RectTransform>("Canvas/TopRight").localPosition(), (kv::Vec2{350, 620}));
    strip.setLocalPosition({30, -600});
    // The move from (0, -630) to (30, -600) adds 30 on both axes, and the anchored position takes
    // the same change: (0, 10) becomes (30, 40). The size stays as it was.
    EXPECT_EQ(strip.anchoredPosition(), (kv::Vec2{30, 40}));
    EXPECT_TRUE(sameRect(strip.screenRect(), {50, 40, 680, 620}));
    auto& corner = get<kv::RectTransform>("Canvas/Panel/Corner");
    EXPECT_EQ(corner.localPosition(), (kv::Vec2{-200, -200}));  // in the panel's own (unscaled) units
    EXPECT_EQ(corner.canvas(), &get<kv::Canvas>("Canvas"));
}

TEST_F(Layout, BadValuesAreLoadErrorsNamingTheField) {
    // The messages are matched as substrings, so a list of allowed names may go on after the part
    // given here.
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "Canvas", "matchWidthOrHeight": 2})", "/matchWidthOrHeight: expected a number in 0..1, got 2"},
        {R"({"type": "Canvas", "referenceResolution": [0, 1280]})",
         "/referenceResolution: expected a size [w, h] with both sides above 0"},
        {R"({"type": "RectTransform", "pivot": [0.5]})", "/pivot: expected a 2-vector [x, y]"},
        {R"({"type": "Image", "fillAmount": 1.5})", "/fillAmount: expected a number in 0..1, got 1.5"},
        {R"({"type": "Image", "fillMethod": "Radial90"})", "/fillMethod: expected one of Horizontal, Vertical, Radial360"},
        {R"({"type": "Text", "fontSize": 0})", "/fontSize: expected an integer of at least 1, got 0"},
        {R"({"type": "Text", "alignment": "Middle"})", "/alignment: expected one of UpperLeft, UpperCenter"},
        {R"({"type": "ScrollRect", "decelerationRate": -0.1})", "/decelerationRate: expected a number in 0..1"},
        {R"({"type": "Scrollbar", "size": 3})", "/size: expected a number in 0..1, got 3"},
        {R"({"type": "Button", "keyboardRole": "Quit"})", "/keyboardRole: expected one of None, Pause, Resume, Restart"},
    };
    for (auto& c : cases) {
        std::string json = std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}";
        try {
            game.loadText(json, "scenes/bad.json");
            ADD_FAILURE() << "loaded " << c.component;
        } catch (const kv::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\n  wanted: " << c.message;
            // rfind with position 0 can match only at the start, so the error must begin with the
            // file and component. The closing slash requires a field name after them.
            EXPECT_EQ(std::string(e.what()).rfind("scenes/bad.json: /objects/0/components/0/", 0), 0u) << e.what();
        }
    }
}
