/*
 * Tests the 4x4 matrix helpers: the product, transforming a point with division by its weight,
 * reading a row element, and affine inversion. Matrices are built row by row with rows, and most
 * results are compared bit for bit, so the tests pin down the exact order of summation and exact
 * results, not just closeness. Failures arrive as EGeneric exceptions. genericOf catches one and
 * returns its GenericErrorValue, so a test can check whether it is flagged as a bug, its type
 * name, its message, and the text exnToText gives for it.
 */
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "geometry/matrix4x4.h"
#include "geometry_test_support.h"

using namespace mekalo;
using namespace mekalo::geometry_test;

namespace {

// The arguments become rows 0 to 3 in order; at(i, j) reads row i, column j, and column 3 holds
// the translation.
Matrix4x4 rows(Matrix4x4::Row r0, Matrix4x4::Row r1, Matrix4x4::Row r2, Matrix4x4::Row r3) {
    return Matrix4x4{{r0, r1, r2, r3}};
}

// Records a failure and returns a default value if f raises nothing; exceptions of any other type
// pass through uncaught.
template <class F>
GenericErrorValue genericOf(F f) {
    try {
        f();
    } catch (const EGeneric& e) {
        return e.value;
    }
    ADD_FAILURE() << "no EGeneric raised";
    return {};
}

// Negative, fractional and zero entries, with a row 3 that is not (0, 0, 0, 1), so the identity
// checks touch every element.
const Matrix4x4 kSample = rows({1.5, -2, 3, 4}, {0, 0.25, 7, -1}, {9, 8, -0.5, 2}, {0.125, 0, 1, 3});

}  // namespace

TEST(Matrix4x4, IdentityIsNeutralOnBothSides) {
    expectBitEqual(Matrix4x4Mult::multiply(Matrix4x4::identity(), kSample), kSample);
    expectBitEqual(Matrix4x4Mult::multiply(kSample, Matrix4x4::identity()), kSample);
    // The identity's weight is exactly 1, so even 1e300 comes back unchanged.
    Point3 p = Matrix4x4::Trans::transformPoint(Matrix4x4::identity(), {1.25, -3, 1e300});
    EXPECT_EQ(p.x, 1.25);
    EXPECT_EQ(p.y, -3);
    EXPECT_EQ(p.z, 1e300);
}

TEST(Matrix4x4, ProductSumsEachElementLeftToRight) {
    // ((1e16 + 1) - 1e16) + 1 is 1 in doubles; any other grouping, or a fused
    // multiply-add, gives 0 or 2.
    Matrix4x4 a = rows({1e16, 1, -1e16, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
    // Every row of b is (1, 0, 0, 0), so element (0, 0) of the product is just the sum of row 0 of
    // a, taken in order.
    Matrix4x4 b = rows({1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0});
    EXPECT_EQ(Matrix4x4Mult::multiply(a, b).at(0, 0), 1.0);

    // A·B applies B first: translate then scale differs from scale then translate.
    Matrix4x4 scale2 = rows({2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1});
    Matrix4x4 move1 = rows({1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    // scale2·move1 moves first: (1, 0, 0) becomes (2, 0, 0) and then (4, 0, 0). The other order
    // scales to (2, 0, 0) and then moves to (3, 0, 0).
    Point3 p = Matrix4x4::Trans::transformPoint(Matrix4x4Mult::multiply(scale2, move1), {1, 0, 0});
    EXPECT_EQ(p.x, 4.0);
    p = Matrix4x4::Trans::transformPoint(Matrix4x4Mult::multiply(move1, scale2), {1, 0, 0});
    EXPECT_EQ(p.x, 3.0);
}

TEST(Matrix4x4, GetIndexOutsideRowIsABug) {
    Matrix4x4::Row r{1, 2, 3, 4};
    EXPECT_EQ(getIndex(r, 0), 1);
    EXPECT_EQ(getIndex(r, 3), 4);
    // Indices 0 to 3 read the row. Both 4 and -1 raise an EGeneric flagged as a bug, with an empty
    // type name.
    for (int i : {4, -1}) {
        GenericErrorValue v = genericOf([&] { getIndex(r, i); });
        EXPECT_TRUE(v.isBug);
        EXPECT_EQ(v.message, "fatal error in getIndex! Index outside 0-4!");
        EXPECT_EQ(v.typeName, "");
    }
}

TEST(Matrix4x4, TransformPointDividesByWeight) {
    // Projective row 3 (0, 0, 1, 0): x' and y' divided by z.
    Matrix4x4 proj = rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0});
    // The weight is z = 2, so (4, 6, 2) becomes (2, 3, 1).
    Point3 p = Matrix4x4::Trans::transformPoint(proj, {4, 6, 2});
    EXPECT_EQ(p.x, 2.0);
    EXPECT_EQ(p.y, 3.0);
    EXPECT_EQ(p.z, 1.0);

    struct Case {
        Matrix4x4::Row row3;
        Point3 point;
        bool raises;
    };
    // With row 3 all zero, the weight is zero for every point. With row 3 = (1, 0, 0, 0), the
    // weight is x, so both 0 and -0.0 raise and 2 does not. The test is an equality with zero,
    // which a NaN weight never meets.
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 2, 3}, true},  {{0, 0, 0, 0}, {0, 0, 0}, true},
        {{1, 0, 0, 0}, {0, 5, 5}, true},  {{1, 0, 0, 0}, {-0.0, 5, 5}, true},
        {{1, 0, 0, 0}, {2, 5, 5}, false}, {{0, 0, 0, 1}, {NAN, 0, 0}, false},  // a NaN weight is no zero
    };
    for (const Case& c : cases) {
        Matrix4x4 m = rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, c.row3);
        if (!c.raises) {
            EXPECT_NO_THROW(Matrix4x4::Trans::transformPoint(m, c.point));
            continue;
        }
        GenericErrorValue v = genericOf([&] { Matrix4x4::Trans::transformPoint(m, c.point); });
        EXPECT_TRUE(v.isBug);
        EXPECT_EQ(v.message, "Zero divide in Matrix4x4.Trans.transformPoint");
        // exnToText prefixes a bug's message with "Software bug: " and ends it with a newline.
        EXPECT_EQ(exnToText(EGeneric(v)), "Software bug: Zero divide in Matrix4x4.Trans.transformPoint\n");
    }
}

