/*
 * Checks how the wish for reduced motion is read from the text of a GTK settings file: animations
 * switched off give true, switched on give false, and a missing key or an unclear value gives no
 * answer at all.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/app/Desktop.h"

TEST(Desktop, ReducedMotionIsReadFromTheGtkSettings) {
    struct Case {
        const char* ini;
        std::optional<bool> reduced;
    } cases[] = {
        {"[Settings]\ngtk-enable-animations=false\n", true},
        {"[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations = 0\r\n", true},
        {"[Settings]\ngtk-enable-animations=true\n", false},
        {"[Settings]\ngtk-enable-animations=1", false},
        {"[Settings]\ngtk-theme-name=Adwaita\n", std::nullopt},
        {"gtk-enable-animations=maybe\n", std::nullopt},
        {"", std::nullopt},
        {"gtk-enable-animations-extra=false\n", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(kv::reducedMotionInGtkSettings(c.ini), c.reduced) << c.ini;
}
