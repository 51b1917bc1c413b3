/*
 * Tests how transform steps, sum values named by a constructor and carrying one argument, are
 * decoded into 4x4 matrices, inverted, and folded from a list into one forward or inverse matrix.
 * Each case builds steps with the shared sum and point helpers and compares the result bit for bit
 * against stepToMatrix of the expected TransformStep, so any difference in rounding fails the
 * test. Malformed steps are checked by the exact text that errorMessage collects from the raising
 * cells in Cells; each message names both the bad constructor and the function that met it. The
 * last test runs the same decoding on building values through the BMeklCoordTransforms twin.
 */
#include <limits>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "geometry/coord_transforms.h"
#include "geometry_test_support.h"

using namespace mekalo;
using namespace mekalo::geometry_test;
using namespace mekalo::MeklCoordTransforms;

namespace {

// Message for a sum value whose constructor name or argument kind is not accepted. The name is
// spliced in as given, so an empty name yields "constructor  in" with two spaces.
std::string invalid(const std::string& name, const std::string& function) {
    return "Internal Error: Invalid SUMVALUE constructor " + name + " in function MeklCoordTransforms." + function +
           "\n";
}

// Message for a step that is not a sum value at all. Forward lists report it under
// transformToMatrix4x4 too, because each of their steps passes through that function.
const std::string kNoSumForward =
    "Internal Error: Expected SUMVALUE not found in function MeklCoordTransforms.transformToMatrix4x4\n";

}  // namespace

// One case per accepted constructor. Integer-degree rotations take an INT, real rotations a REAL,
// and translate and scale take a POINT.
TEST(MeklCoordTransforms, EachConstructorDecodes) {
    Cells c;
    struct Case {
        MeklValue step;
        TransformStep expected;
    };
    const Case cases[] = {
        {sum("RotateX", MeklValue::REAL(0.5)), TransformStep::rotate(StepKind::RotateX, 0.5)},
        {sum("RotateY", MeklValue::REAL(-1)), TransformStep::rotate(StepKind::RotateY, -1)},
        {sum("RotateZ", MeklValue::REAL(2)), TransformStep::rotate(StepKind::RotateZ, 2)},
        {sum("IntDegRotateX", MeklValue::INT(90)), TransformStep::intDegRotate(StepKind::IntDegRotateX, 90)},
        {sum("IntDegRotateY", MeklValue::INT(-45)), TransformStep::intDegRotate(StepKind::IntDegRotateY, -45)},
        {sum("IntDegRotateZ", MeklValue::INT(270)), TransformStep::intDegRotate(StepKind::IntDegRotateZ, 270)},
        {sum("TranslateXYZ", point(1, 2, 3)), TransformStep::translate({1, 2, 3})},
        {sum("ScaleXYZ", point(2, 3, 4)), TransformStep::scale({2, 3, 4})},
    };
    for (const Case& k : cases) {
        // The round trip compares only the constructor name, not the argument.
        expectBitEqual(transformToMatrix4x4(c.context, k.step), stepToMatrix(k.expected));
        // And back: encoding a decoded step gives the same constructor.
        EXPECT_EQ(encodeTransform(decodeTransform(c.context, k.step)).sumName().view(), k.step.sumName().view());
    }
    // expectPoint compares exactly, so a 90 degree integer rotation must map (1, 0, 0) to exactly
    // (0, 1, 0), with no rounding residue in the zero or the one.
    expectPoint(Matrix4x4::Trans::transformPoint(
                    transformToMatrix4x4(c.context, sum("IntDegRotateZ", MeklValue::INT(90))), {1, 0, 0}),
                0, 1, 0);
}

TEST(MeklCoordTransforms, MalformedStepsAreReported) {
    struct Case {
        MeklValue step;
        std::string message;
    };
    // Constructor names are case-sensitive ("rotateX" fails). There is no conversion between INT
    // and REAL in either direction, and a record or color is rejected where a point is wanted; all
    // of these report under the constructor's own name.
    const Case cases[] = {
        {MeklValue::RECORD({{"x", MeklValue::REAL(1)}}), kNoSumForward},
        {MeklValue::REAL(1), kNoSumForward},
        {sum("rotateX", MeklValue::REAL(1)), invalid("rotateX", "transformToMatrix4x4")},
        {sum("RotateX", MeklValue::INT(1)), invalid("RotateX", "transformToMatrix4x4")},
        {sum("IntDegRotateZ", MeklValue::REAL(90)), invalid("IntDegRotateZ", "transformToMatrix4x4")},
        {sum("TranslateXYZ", MeklValue::RECORD({{"x", MeklValue::REAL(1)}})),
         invalid("TranslateXYZ", "transformToMatrix4x4")},
        {sum("ScaleXYZ", MeklValue::COLOR({1, 1, 1})), invalid("ScaleXYZ", "transformToMatrix4x4")},
        {sum("", MeklValue::REAL(1)), invalid("", "transformToMatrix4x4")},
    };
    for (const Case& k : cases) {
        Cells c;
        EXPECT_EQ(errorMessage([&] { transformToMatrix4x4(c.context, k.step); }), k.message);
    }

    // The report goes to the error target first; a stream target shows it.
    Cells c;
    // With the error cell pointed at a line stream, the message is written to the stream with one
    // extra newline and is still raised, so errorMessage sees it too. The context takes the bug
    // cell first, then the error cell.
    TargetCell line{target::ToStreamLine{&c.out}};
    TransformContext streamed{c.bug, line};
    EXPECT_EQ(errorMessage([&] { transformToMatrix4x4(streamed, sum("Spin", MeklValue::REAL(1))); }),
              invalid("Spin", "transformToMatrix4x4"));
    EXPECT_EQ(c.out.text(), invalid("Spin", "transformToMatrix4x4") + "\n");
}

