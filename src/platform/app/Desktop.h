#pragma once
// What the desktop says about the player's wishes. SDL 2 has no query for reduced motion, so this
// reads the GTK settings that GNOME, Xfce and most Linux desktops write when a player turns
// animations off (gtk-enable-animations in $XDG_CONFIG_HOME/gtk-{3,4}.0/settings.ini).
#include <optional>
#include <string_view>

namespace kv {

// True when the desktop asks for reduced motion, false when it says nothing or allows animations.
bool desktopPrefersReducedMotion();

// The answer of one settings.ini text: true for gtk-enable-animations = false/0, false for
// true/1, nothing when the key is absent or unreadable.
std::optional<bool> reducedMotionInGtkSettings(std::string_view ini);

}  // namespace kv
