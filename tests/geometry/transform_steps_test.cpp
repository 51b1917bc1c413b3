/*
 * Tests how TransformStep values become 4×4 matrices: stepToMatrix builds one matrix per step,
 * invertStep inverts a step's parameters, and stepsToMatrix, stepsToInverseMatrix and
 * multiplyMatrixList fold lists of steps or matrices. Whole-degree rotations are checked bit for
 * bit against exact quarter-turn matrices and against the radian rotation they equal. Radian
 * rotations must keep their floating-point rounding. Points are pushed through the apply helper,
 * so each matrix is also checked by where it sends a point.
 */
#include <cmath>
#include <limits>
#include <vector>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "geometry/transform_steps.h"
#include "geometry_test_support.h"

using namespace mekalo;
using namespace mekalo::geometry_test;

namespace {

// Maps a point through m, so a test can check a matrix by its effect.
Point3 apply(const Matrix4x4& m, Point3 p) { return Matrix4x4::Trans::transformPoint(m, p); }

TransformStep intDeg(StepKind k, std::int32_t n) { return TransformStep::intDegRotate(k, n); }

}  // namespace

TEST(TransformSteps, WholeDegreeRotationsAreExactForQuarterTurns) {
    // A quarter turn about z sends (1,0,0) to exactly (0,1,0), which the computed cos(pi/2) would
    // not give.
    expectPoint(apply(stepToMatrix(intDeg(StepKind::IntDegRotateZ, 90)), {1, 0, 0}), 0, 1, 0);
    // Rows are listed in row-major order: about x, y goes to z and z goes to -y.
    expectBitEqual(stepToMatrix(intDeg(StepKind::IntDegRotateX, 90)),
                   Matrix4x4{{{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}});

    // Floored remainders: negative degrees land on the same quarter turn.
    struct Same {
        StepKind kind;
        std::int32_t a;
        std::int32_t b;
    };
    // Each pair must give bit-equal matrices: 450 reduces to 90, 720 and -360 reduce to 0, and
    // -2147483610, at the bottom of the int32 range, must still land on 270.
    const Same same[] = {
        {StepKind::IntDegRotateX, -90, 270},
        {StepKind::IntDegRotateY, 450, 90},
        {StepKind::IntDegRotateZ, -180, 180},
        {StepKind::IntDegRotateZ, 720, 0},
        {StepKind::IntDegRotateY, -360, 0},
        {StepKind::IntDegRotateX, -2147483610, 270},  // the most negative multiple of 90
    };
    for (const Same& s : same) expectBitEqual(stepToMatrix(intDeg(s.kind, s.a)), stepToMatrix(intDeg(s.kind, s.b)));
    expectBitEqual(stepToMatrix(intDeg(StepKind::IntDegRotateY, 0)), Matrix4x4::identity());
    // A rotation of 270 about z sends (1,0,0) to (0,-1,0); its matrix is the transpose of the one
    // for 90.
    expectBitEqual(stepToMatrix(intDeg(StepKind::IntDegRotateZ, 270)),
                   Matrix4x4{{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}});
}

TEST(TransformSteps, OtherAnglesUseComputedSineAndCosine) {
    // 45 degrees: the angle (45·pi)/180 = 0.7853981633974483.
    double a = (45.0 * 3.141592653589793) / 180.0;
    EXPECT_EQ(a, 0.7853981633974483);
    // 45 is no multiple of 90, so the whole-degree step must equal the radian step for the same
    // angle bit for bit.
    expectBitEqual(stepToMatrix(intDeg(StepKind::IntDegRotateX, 45)),
                   stepToMatrix(TransformStep::rotate(StepKind::RotateX, a)));
    // Whole degrees that are no multiple of 90 compute with a negative angle too.
    expectBitEqual(stepToMatrix(intDeg(StepKind::IntDegRotateZ, -45)),
                   stepToMatrix(TransformStep::rotate(StepKind::RotateZ, (-45.0 * 3.141592653589793) / 180.0)));

    // Radians are not rounded to a quarter turn.
    Point3 p = apply(stepToMatrix(TransformStep::rotate(StepKind::RotateZ, 3.141592653589793 / 2)), {1, 0, 0});
    // In doubles, cos(pi/2) is a tiny nonzero value, so x stays off zero, while sin gives exactly
    // 1.
    EXPECT_EQ(p.x, std::cos(3.141592653589793 / 2));
    EXPECT_NE(p.x, 0.0);
    EXPECT_EQ(p.y, 1.0);

    double c = std::cos(0.5);
    double s = std::sin(0.5);
    // A rotation about y puts +sin in row 0, column 2 and -sin in row 2, column 0.
    expectBitEqual(stepToMatrix(TransformStep::rotate(StepKind::RotateY, 0.5)),
                   Matrix4x4{{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}}}});
}

