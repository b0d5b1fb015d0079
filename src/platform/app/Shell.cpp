/*
 * Opens a web address in the user's browser; the request is traced before it is checked, so
 * refused ones show up in the trace too.
 */
#include "platform/app/Shell.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace kv {

bool Shell::openUrl(const std::string& address) {
    engine_.trace().emit("url", {{"address", address}});
    if (address.rfind("https://", 0) != 0) {
        Log::error("app: refused to open \"" + address + "\": only https addresses are opened");
        return false;
    }
    if (headless_) return true;
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::error("app: could not open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace kv
