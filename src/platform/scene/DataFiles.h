#pragma once
// Reading data files: paths that cannot leave the data folder, and JSON parsed with a depth limit.
// Every error is a DataError naming the file, the place and what was expected.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace kv {

constexpr int kMaxJsonDepth = 64;

// `relative` under `dataDir`. Refused: absolute paths, "..", empty names and backslashes.
// `where` is the referring file and pointer ("scenes/a.json: /objects/0/template") for the message.
std::filesystem::path dataPath(const std::filesystem::path& dataDir, const std::string& relative,
                               const std::string& where);
// The whole file; a missing or unreadable one is a DataError that names `where`.
std::string readDataFile(const std::filesystem::path& dataDir, const std::string& relative, const std::string& where);
// Parses JSON; `file` names the text in errors.
nlohmann::json parseJson(const std::string& text, const std::string& file);

}  // namespace kv
