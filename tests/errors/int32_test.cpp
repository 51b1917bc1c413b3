/*
 * Checks Int32's checked 32-bit arithmetic. Results inside the range come back as numbers, and any
 * result outside it raises Overflow. div and mod use floored division and raise Div on a zero
 * divisor. outcome turns either a result or the raised Exn's name into text, so both fit one
 * column of the tables.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/int32.h"

using namespace mekalo;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The result as text, or the name of what was raised.
std::string outcome(const std::function<std::int32_t()>& f) {
    // Any Exn is caught and reported by name; other exceptions pass through and fail the test.
    try {
        return std::to_string(f());
    } catch (const Exn& e) {
        return e.name();
    }
}

TEST(Int32, CheckedArithmetic) {
    struct Case {
        const char* what;
        std::function<std::int32_t()> f;
        std::string expected;
    };
    // 65536 * 32768 is 2^31, one past kMax, so it overflows. -65536 * 32768 is -2^31, which is
    // exactly kMin and fits. kMin has no positive counterpart, which is why neg(kMin) and kMin *
    // -1 overflow.
    const std::vector<Case> cases = {
        {"add", [] { return Int32::add(2, 3); }, "5"},
        {"add to max", [] { return Int32::add(kMax - 1, 1); }, std::to_string(kMax)},
        {"add over max", [] { return Int32::add(kMax, 1); }, "Overflow"},
        {"add under min", [] { return Int32::add(kMin, -1); }, "Overflow"},
        {"sub", [] { return Int32::sub(2, 5); }, "-3"},
        {"sub under min", [] { return Int32::sub(kMin, 1); }, "Overflow"},
        {"sub over max", [] { return Int32::sub(0, kMin); }, "Overflow"},
        {"mul", [] { return Int32::mul(-6, 7); }, "-42"},
        {"mul over", [] { return Int32::mul(65536, 32768); }, "Overflow"},
        {"mul to min", [] { return Int32::mul(-65536, 32768); }, std::to_string(kMin)},
        {"mul min by -1", [] { return Int32::mul(kMin, -1); }, "Overflow"},
        {"neg", [] { return Int32::neg(kMax); }, std::to_string(-kMax)},
        {"neg min", [] { return Int32::neg(kMin); }, "Overflow"},
        {"fromInt64 in range", [] { return Int32::fromInt64(kMin); }, std::to_string(kMin)},
        {"fromInt64 out of range", [] { return Int32::fromInt64(std::int64_t{kMax} + 1); }, "Overflow"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.f), c.expected) << c.what;
}

// The quotient rounds toward negative infinity and the remainder takes the divisor's sign. For
// example, -7 div 2 floors -3.5 to -4, and -7 - 2*(-4) = 1. kMin div 3 floors -715827882.67 to
// -715827883, leaving a remainder of 1. kMin div -1 overflows, yet kMin mod -1 gives 0.
TEST(Int32, FlooredDivisionAndRemainder) {
    struct Case {
        std::int32_t a, b;
        std::string div, mod;
    };
    const std::vector<Case> cases = {
        {7, 2, "3", "1"},
        {-7, 2, "-4", "1"},
        {7, -2, "-4", "-1"},
        {-7, -2, "3", "-1"},
        {-1, 360, "-1", "359"},
        {-360, 360, "-1", "0"},
        {6, 3, "2", "0"},
        {-6, 3, "-2", "0"},
        {0, -5, "0", "0"},
        {kMin, -1, "Overflow", "0"},
        {kMin, 1, std::to_string(kMin), "0"},
        {kMin, 2, std::to_string(kMin / 2), "0"},
        {kMin, 3, "-715827883", "1"},
        {kMax, -2, "-1073741824", "-1"},
        {5, 0, "Div", "Div"},
        {0, 0, "Div", "Div"},
    };
    // div and mod are checked one after the other on the same pair, and each failure message shows
    // the operands.
    for (const auto& c : cases) {
        EXPECT_EQ(outcome([&] { return Int32::div(c.a, c.b); }), c.div) << c.a << " div " << c.b;
        EXPECT_EQ(outcome([&] { return Int32::mod(c.a, c.b); }), c.mod) << c.a << " mod " << c.b;
    }
}

}  // namespace
