#pragma once
// Transform steps as plain numbers: the rotations, translation and scale that
// the user's coordinate transformation and the texture placements are made
// of, their matrices and their inverses. The Mekl form of a step (a SUMVALUE)
// is decoded into this one by MeklCoordTransforms.

#include <cstdint>
#include <span>
#include <string_view>

#include "geometry/matrix4x4.h"
#include "values/point3.h"

namespace mekalo {

enum class StepKind {
    RotateX,  // angle in radians
    RotateY,
    RotateZ,
    IntDegRotateX,  // whole degrees, exact for multiples of 90
    IntDegRotateY,
    IntDegRotateZ,
    TranslateXYZ,  // vector
    ScaleXYZ,      // vector, about the origin
};

struct TransformStep {
    StepKind kind = StepKind::TranslateXYZ;
    double angle = 0.0;        // Rotate*
    std::int32_t degrees = 0;  // IntDegRotate*
    Point3 vector{};           // TranslateXYZ, ScaleXYZ

    static TransformStep rotate(StepKind k, double radians) { return {k, radians, 0, {}}; }
    static TransformStep intDegRotate(StepKind k, std::int32_t deg) { return {k, 0.0, deg, {}}; }
    static TransformStep translate(const Point3& t) { return {StepKind::TranslateXYZ, 0.0, 0, t}; }
    static TransformStep scale(const Point3& s) { return {StepKind::ScaleXYZ, 0.0, 0, s}; }
};

// The constructor name of a step ("RotateX" ... "ScaleXYZ").
std::string_view stepName(StepKind kind);

// The matrix of one step. Whole-degree rotations by a multiple of 90 use
// exact 0, 1 and -1; other angles use the computed cosine and sine.
Matrix4x4 stepToMatrix(const TransformStep& step);

// The inverse step, same kind: negated angle, degrees or translation; each
// scale factor v becomes 1/v, and a zero factor becomes 1. Negating the most
// negative whole degree raises Overflow.
TransformStep invertStep(const TransformStep& step);

// Starts from the identity and takes the matrices in order: with Right the
// accumulated A becomes A·X, with Left it becomes X·A.
enum class MultiplySide { Left, Right };
Matrix4x4 multiplyMatrixList(MultiplySide side, std::span<const Matrix4x4> matrices);

// M1·M2·…·Mn: applied to a point, the last step acts first.
Matrix4x4 stepsToMatrix(std::span<const TransformStep> steps);
// inv(Mn)·…·inv(M1), built from the inverted steps.
Matrix4x4 stepsToInverseMatrix(std::span<const TransformStep> steps);

}  // namespace mekalo
