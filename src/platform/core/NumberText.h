#pragma once
// Number texts as the game shows them: integers in plain decimal, floats in general format with up
// to seven significant digits and no trailing zeros ("12.5", "0.3333333", "1E+07").
#include <optional>
#include <string>
#include <string_view>

namespace kv {

std::string formatFloat(float value);
std::string formatInt(long long value);
// Blanks around the number and one leading sign are allowed; nullopt for anything else or overflow.
std::optional<int> parseInt(std::string_view text);

}  // namespace kv