TEST(MeklCoordTransforms, InvertTransformF) {
    Cells c;
    // A zero scale component inverts to 1 rather than dividing by zero: (2, 0, 4) becomes (0.5, 1,
    // 0.25).
    MeklValue inv = invertTransformF(c.error, sum("ScaleXYZ", point(2, 0, 4)));
    EXPECT_EQ(inv.sumName().view(), "ScaleXYZ");
    expectPoint(inv.sumArg().asPoint(), 0.5, 1, 0.25);
    // Rotations and translations invert by negating their argument: 30 degrees becomes -30, 0.5
    // becomes -0.5, and (1, -2, 3) becomes (-1, 2, -3).
    EXPECT_EQ(invertTransformF(c.error, sum("IntDegRotateY", MeklValue::INT(30))).sumArg().asInt(), -30);
    EXPECT_EQ(invertTransformF(c.error, sum("RotateZ", MeklValue::REAL(0.5))).sumArg().asReal(), -0.5);
    expectPoint(invertTransformF(c.error, sum("TranslateXYZ", point(1, -2, 3))).sumArg().asPoint(), -1, 2, -3);

    // The minimum 32-bit integer has no positive counterpart, so negating it raises Overflow
    // instead of wrapping.
    EXPECT_THROW(invertTransformF(c.error,
                                  sum("IntDegRotateX", MeklValue::INT(std::numeric_limits<std::int32_t>::min()))),
                 Overflow);
    EXPECT_EQ(errorMessage([&] { invertTransformF(c.error, sum("Shear", point(1, 1, 1))); }),
              invalid("Shear", "invertTransformF"));
    EXPECT_EQ(errorMessage([&] { invertTransformF(c.error, sum("RotateX", point(1, 1, 1))); }),
              invalid("RotateX", "invertTransformF"));
}

// The forward matrix is translate times scale, so the scale acts first: (1, 0, 0) scales to (2, 0,
// 0) and then moves to (3, 0, 0). The inverse maps (3, 0, 0) back to (1, 0, 0).
TEST(MeklCoordTransforms, ListsForwardAndInverse) {
    Cells c;
    const MeklList steps{sum("TranslateXYZ", point(1, 0, 0)), sum("ScaleXYZ", point(2, 2, 2))};
    Matrix4x4 forward = transformListToMatrix4x4(c.context, steps);
    Matrix4x4 inverse = inverseTransformListToMatrix4x4(c.context, steps);
    expectPoint(Matrix4x4::Trans::transformPoint(forward, {0, 0, 0}), 1, 0, 0);
    expectPoint(Matrix4x4::Trans::transformPoint(forward, {1, 0, 0}), 3, 0, 0);
    expectPoint(Matrix4x4::Trans::transformPoint(inverse, {3, 0, 0}), 1, 0, 0);
    expectBitEqual(forward, Matrix4x4Mult::multiply(stepToMatrix(TransformStep::translate({1, 0, 0})),
                                                    stepToMatrix(TransformStep::scale({2, 2, 2}))));

    // An empty list yields the identity in both directions.
    expectBitEqual(transformListToMatrix4x4(c.context, MeklList{}), Matrix4x4::identity());
    expectBitEqual(inverseTransformListToMatrix4x4(c.context, MeklList{}), Matrix4x4::identity());

    // mapSUMVALUE returns one matrix per step, in list order; with Inverse, the second entry is
    // the scale by 0.5 that undoes the scale by 2.
    std::vector<Matrix4x4> inverses = mapSUMVALUE(MapKind::Inverse, c.context, steps);
    ASSERT_EQ(inverses.size(), 2u);
    expectBitEqual(inverses[1], stepToMatrix(TransformStep::scale({0.5, 0.5, 0.5})));
}

// Steps are examined in list order and the first fault wins. The record stops both lists before
// the "Bad" step is reached, and the inverse list reports it under mapSUMVALUE.
TEST(MeklCoordTransforms, ListsStopAtTheFirstMalformedStep) {
    Cells c;
    const MeklList withRecord{sum("RotateX", MeklValue::REAL(1)), MeklValue::RECORD({}),
                              sum("Bad", MeklValue::REAL(1))};
    EXPECT_EQ(errorMessage([&] { transformListToMatrix4x4(c.context, withRecord); }), kNoSumForward);
    EXPECT_EQ(errorMessage([&] { inverseTransformListToMatrix4x4(c.context, withRecord); }),
              "Internal Error: Expected SUMVALUE not found in function MeklCoordTransforms.mapSUMVALUE\n");
    // Here the bad name comes first, so the inverse list reports it from invertTransformF, before
    // the record is reached.
    const MeklList withBadName{sum("Bad", MeklValue::REAL(1)), MeklValue::RECORD({})};
    EXPECT_EQ(errorMessage([&] { inverseTransformListToMatrix4x4(c.context, withBadName); }),
              invalid("Bad", "invertTransformF"));
}

// The building-value twin takes only the error cell, and its message names BMeklCoordTransforms.
TEST(BMeklCoordTransforms, TwinForBuildingValues) {
    Cells c;
    expectBitEqual(BMeklCoordTransforms::transformToMatrix4x4(c.error,
                                                              BLV::SUMVALUE("TranslateXYZ", BLV::POINT({1, 2, 3}))),
                   stepToMatrix(TransformStep::translate({1, 2, 3})));
    EXPECT_EQ(errorMessage([&] {
                  BMeklCoordTransforms::transformToMatrix4x4(c.error, BLV::SUMVALUE("TranslateXYZ", BLV::REAL(1)));
              }),
              "Internal Error: Invalid SUMVALUE constructor TranslateXYZ in function "
              "BMeklCoordTransforms.transformToMatrix4x4\n");
}
