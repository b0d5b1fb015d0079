#pragma once
// Texts measured in 16-bit text units, as the game's text effects count them. UI texts are UTF-8;
// these convert both ways. Bad UTF-8 bytes and lone surrogates (a cut through a pair) become
// U+FFFD, which is one unit, so a cut text keeps the length it was cut to.
#include <string>
#include <string_view>

namespace effects {

std::u16string toUnits(std::string_view utf8);
std::string fromUnits(std::u16string_view units);
int unitLength(std::string_view utf8);

}  // namespace effects
