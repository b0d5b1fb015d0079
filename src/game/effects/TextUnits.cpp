/*
 * Converts between UTF-8 and UTF-16 code units so that text can be counted and cut in units.
 * toUnits decodes to code points and splits those from 0x10000 up into two surrogates; fromUnits
 * joins such pairs again and encodes each point as one to four bytes.
 */
#include "game/effects/TextUnits.h"

#include <vector>

#include "platform/render/TextRenderer.h"

namespace effects {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string toUnits(std::string_view utf8) {
    std::vector<char32_t> points;
    kv::decodeUtf8(utf8, points);
    std::u16string out;
    out.reserve(points.size());
    for (char32_t cp : points) {
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here: its upper bits 0x3D give 0xD83D, its lower ten bits
            // 0x200 give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUnits(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t k = 0; k < units.size(); ++k) {
        char16_t u = units[k];
        // The bound is tested before the next unit is read, so a high half at the very end falls
        // through to the replacement.
        if (isHigh(u) && k + 1 < units.size() && isLow(units[k + 1])) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[k + 1] - 0xDC00));
            // Skips the low half just joined, which would otherwise be taken for a lone one.
            ++k;
        } else if (isHigh(u) || isLow(u)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

int unitLength(std::string_view utf8) { return static_cast<int>(toUnits(utf8).size()); }

}  // namespace effects
