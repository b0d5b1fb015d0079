/*
 * Converts numbers to text and back. Formatting handles the special float values itself before
 * using printf; parsing strips blanks and a sign, then accepts the rest only if all of it is
 * digits that fit an int.
 */
#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kv {

std::string formatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // no "-0"
    // %G switches to scientific for exponents below -4 or from the precision up, as the game expects.
    char buf[32];
    // 1234567 stays plain, while 10000000 has exponent 7, equal to the precision, and becomes
    // "1E+07".
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

std::string formatInt(long long value) { return std::to_string(value); }

std::optional<int> parseInt(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus of its own, so without this check "--5" would parse as 5.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Wider than int so that 2147483648 can be held before negation gives the smallest int.
    long long magnitude = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The end check rejects trailing text such as "12a".
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    long long v = negative ? -magnitude : magnitude;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace kv
