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
    // A link inside the folder may still point out of it: judge where it really leads. Without '..',
    // only a link can lead out, so a path whose parts are plain files and folders (or do not exist)
    // is taken as it is; resolving every part of the folder's own path each time cost a start-up
    // hundreds of system calls.
    std::error_code ec;
    std::filesystem::path at = dataDir;
    bool plain = true;
    for (auto& part : p) {
        at /= part;
        auto kind = std::filesystem::symlink_status(at, ec).type();
        if (kind == std::filesystem::file_type::not_found) break;
        if (ec || kind == std::filesystem::file_type::symlink) {
            plain = false;
            break;
        }
    }
    if (plain) return dataDir / p;
    ec.clear();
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

namespace {

// nlohmann-json's own tree builder with a count of open objects and arrays: nlohmann-json copies and
// dumps recursively, so deep nesting is refused while parsing. (The callback form of parse() does the
// same but at about twice the cost, and scene files are parsed at every start.)
class DepthLimitedBuilder {
public:
    using Json = nlohmann::json;
    using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

    DepthLimitedBuilder(Json& root, const std::string& file) : builder_(root), file_(file) {}

    bool null() { return check() && builder_.null(); }
    bool boolean(bool v) { return check() && builder_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return check() && builder_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return check() && builder_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return check() && builder_.number_float(v, s); }
    bool string(Json::string_t& v) { return check() && builder_.string(v); }
    bool binary(Json::binary_t& v) { return check() && builder_.binary(v); }
    bool key(Json::string_t& v) { return check() && builder_.key(v); }
    bool start_object(std::size_t n) { return check() && (++open_, builder_.start_object(n)); }
    bool start_array(std::size_t n) { return check() && (++open_, builder_.start_array(n)); }
    bool end_object() { return --open_, builder_.end_object(); }
    bool end_array() { return --open_, builder_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        return builder_.parse_error(at, token, e);
    }

private:
    bool check() const {
        if (open_ > kMaxJsonDepth)
            throw DataError(file_ + ": /: expected JSON nested at most " + std::to_string(kMaxJsonDepth) + " deep");
        return true;
    }

    Builder builder_;
    const std::string& file_;
    int open_ = 0;
};

}  // namespace

nlohmann::json parseJson(const std::string& text, const std::string& file) {
    nlohmann::json result;
    DepthLimitedBuilder builder(result, file);
    try {
        nlohmann::json::sax_parse(text, &builder);
        return result;
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range alike ("[json.exception.out_of_range.406] number
        // overflow parsing '1e400'"): the text after nlohmann's tag.
        std::string what = e.what();
        auto tag = what.find("] ");
        throw DataError(file + ": /: expected valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
}

}  // namespace kv