TEST(Matrix4x4, InvertIgnoresRowThree) {
    for (Matrix4x4::Row row3 : {Matrix4x4::Row{0, 0, 0, 1}, Matrix4x4::Row{7, 7, 7, 7}}) {
        Matrix4x4 m = rows({2, 0, 0, 1}, {0, 3, 0, 2}, {0, 0, 4, 3}, row3);
        // Row 3 of the input is not read, and the result's row 3 is (0, 0, 0, 1). A diagonal of
        // (2, 3, 4) inverts to (0.5, 1/3, 0.25), and the translation to minus t/d: -1/2, -2/3,
        // -3/4.
        expectBitEqual(Matrix4x4Mult::invert(m),
                       rows({0.5, 0, 0, -0.5}, {0, 1.0 / 3.0, 0, -2.0 / 3.0}, {0, 0, 0.25, -0.75}, {0, 0, 0, 1}));
    }
}

TEST(Matrix4x4, InvertTranslationAndGeneralAffine) {
    Matrix4x4 t = rows({1, 0, 0, 5}, {0, 1, 0, 7}, {0, 0, 1, 11}, {0, 0, 0, 1});
    // A pure translation inverts exactly, to the negated offsets.
    expectBitEqual(Matrix4x4Mult::invert(t), rows({1, 0, 0, -5}, {0, 1, 0, -7}, {0, 0, 1, -11}, {0, 0, 0, 1}));

    // A general affine matrix: M·inv(M) is the identity to rounding.
    Matrix4x4 m = rows({1, 2, 0, 3}, {0, 1, 4, -1}, {5, 6, 0, 2}, {0, 0, 0, 1});
    Matrix4x4 prod = Matrix4x4Mult::multiply(m, Matrix4x4Mult::invert(m));
    // The general case rounds, so this check allows a tolerance of 1e-15 instead of comparing
    // bits.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(prod.at(i, j), i == j ? 1.0 : 0.0, 1e-15);
}

TEST(Matrix4x4, InvertSingularRaisesDivideByZero) {
    // Zero scale on one axis, with a translation that does not help.
    Matrix4x4 m = rows({1, 0, 0, 5}, {0, 0, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 1});
    // A singular matrix raises a generic DivideByZero that is not flagged as a bug, and exnToText
    // formats it as a generic exception with its type.
    GenericErrorValue v = genericOf([&] { Matrix4x4Mult::invert(m); });
    EXPECT_FALSE(v.isBug);
    EXPECT_EQ(v.typeName, "DivideByZero");
    EXPECT_EQ(v.message, "Matrix4x4Mult.invert");
    EXPECT_EQ(exnToText(EGeneric(v)), "Generic exception of type DivideByZero raised: Matrix4x4Mult.invert\n");
}
