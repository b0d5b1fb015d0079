// The keyboard focus: reading order, arrows, pressing, what a panel covers, Escape's back button, and
// the steering keys a menu canvas turns off.
#include "UiSupport.h"
#include "platform/ui/Button.h"

namespace {

// Three buttons (A on top, B and C in a row below), a Back button, and a panel that covers C
// when shown. The canvas turns the steering keys off unless `steer`.
std::string grid(bool steer, bool panel) {
    // Makes the JSON for one 200 × 100 button at the given offset. Its `level` is what the probe
    // receives on a press, which tells the buttons apart.
    auto button = [](const char* name, int x, int y, int level, const char* role = "None") {
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
               std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [200, 100]}, {"type": "Image"},
                {"type": "Button", "keyboardRole": ")" + role + R"(", "onClick": [{"object": "Probe", "component": "UiProbe", "op": "Level", "arg": )" +
               std::to_string(level) + "}]}]}";
    };
    // Cover is 300 × 200 around C's own centre, so it spans x 50..350 and y -100..100 and hides C
    // (100..300, -50..50) but not B, which ends at x -100. It is the last child, which puts it
    // above the buttons.
    return std::string(R"({"objects": [{"name": "Probe", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "steeringKeys": )") + (steer ? "true" : "false") + R"(}], "children": [)" +
           button("A", 0, 300, 1) + "," + button("B", -200, 0, 2) + "," + button("C", 200, 0, 3) + "," +
           button("Back", 0, -300, 9, "Back") + R"(,
        {"name": "Cover", "active": )" + (panel ? "true" : "false") + R"(, "components": [{"type": "RectTransform", "anchoredPosition": [200, 0],
          "sizeDelta": [300, 200]}, {"type": "Image"}]}]}]})";
}

struct Focus : uitest::UiTest {
    // Each key goes down in one frame and up in the next, so it is released before the following
    // key is sent.
    void keys(std::initializer_list<const char*> names) {
        for (const char* k : names) {
            game.engine().input().queue({kv::InputEvent::KeyDown, {}, k});
            game.step();
            game.engine().input().queue({kv::InputEvent::KeyUp, {}, k});
            game.step();
        }
    }
    // Gives an empty string when nothing has the focus, so tests can compare names without a null
    // check.
    std::string focused() {
        auto* s = events().focused();
        return s ? s->gameObject().name() : "";
    }
    uitest::UiProbe& probe() { return *game.component<uitest::UiProbe>("Probe"); }
};

TEST_F(Focus, TabFollowsReadingOrderAndArrowsGoToTheNearestInTheirDirection) {
    game.loadText(grid(false, false));
    game.step();
    struct Step {
        const char* key;
        // The focus carries over from step to step. Tab wraps from Back to A and BackTab from A to
        // Back. Up from Back picks A, 600 away but straight above, over B and C, which are only
        // about 360 away but to the side. Right on C has nowhere to go and stays.
        const char* then;
    } steps[] = {{"Tab", "A"}, {"Tab", "B"}, {"Tab", "C"}, {"Tab", "Back"}, {"Tab", "A"}, {"BackTab", "Back"},
                 {"Up", "A"},  // straight above before the two to the sides
                 {"Tab", "B"}, {"Right", "C"}, {"Right", "C"}, {"Left", "B"}, {"Up", "A"}, {"Tab", "B"}};
    for (const Step& s : steps) {
        keys({s.key});
        EXPECT_EQ(focused(), s.then) << "after " << s.key;
    }
    // The last step left the focus on B, so Return gives 2; Right then moves to C and Space gives
    // 3.
    keys({"Return"});
    EXPECT_EQ(probe().level, 2);
    keys({"Right", "Space"});
    EXPECT_EQ(probe().level, 3);
    EXPECT_TRUE(events().focusRect().has_value());
    tap(360, 1000);  // the pointer takes over
    EXPECT_EQ(focused(), "");
}

TEST_F(Focus, WhatAPanelCoversCannotTakeTheFocus) {
    game.loadText(grid(false, true));
    game.step();
    std::vector<std::string> order;
    for (auto& f : events().focusable()) order.push_back(f.selectable->gameObject().name());
    // C is left out and the others keep their reading order.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "Back"}));
}

TEST_F(Focus, EscapePressesTheVisibleBackButton) {
    game.loadText(grid(false, false));
    game.step();
    // Nothing was focused first, so Escape finds Back by its role and gives its 9.
    keys({"Escape"});
    EXPECT_EQ(probe().level, 9);
}

TEST_F(Focus, MenuCanvasesTurnTheSteeringKeysIntoFocusKeys) {
    for (bool steer : {true, false}) {
        game.loadText(grid(steer, false));
        game.step();
        // Only the key down is sent before the checks, because pressHeld() is about a key still
        // held. With steering on, Left counts as a held press and focuses nothing; with it off,
        // Left puts the focus on A, the first in reading order.
        game.engine().input().queue({kv::InputEvent::KeyDown, {}, "Left"});
        game.step();
        EXPECT_EQ(game.engine().input().pressHeld(), steer);
        EXPECT_EQ(focused(), steer ? "" : "A");
        // The key goes up before the next round, so the second pass does not start with Left
        // already held.
        game.engine().input().queue({kv::InputEvent::KeyUp, {}, "Left"});
        game.step();
    }
}

}  // namespace
