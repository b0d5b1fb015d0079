#pragma once
// The game's own data folder in the build tree, and reading its files whole, for the tests that run
// the real levels.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace kvtest {

inline std::filesystem::path gameData() { return KELVANE_DATA_DIR; }

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in) << p;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kvtest
