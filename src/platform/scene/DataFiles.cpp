#include "platform/scene/DataFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Errors.h"

namespace kv {

std::filesystem::path dataPath(const std::filesystem::path& dataDir, const std::string& relative,
                               const std::string& where) {
    auto refuse = [&](const std::string& why) {
        throw DataError(where + ": expected a path inside data/, got \"" + relative + "\" (" + why + ")");
    };
    if (relative.empty()) refuse("empty");
    if (relative.find('\\') != std::string::npos) refuse("backslash");
    if (relative.find('\0') != std::string::npos) refuse("NUL");
    std::filesystem::path p(relative);
    if (p.is_absolute() || relative[0] == '/') refuse("absolute");
    for (auto& part : p)
        if (part == "..") refuse("leaves the folder");
    // A link inside the folder may still point out of it: judge where it really leads.
    std::error_code ec;
    auto base = std::filesystem::weakly_canonical(dataDir, ec);
    auto real = ec ? std::filesystem::path() : std::filesystem::weakly_canonical(dataDir / p, ec);
    if (ec) refuse("cannot be resolved: " + ec.message());
    auto [inBase, inReal] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    if (inBase != base.end() && !(std::next(inBase) == base.end() && inBase->empty())) refuse("a link out of the folder");
    return dataDir / p;
}

std::string readDataFile(const std::filesystem::path& dataDir, const std::string& relative, const std::string& where) {
    auto path = dataPath(dataDir, relative, where);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw DataError(where + ": expected an existing file, \"" + relative + "\" not found");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw DataError(where + ": expected a readable file, \"" + relative + "\" could not be read");
    return text.str();
}

nlohmann::json parseJson(const std::string& text, const std::string& file) {
    // nlohmann-json copies and dumps recursively: refuse deep nesting while parsing.
    auto limit = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth)
            throw DataError(file + ": /: expected JSON nested at most " + std::to_string(kMaxJsonDepth) + " deep");
        return true;
    };
    try {
        return nlohmann::json::parse(text, limit);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range alike ("[json.exception.out_of_range.406] number
        // overflow parsing '1e400'"): the text after nlohmann's tag.
        std::string what = e.what();
        auto tag = what.find("] ");
        throw DataError(file + ": /: expected valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
}

}  // namespace kv
