/*
 * Checks the conversion between numbers and text, and the bounds and repeatability of the seeded
 * random ranges.
 */
#include <gtest/gtest.h>

#include "platform/core/NumberText.h"
#include "platform/core/Random.h"

TEST(NumberText, FloatsInGeneralFormatWithSevenDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},       {12.5f, "12.5"},         {1.0f / 3.0f, "0.3333333"}, {1e7f, "1E+07"},
        {-2.25f, "-2.25"}, {1e-5f, "1E-05"},        {0.0001f, "0.0001"},        {1234567.0f, "1234567"},
        {100.0f, "100"},   {3.14159274f, "3.141593"}, {-0.0f, "0"},
    };
    // Seven digits decide the form: 1234567 still fits, while 1e7 needs eight and turns to an
    // exponent. On the small side 0.0001 stays plain and 1e-5 does not. Negative zero loses its
    // sign.
    for (auto& c : cases) EXPECT_EQ(kv::formatFloat(c.value), c.text) << c.value;
}

TEST(NumberText, IntegerParseAllowsBlanksAndOneSign) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"42", 42},          {"  -7 ", -7},  {"+3", 3},         {"\t12\n", 12}, {"", std::nullopt},
        {"  ", std::nullopt}, {"1 2", std::nullopt}, {"+-1", std::nullopt}, {"0x10", std::nullopt},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"-2147483648", INT32_MIN}, {"3.0", std::nullopt},
    };
    // The int limits themselves parse; one past the maximum gives no value instead of wrapping.
    for (auto& c : cases) EXPECT_EQ(kv::parseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(RandomRanges, IntMaxIsExclusiveFloatMaxInclusive) {
    kv::Random r;
    r.seed(7);
    bool sawMin = false;
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(2, 5);
        EXPECT_TRUE(v >= 2 && v < 5);
        sawMin |= v == 2;
        float f = r.range(1.0f, 0.5f);  // swapped ends
        EXPECT_TRUE(f >= 0.5f && f <= 1.0f);
    }
    // The fixed seed makes this repeatable over draws from just 2, 3 and 4.
    EXPECT_TRUE(sawMin);
    // An empty range returns its minimum.
    EXPECT_EQ(r.range(3, 3), 3);
    kv::Random a, b;
    a.seed(99);
    b.seed(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}
