#pragma once
// Input scripts: one event a line, "FRAME down X Y", "FRAME move X Y", "FRAME up", "FRAME key NAME"
// (a press of one frame), "FRAME keydown NAME", "FRAME keyup NAME"; "#" starts a comment. Coordinates
// are the engine's pointer pixels (x from the left edge, y from the bottom edge). Frames count from 0.
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace kv {

struct ScriptEvent {
    long long frame = 0;
    InputEvent event;
};

// Throws DataError naming `file` and the line.
std::vector<ScriptEvent> parseInputScript(const std::string& text, const std::string& file);

}  // namespace kv
