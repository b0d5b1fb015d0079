/*
 * Checks hit testing and drawing on the kButtons scene, and the fill settings of a bare Image. The
 * fixture loads the scene before each Raycast test; the hit tests then ask hitsAt for the names
 * under a pixel, while the draw test reads the event system's draw list directly. No test here
 * steps a frame, so a change to an object, a component or the screen size has to show in the very
 * next query.
 */
#include "Scenes.h"
#include "UiSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using Names = std::vector<std::string>;

namespace {
struct Raycast : uitest::UiTest {
    void SetUp() override {
        UiTest::SetUp();
        game.loadText(uitest::kButtons);
    }
};
}  // namespace

TEST_F(Raycast, ReturnsEveryGraphicUnderThePointTopmostFirst) {
    struct Case {
        float x, y;
        Names want;
    } cases[] = {
        {360, 640, {"Label:Text", "Play:Image", "Background:Image"}},  // a button and its label
        {210, 590, {"Label:Text", "Play:Image", "Background:Image"}},  // lower-left corner is inside
        {510, 640, {"Background:Image"}},                              // right edge is outside
        {100, 800, {"Background:Image"}},                              // a plain image alone
        {360, 940, {"Background:Image"}},                              // the overlay takes no hits
        {360, 240, {"Background:Image"}},                              // inactive
        {560, 240, {"Background:Image"}},                              // disabled image
        {50, 50, {"Badge:Image", "Background:Image"}},                 // the later-sorting canvas is on top
        {-1, 640, {}},
    };
    // Rectangles are half-open: Play is 300 wide around x = 360, so it takes 210 but not 510, and
    // two graphics sharing an edge would not both claim it.
    for (auto& c : cases) EXPECT_EQ(hitsAt(c.x, c.y), c.want) << "at " << c.x << ", " << c.y;
}

TEST_F(Raycast, FollowsActivityAndTheHitFlagAtQueryTime) {
    kv::GameObject* play = game.find("Canvas/Play");
    // Only Play is switched off, yet Label must vanish from the hits as well, because a child of
    // an inactive object is inactive too.
    play->setActive(false);
    EXPECT_EQ(hitsAt(360, 640), (Names{"Background:Image"}));
    play->setActive(true);
    get<kv::Text>("Canvas/Play/Label").setRaycastTarget(false);
    EXPECT_EQ(hitsAt(360, 640), (Names{"Play:Image", "Background:Image"}));
    // This disables the component, not the object. Background goes with its canvas, while Badge
    // stays because it belongs to Popup's canvas.
    get<kv::Canvas>("Canvas").setEnabled(false);
    EXPECT_EQ(hitsAt(50, 50), (Names{"Badge:Image"}));
}

TEST_F(Raycast, DrawListIsBackToFrontWithPixelRectanglesAndScale) {
    screen(1440, 1280);  // width kept: two pixels a canvas unit
    auto items = events().drawList();
    Names order;
    for (auto& i : items) order.push_back(i.graphic->gameObject().name());
    // Hidden objects and disabled graphics are not drawn; an image that takes no hits is.
    EXPECT_EQ(order, (Names{"Background", "Play", "Label", "Level", "Overlay", "Badge"}));
    const auto& label = items[2];
    ASSERT_NE(label.text, nullptr);
    EXPECT_EQ(label.image, nullptr);
    EXPECT_EQ(label.text->text(), "PLAY");
    EXPECT_EQ(label.text->alignment(), kv::TextAnchor::MiddleCenter);
    // At two pixels a unit the canvas is 720 by 640 units. Play's corner is (360 - 150, 320 - 50)
    // = (210, 270), which doubles to (420, 540), and the stretched label fills the same 600 by 200
    // pixels.
    EXPECT_TRUE(uitest::sameRect(label.rect, {420, 540, 600, 200}));
    EXPECT_EQ(label.scale.y * label.text->fontSize(), 80);
    ASSERT_NE(items[1].image, nullptr);
    EXPECT_EQ(items[1].image->sprite(), "rounded");
    EXPECT_TRUE(uitest::sameRect(items[5].rect, {0, 0, 200, 200}));
}

TEST(ImageFill, AmountIsClampedAndTheOriginReadsByMethod) {
    kv::Image image;
    image.setFillAmount(1.7f);
    EXPECT_EQ(image.fillAmount(), 1);
    image.setFillAmount(-0.2f);
    EXPECT_EQ(image.fillAmount(), 0);
    // `start` is the side read back for the stored `origin`. An origin off the method's axis falls
    // back to Left for Horizontal and Bottom for Vertical.
    struct Case {
        kv::FillMethod method;
        kv::FillOrigin origin, start;
    } cases[] = {
        {kv::FillMethod::Horizontal, kv::FillOrigin::Bottom, kv::FillOrigin::Left},
        {kv::FillMethod::Horizontal, kv::FillOrigin::Right, kv::FillOrigin::Right},
        {kv::FillMethod::Vertical, kv::FillOrigin::Left, kv::FillOrigin::Bottom},
        {kv::FillMethod::Vertical, kv::FillOrigin::Top, kv::FillOrigin::Top},
        {kv::FillMethod::Radial360, kv::FillOrigin::Left, kv::FillOrigin::Left},
    };
    for (auto& c : cases) {
        image.setFillMethod(c.method);
        image.setFillOrigin(c.origin);
        EXPECT_EQ(image.fillStart(), c.start);
    }
}
