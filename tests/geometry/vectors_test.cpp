/*
 * Tests the free vector helpers on Point3: the argument order of subtraction and cross product,
 * normalising with the zero-length and NaN cases, linear interpolation beyond [0, 1], and the text
 * form under two number formatters.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "errors/number_text.h"
#include "geometry/vectors.h"
#include "geometry_test_support.h"

using namespace mekalo;
using namespace mekalo::geometry_test;

TEST(Vectors, SubIsFromFirstToSecond) {
    // vectorSub(a, b) is b − a: (4,5,6) − (1,1,1) = (3,4,5).
    expectPoint(vectorSub({1, 1, 1}, {4, 5, 6}), 3, 4, 5);
    expectPoint(vectorAdd({1, 1, 1}, {4, 5, 6}), 5, 6, 7);
    expectPoint(vectorScale(2.0, {1, -2, 3}), 2, -4, 6);
    expectPoint(vectorSplat(2.0, 3.5), 7, 7, 7);
    EXPECT_EQ(vectorDot({1, 2, 3}, {4, -5, 6}), 12.0);
    expectPoint(cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    expectPoint(cross({0, 1, 0}, {1, 0, 0}), 0, 0, -1);
}

TEST(Vectors, Normalize) {
    expectPoint(vectorNormalize({3.0, 0.0, 4.0}), 0.6, 0.0, 0.8);
    // A zero vector of either sign raises Divide, while a NaN component spreads NaN to every
    // component without raising.
    EXPECT_THROW(vectorNormalize({0.0, 0.0, 0.0}), Divide);
    EXPECT_THROW(vectorNormalize({-0.0, 0.0, -0.0}), Divide);
    Point3 n = vectorNormalize({NAN, 1.0, 1.0});
    EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z));
}

TEST(Vectors, LerpExtrapolates) {
    EXPECT_EQ(realLerp(2.0, 4.0, 0.5), 3.0);
    EXPECT_EQ(realLerp(2.0, 4.0, 2.0), 6.0);
    // A t outside [0, 1] extrapolates: at t = -1, 2 + (4 − 2)·(−1) = 0.
    EXPECT_EQ(realLerp(2.0, 4.0, -1.0), 0.0);
}

TEST(Vectors, TextFormUsesCallersNumberForm) {
    // The two formatters differ here only in the sign, writing ~2.5 against -2.5.
    EXPECT_EQ(pointToText({1.0, -2.5, 0.0}, realToString), "{x = 1, y = ~2.5, z = 0.0}");
    EXPECT_EQ(pointToText({1.0, -2.5, 0.0}, realToRibText), "{x = 1, y = -2.5, z = 0.0}");
}
