#pragma once
// What the game may ask of the desktop beyond its window: opening a web address in the user's
// browser. The address goes to SDL_OpenURL as one argument, never through a shell; only https
// addresses are opened. Every request is traced as a `url` event; headless runs trace and open nothing.
#include <string>

#include "platform/core/Engine.h"

namespace kv {

class Shell : public Service {
public:
    Shell(Engine& engine, bool headless) : engine_(engine), headless_(headless) {}

    // False when the address was refused or the desktop could not open it (logged).
    bool openUrl(const std::string& address);

private:
    Engine& engine_;
    bool headless_;
};

}  // namespace kv
