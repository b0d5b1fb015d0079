// Every scene at every screen shape: what shows stays inside the window and no two buttons that can
// be pressed overlap.
#include <gtest/gtest.h>

#include "MenuGame.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using menutest::MenuGame;

namespace {

// Sizes are window pixels, given as width by height. The name appears only in failure messages.
struct Shape {
    const char* name;
    int w, h;
};
// The order matters, because the resize test picks shapes by index: 4 is landscape, 3 is square
// and 0 is the upright 9:16.
const Shape kShapes[] = {{"9:16", 720, 1280}, {"9:19.5", 720, 1560}, {"3:4", 960, 1280}, {"1:1", 1000, 1000}, {"16:9", 1280, 720}};

// Objects inside a scroll view's content scroll out of the window by design.
bool scrolls(const kv::GameObject& o, const kv::Engine& engine) {
    // Walks from the object up through its parents and compares each step with every scroll view's
    // content, so the content object itself counts as scrolling too. A view without content is
    // passed over.
    for (const auto& other : engine.objects())
        if (auto* view = other->getComponent<kv::ScrollRect>(); view && view->content())
            for (const kv::Transform* t = &o.transform(); t; t = t->parent())
                if (&t->gameObject() == &view->content()->gameObject()) return true;
    return false;
}

bool inside(const kv::UiRect& r, const Shape& s) {
    // Half a unit of slack on every side keeps rounding in the layout from failing a rectangle
    // that sits exactly on the edge.
    const float e = 0.5f;
    return r.x >= -e && r.y >= -e && r.x + r.w <= s.w + e && r.y + r.h <= s.h + e;
}

bool overlap(const kv::UiRect& a, const kv::UiRect& b) {
    // Two rectangles overlap only when they cut into each other by more than half a unit on both
    // axes. With a at x 0 and 100 wide, b at x 99.6 only touches it, while b at x 99 overlaps if
    // the heights meet as well.
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

void check(MenuGame& game, const Shape& shape, const std::string& where) {
    auto& events = *game.engine().service<kv::EventSystem>();
    for (const kv::UiDrawItem& item : events.drawList()) {
        const kv::GameObject& o = item.graphic->gameObject();
        const bool isButton = o.getComponent<kv::Button>() != nullptr;
        // A plain picture is not checked, so a background may reach past the window. Only texts
        // and buttons have to fit.
        if ((!item.text && !isButton) || scrolls(o, game.engine())) continue;
        if (item.text && item.text->text().empty()) continue;
        EXPECT_TRUE(inside(item.rect, shape)) << where << ": " << o.name() << " at " << item.rect.x << "," << item.rect.y
                                              << " " << item.rect.w << "x" << item.rect.h;
    }
    // Starting j at i + 1 compares each pair once and never a button with itself.
    auto buttons = events.focusable();
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(buttons[i].rect, buttons[j].rect))
                << where << ": " << buttons[i].selectable->gameObject().name() << " and " << buttons[j].selectable->gameObject().name();
}

TEST(Shapes, EveryMenuAndLevelScreenFitsTheWindow) {
    for (const Shape& shape : kShapes) {
        for (int scene : {0, 1, 2, 3, 4, 5, 15}) {
            // A new game with an in-memory store for each shape and scene, so no saved key or
            // screen size carries over.
            MenuGame game(":memory:", shape.w, shape.h);
            game.set({{"Welcome", 1}, {"G1", 40}});  // every world open
            game.load(scene);
            game.step(20);
            check(game, shape, std::string(shape.name) + " scene " + std::to_string(scene));
            if (scene == 5) {  // the designed field (6 units up and down, 3.375 across) stays whole
                auto* camera = game.find("Main Camera L1B")->getComponent<kv::Camera>();
                // Half the view's height is at least 6 and half its width at least 6 * 0.5625 =
                // 3.375. At 720x1560 the aspect is about 0.4615, so the width decides and the size
                // must reach about 7.31; at 16:9 the height decides.
                EXPECT_GE(camera->orthographicSize, 6 - 1e-4) << shape.name;
                EXPECT_GE(camera->orthographicSize * camera->aspect(), 6 * 0.5625f - 1e-4) << shape.name;
            }
        }
        // The panels over a menu, one at a time.
        struct Panel {
            int scene;
            const char* path;
        } panels[] = {{1, "Canvas/Settings"}, {1, "Canvas/Confirm"}, {1, "Canvas/RatePanel"}, {1, "Canvas/WelcomePanel"},
                      {2, "Canvas/World2Levels"}, {2, "Canvas/World5Levels"}};
        for (const Panel& p : panels) {
            MenuGame game(":memory:", shape.w, shape.h);
            // With this much in G1 the main menu would open the rating panel by itself;
            // RateEnabled 0 keeps it shut, so that only the panel under test is opened here.
            game.set({{"Welcome", 1}, {"G1", 40}, {"RateEnabled", 0}});
            game.load(p.scene);
            game.step(2);
            // A closed panel is inactive and find gives null for it, so the search goes through
            // all objects and compares the last part of the path, "Settings" for
            // "Canvas/Settings". The parent test leaves out root objects.
            for (auto& o : game.engine().objects())
                if (o->transform().parent() && o->name() == std::string(p.path).substr(std::string(p.path).rfind('/') + 1)) o->setActive(true);
            game.step(20);
            check(game, shape, std::string(shape.name) + " " + p.path);
        }
    }
}

TEST(Shapes, ALiveResizeIsFollowedOnTheNextFrame) {
    MenuGame game;
    game.set({{"Welcome", 1}});
    for (int scene : {2, 5}) {
        game.load(scene);
        game.step(5);
        // The same game goes through all the shapes, so each layout has to recover from the one
        // before it, and the second scene loads at the last size set for the first.
        for (const Shape& shape : {kShapes[4], kShapes[3], kShapes[0]}) {  // to landscape, square, back
            game.engine().input().setScreenSize(shape.w, shape.h);
            game.step(2);
            check(game, shape, std::string("resized to ") + shape.name + " in scene " + std::to_string(scene));
        }
    }
}

}  // namespace
