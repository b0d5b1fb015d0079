#include "platform/app/App.h"

#include <cstdio>

namespace kv {
int runApp(int, char**) {
    std::fprintf(stderr, "kelvane: the window is not available yet; use --headless\n");
    return 2;
}
}  // namespace kv
