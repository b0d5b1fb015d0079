#pragma once
// The five worlds as the code knows them: one table instead of numbers spread through the game.
#include <array>
#include <string_view>

struct World {
    int number;                  // 1 to 5
    int buildIndex;              // the world's level scene
    std::string_view suffix;     // "L1B": names tracks, keys and tags
    std::string_view gemKey;     // saved crystal total
    std::string_view errorsKey;  // saved death total
    std::string_view breakKey;   // the break set piece has played
    std::string_view track;      // file of the native music player
    int crystals;                // crystals placed in the world's level
};

inline constexpr std::array<World, 5> kWorlds{{
    {1, 5, "L1B", "G1", "ErrorsL1B", "BreakL1B", "L1B.ogg", 16},
    {2, 6, "L2B", "G2", "ErrorsL2B", "BreakL2B", "L2B.ogg", 8},
    {3, 7, "L3B", "G3", "ErrorsL3B", "BreakL3B", "L3B.ogg", 23},
    {4, 8, "L4B", "G4", "ErrorsL4B", "BreakL4B", "L4B.ogg", 28},
    {5, 9, "L5B", "G5", "ErrorsL5B", "BreakL5B", "L5B.ogg", 34},
}};

// The world whose level scene has this build index, or nullptr.
inline const World* worldOfBuildIndex(int buildIndex) {
    for (auto& w : kWorlds)
        if (w.buildIndex == buildIndex) return &w;
    return nullptr;
}
