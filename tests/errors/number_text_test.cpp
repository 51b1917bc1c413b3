#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/number_text.h"

using namespace mekalo;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct RealCase {
    double value;
    const char* general;  // realToString
    const char* rib;      // realToRibText
};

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

}  // namespace
