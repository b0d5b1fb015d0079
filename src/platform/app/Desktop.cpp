/*
 * Finds out whether the player has animations turned off by reading the GTK settings files in the
 * user's configuration folder. The folder is found first, then each file's text goes to the
 * parser, and the first file that gives an answer decides. Whatever is missing on the way counts
 * as no wish for reduced motion.
 */
#include "platform/app/Desktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kv {
namespace {

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::filesystem::path configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
    return {};
}

}  // namespace

std::optional<bool> reducedMotionInGtkSettings(std::string_view ini) {
    std::optional<bool> answer;
    while (!ini.empty()) {
        const auto end = ini.find('\n');
        std::string_view line = trim(ini.substr(0, end));
        // The last line may have no newline: the rest then becomes empty and the loop ends.
        ini = end == std::string_view::npos ? std::string_view{} : ini.substr(end + 1);
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || trim(line.substr(0, eq)) != "gtk-enable-animations") continue;
        const std::string_view value = trim(line.substr(eq + 1));
        // The sense is flipped: animations off means reduced motion on. A later line overrides an
        // earlier one, and an unknown value leaves the answer as it was.
        if (value == "false" || value == "0") answer = true;
        else if (value == "true" || value == "1") answer = false;
    }
    return answer;
}

bool desktopPrefersReducedMotion() {
    const std::filesystem::path home = configHome();
    if (home.empty()) return false;
    for (const char* folder : {"gtk-4.0", "gtk-3.0"}) {
        std::ifstream in(home / folder / "settings.ini");
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        if (auto answer = reducedMotionInGtkSettings(text.str())) return *answer;
    }
    return false;
}

}  // namespace kv
