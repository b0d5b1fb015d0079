#pragma once
// Entry point of the program: parses the command line and runs a windowed or headless session.
#include <functional>

namespace kv {

class Session;

// What the game hands the app: its component types (registered before any scene loads) and, for
// `--autoplay`, something that plays in the player's place (started once the first scene is loaded),
// and the commit it was built from (kept out of the engine's library, so a new commit relinks only
// the game binary).
struct AppHooks {
    std::function<void()> registerTypes;
    std::function<void(Session&)> startAutoplay;
    const char* commit = "unknown";
};

int runApp(int argc, char** argv, const AppHooks& hooks);

}  // namespace kv
