/*
 * Checks the two number readers. readWholeNumber takes a whole text made of an optional +, - or ~
 * and digits only, and returns a 32-bit integer. It gives nullopt for any other text and raises
 * Overflow past 32 bits. readReal reads the longest real number at the start of the text and gives
 * nullopt only when none starts there.
 */
#include "errors/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "errors/exceptions.h"

using namespace mekalo;

TEST(NumberReading, WholeNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    // "~2147483648" reaches the same value, since a negative magnitude may be one past kMax.
    const Case cases[] = {
        {"0", 0},
        {"90", 90},
        {"~45", -45},
        {"-45", -45},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"~2147483648", -2147483647 - 1},
        // Nothing but a sign and digits.
        {"", std::nullopt},
        {"-", std::nullopt},
        {"~", std::nullopt},
        {"90.5", std::nullopt},
        {" 90", std::nullopt},
        {"90 ", std::nullopt},
        {"1e3", std::nullopt},
        {"+-1", std::nullopt},
        {"=90", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readWholeNumber(c.text), c.expected);
    }
}

// Too many digits raise Overflow rather than giving nullopt, however long the text is.
TEST(NumberReading, WholeNumbersBeyond32BitsOverflow) {
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999", "~3000000000"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(readWholeNumber(text), Overflow);
    }
}

// Here ~ is not a sign and leading spaces are not skipped. An exponent letter counts only when
// digits follow it, so "2e+" reads as 2.
TEST(NumberReading, Reals) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1", 1.0},
        {"0.5", 0.5},
        {"90", 90.0},
        {"+00128.000000", 128.0},
        {"-1e2", -100.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {"1.5.7", 1.5},  // the longest number at the start
        {"2e", 2.0},     // an exponent letter without digits is not read
        {"2e+", 2.0},
        {"3E-2", 0.03},
        {"1e+2x", 100.0},
        {"12.5e3,7", 12500.0},
        {"0.1", 0.1},  // correctly rounded
        {"-0", -0.0},
        // No number at the start.
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+.", std::nullopt},
        {"e5", std::nullopt},
        {"E", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"abc", std::nullopt},
        {" 1", std::nullopt},
        {"~1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readReal(c.text), c.expected);
    }
    // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign bit is checked on its own.
    EXPECT_TRUE(std::signbit(*readReal("-0")));
}

// Values beyond a double's range turn into signed infinities, and values too small for it turn
// into signed zero rather than failing. 4.9e-324 reads as the smallest subnormal.
TEST(NumberReading, RealsOutsideTheRangeOfADouble) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(readReal("1e400"), inf);
    EXPECT_EQ(readReal("-1e400"), -inf);
    EXPECT_EQ(readReal("1e-400"), 0.0);
    EXPECT_TRUE(std::signbit(*readReal("-1e-400")));
    EXPECT_EQ(readReal("4.9e-324"), std::numeric_limits<double>::denorm_min());
}
