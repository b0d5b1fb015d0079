#pragma once
// Entry point of the program: parses the command line and runs a windowed or headless session.
// `registerGame` registers the game's component types before any scene loads.
#include <functional>

namespace kv {
int runApp(int argc, char** argv, const std::function<void()>& registerGame);
}