TEST(TransformSteps, TranslateAndScaleMatrices) {
    // Translation fills the last column and scale fills the diagonal; the bottom row stays 0,0,0,1
    // in both.
    expectBitEqual(stepToMatrix(TransformStep::translate({1, 2, 3})),
                   Matrix4x4{{{{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}}}});
    expectBitEqual(stepToMatrix(TransformStep::scale({2, 3, 4})),
                   Matrix4x4{{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}}});
}

TEST(TransformSteps, Inverses) {
    // Scale inverts each component by its reciprocal, except a zero component, which becomes 1:
    // {2,0,4} gives {0.5,1,0.25}.
    TransformStep s = invertStep(TransformStep::scale({2, 0, 4}));
    EXPECT_EQ(s.kind, StepKind::ScaleXYZ);
    expectPoint(s.vector, 0.5, 1, 0.25);

    TransformStep t = invertStep(TransformStep::translate({1, -2, 0}));
    // Translation inverts by negation, so the zero component comes back as -0.0.
    expectPoint(t.vector, -1, 2, -0.0);
    EXPECT_EQ(invertStep(TransformStep::rotate(StepKind::RotateY, 0.25)).angle, -0.25);
    EXPECT_EQ(invertStep(intDeg(StepKind::IntDegRotateZ, 90)).degrees, -90);
    // INT32_MAX negates within range, but INT32_MIN has no positive int32 counterpart, so
    // inverting it raises Overflow.
    EXPECT_EQ(invertStep(intDeg(StepKind::IntDegRotateZ, std::numeric_limits<std::int32_t>::max())).degrees,
              -std::numeric_limits<std::int32_t>::max());
    EXPECT_THROW(invertStep(intDeg(StepKind::IntDegRotateX, std::numeric_limits<std::int32_t>::min())), Overflow);
}

TEST(TransformSteps, ListAppliesLastStepFirstAndInverts) {
    // The last step is applied first: (1,0,0) is scaled to (2,0,0) and then translated to (3,0,0),
    // while the origin only picks up the translation.
    const std::vector<TransformStep> steps{TransformStep::translate({1, 0, 0}), TransformStep::scale({2, 2, 2})};
    Matrix4x4 forward = stepsToMatrix(steps);
    Matrix4x4 inverse = stepsToInverseMatrix(steps);
    expectPoint(apply(forward, {0, 0, 0}), 1, 0, 0);
    expectPoint(apply(forward, {1, 0, 0}), 3, 0, 0);
    // The inverse undoes the steps in reverse order: (3,0,0) minus 1, then halved, gives (1,0,0).
    expectPoint(apply(inverse, {3, 0, 0}), 1, 0, 0);
    expectPoint(apply(inverse, {1, 0, 0}), 0, 0, 0);

    // A mixed list round-trips through forward and inverse.
    const std::vector<TransformStep> mixed{intDeg(StepKind::IntDegRotateX, 90), TransformStep::translate({5, -1, 2}),
                                           TransformStep::scale({2, 4, 0.5}),
                                           TransformStep::rotate(StepKind::RotateZ, 0.3)};
    Point3 p{0.5, -7, 3};
    // Compared within 1e-14, not bit for bit, because the 0.3-radian rotation and its inverse are
    // computed in floating point.
    Point3 back = apply(stepsToInverseMatrix(mixed), apply(stepsToMatrix(mixed), p));
    EXPECT_NEAR(back.x, p.x, 1e-14);
    EXPECT_NEAR(back.y, p.y, 1e-14);
    EXPECT_NEAR(back.z, p.z, 1e-14);

    // An empty list gives the identity both forward and inverted.
    expectBitEqual(stepsToMatrix({}), Matrix4x4::identity());
    expectBitEqual(stepsToInverseMatrix({}), Matrix4x4::identity());
}

TEST(TransformSteps, MultiplyMatrixListSides) {
    Matrix4x4 a = stepToMatrix(TransformStep::translate({1, 0, 0}));
    Matrix4x4 b = stepToMatrix(TransformStep::scale({2, 2, 2}));
    const std::vector<Matrix4x4> list{a, b};
    // Right multiplies the list in its order (a·b), Left in reverse (b·a), and an empty list gives
    // the identity.
    expectBitEqual(multiplyMatrixList(MultiplySide::Right, list), Matrix4x4Mult::multiply(a, b));
    expectBitEqual(multiplyMatrixList(MultiplySide::Left, list), Matrix4x4Mult::multiply(b, a));
    expectBitEqual(multiplyMatrixList(MultiplySide::Left, {}), Matrix4x4::identity());
}
