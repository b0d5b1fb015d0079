#pragma once
// The state of a level scene's run, owned by the screen controller (UIManager) and read by the run
// controller, the marker and the progress bar. Scenes give it by name or number.
#include <array>

#include "platform/core/Reflection.h"

enum class GameState { MENU = 0, PLAYING = 1, PAUSED = 2, GAMEOVER = 3 };

template <>
struct kv::EnumNames<GameState> {
    static constexpr std::array names{"MENU", "PLAYING", "PAUSED", "GAMEOVER"};
};

inline const char* gameStateName(GameState s) { return kv::EnumNames<GameState>::names[static_cast<size_t>(s)]; }
