/*
 * Checks the number-to-text functions. realToString writes a real with up to twelve significant
 * digits and a ~ for each minus, including one in the exponent, and always puts a point on zero.
 * realToRibText gives the same form with ordinary minus signs. intToString writes integers with ~.
 * formatT3DNumber writes fixed point with six decimals, an explicit sign, and the whole part
 * padded to at least five digits. The T3D form is also compared against the C library's %.6f
 * output, on a table, on the signs of non-finite values, and on random values.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/number_text.h"

using namespace mekalo;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One value with its expected text in both real forms.
struct RealCase {
    double value;
    const char* general;  // realToString
    const char* rib;      // realToRibText
};

// 999999999999 has twelve digits and stays plain, while 1e12 needs thirteen and switches to
// exponent form. Both zeros print "0.0", and a NaN prints "nan" whatever its sign.
const std::vector<RealCase> kReals = {
    {-30.0, "~30", "-30"},
    {1.0e-5, "1e~05", "1e-05"},
    {512.0, "512", "512"},
    {1.0, "1", "1"},
    {40.0, "40", "40"},
    {0.5, "0.5", "0.5"},
    {0.1, "0.1", "0.1"},
    {-0.25, "~0.25", "-0.25"},
    {0.0, "0.0", "0.0"},
    {-0.0, "0.0", "0.0"},
    {kNaN, "nan", "nan"},
    {-kNaN, "nan", "nan"},
    {kInf, "inf", "inf"},
    {-kInf, "~inf", "-inf"},
    {1.0 / 3.0, "0.333333333333", "0.333333333333"},
    {-2.0 / 3.0, "~0.666666666667", "-0.666666666667"},
    {999999999999.0, "999999999999", "999999999999"},
    {1.0e12, "1e+12", "1e+12"},
    {123456789012345.0, "1.23456789012e+14", "1.23456789012e+14"},
    {-1.0e300, "~1e+300", "-1e+300"},
    {1.5e-300, "1.5e~300", "1.5e-300"},
    {0.0001, "0.0001", "0.0001"},
    {5.0e-324, "4.94065645841e~324", "4.94065645841e-324"},
    {1.7976931348623157e308, "1.79769313486e+308", "1.79769313486e+308"},
};

TEST(NumberText, Reals) {
    for (const auto& c : kReals) {
        EXPECT_EQ(realToString(c.value), c.general) << c.general;
        EXPECT_EQ(realToRibText(c.value), c.rib) << c.rib;
    }
    EXPECT_EQ(realToG12(-0.0), "-0");  // the plain %.12g keeps the sign of zero
    EXPECT_EQ(realToG12(-30.0), "-30");
}

// The int64 minimum prints its full magnitude, although that magnitude has no positive int64
// value.
TEST(NumberText, Integers) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0"},
        {1, "1"},
        {-1, "~1"},
        {-30, "~30"},
        {512, "512"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "~2147483648"},
        {std::numeric_limits<std::int64_t>::min(), "~9223372036854775808"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(intToString(n), text);
}

// At least five whole digits are printed, and longer whole parts are kept whole. 4e-7 rounds to
// zero but keeps its sign. 99999.9999996 rounds up and carries into a sixth digit. Non-finite
// values are padded like digits, as in "+00inf".
TEST(T3DNumber, Table) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "+00012.500000"},
        {-3.25, "-00003.250000"},
        {0.0, "+00000.000000"},
        {-0.0, "-00000.000000"},
        {123456.0, "+123456.000000"},
        {1.0 / 512.0, "+00000.001953"},
        {4e-7, "+00000.000000"},
        {-4e-7, "-00000.000000"},
        {6e-7, "+00000.000001"},
        {99999.9999996, "+100000.000000"},
        {-512.0, "-00512.000000"},
        // Exact binary ties round to even, as fixed-point printing does.
        {0.0078125, "+00000.007812"},
        {0.0234375, "+00000.023438"},
        {1e10, "+10000000000.000000"},
        {-1e20, "-100000000000000000000.000000"},
        {inf, "+00inf.000000"},
        {-inf, "-00inf.000000"},
        {std::numeric_limits<double>::quiet_NaN(), "+00nan.000000"},
        // A NaN with its sign bit set prints as "-nan".
        {-std::numeric_limits<double>::quiet_NaN(), "-00nan.000000"},
        {std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0), "-00nan.000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatT3DNumber(c.value), c.text) << c.value;
}

// The sign of a non-finite value is the one fixed-point printing shows.
TEST(T3DNumber, NonFiniteSignsFollowFixedPointPrinting) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {inf, -inf, nan, -nan, std::copysign(nan, -1.0), std::copysign(nan, 1.0)}) {
        // The sign of a non-finite value is compared with the first character of snprintf's own
        // text.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6f", v);
        EXPECT_EQ(formatT3DNumber(v).front(), buf[0] == '-' ? '-' : '+') << buf;
    }
}

// The number form rebuilt from the C library's own fixed-point text.
std::string fromPrintf(double value) {
    // Turns %.6f text into the T3D form by stripping the sign, padding the whole part to five
    // digits and adding an explicit + or -. For example, 12.5 gives "12.500000", then "00012",
    // then "+00012.500000". The buffer holds even the 309 whole digits of the largest double.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    std::string text(buf);
    bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    while (whole.size() < 5) whole.insert(0, "0");
    return (negative ? "-" : "+") + whole + text.substr(point);
}

TEST(T3DNumber, AgreesWithFixedPointPrintingOnRandomValues) {
    // A fixed seed makes every failing value come back on each run.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 40);
    std::uniform_int_distribution<std::uint64_t> bits;
    // Each i % 4 picks one of four ways to make a value, so the kinds are spread evenly over the
    // run.
    for (int i = 0; i < 200000; ++i) {
        double v;
        switch (i % 4) {
            // ldexp spreads the magnitudes from about 2^-30 to 2^40.
            case 0: v = std::ldexp(unit(rng), exponent(rng)); break;
            // Values near a rounding boundary of the sixth decimal.
            case 1: v = (std::floor(unit(rng) * 1e9) + 0.5) / 1e6; break;
            // Short decimals, the usual coordinates.
            case 2: v = std::round(unit(rng) * 1e7) / 1e3; break;
            default: {
                std::uint64_t b = bits(rng);
                std::memcpy(&v, &b, sizeof v);
                // Non-finite bit patterns are skipped, because their %.6f text has no point for
                // fromPrintf to split at.
                if (!std::isfinite(v)) continue;
                break;
            }
        }
        // hexfloat prints a failing value exactly, so it can be reproduced.
        ASSERT_EQ(formatT3DNumber(v), fromPrintf(v)) << std::hexfloat << v;
    }
}

}  // namespace
