/*
 * Turns transform steps into 4x4 matrices and inverts them. Every rotation goes through one
 * builder that takes a cosine and a sine. Whole-degree rotations by a multiple of 90 feed it exact
 * values. Lists of steps or matrices are folded from the identity, multiplying on the right for
 * the forward matrix and on the left for the inverse.
 */
#include "geometry/transform_steps.h"

#include <cmath>

#include "errors/int32.h"

namespace mekalo {

namespace {

constexpr double kPi = 3.141592653589793;

// Builds the rotation about the axis of the kind from its cosine c and sine s. The radian and
// whole-degree kinds of an axis share a case, and every other kind, Z among them, falls to the
// default x-y rotation. The -s sits above the diagonal for X and Z and below it for Y.
Matrix4x4 rotationMatrix(StepKind axis, double c, double s) {
    double ns = -s;
    switch (axis) {
        case StepKind::RotateX:
        case StepKind::IntDegRotateX:
            return {{{{1.0, 0.0, 0.0, 0.0}, {0.0, c, ns, 0.0}, {0.0, s, c, 0.0}, {0.0, 0.0, 0.0, 1.0}}}};
        case StepKind::RotateY:
        case StepKind::IntDegRotateY:
            return {{{{c, 0.0, s, 0.0}, {0.0, 1.0, 0.0, 0.0}, {ns, 0.0, c, 0.0}, {0.0, 0.0, 0.0, 1.0}}}};
        default: return {{{{c, ns, 0.0, 0.0}, {s, c, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}}}};
    }
}

// An angle off a multiple of 90 goes through radians, so 45 becomes pi/4. A multiple of 90 picks
// exact values by the angle modulo 360: 450 gives case 90, with c = 0 and s = 1, instead of a tiny
// nonzero cosine.
Matrix4x4 intDegRotationMatrix(StepKind axis, std::int32_t n) {
    if (Int32::mod(n, 90) != 0) {
        double a = (static_cast<double>(n) * kPi) / 180.0;
        return rotationMatrix(axis, std::cos(a), std::sin(a));
    }
    switch (Int32::mod(n, 360)) {
        case 0: return rotationMatrix(axis, 1.0, 0.0);
        case 90: return rotationMatrix(axis, 0.0, 1.0);
        case 180: return rotationMatrix(axis, -1.0, 0.0);
        default: return rotationMatrix(axis, 0.0, -1.0);  // 270
    }
}

// A zero factor has no inverse; it maps to 1, so the inverted step leaves that axis as it is.
double invertScale(double v) { return v == 0.0 ? 1.0 : 1.0 / v; }

}  // namespace

std::string_view stepName(StepKind kind) {
    switch (kind) {
        case StepKind::RotateX: return "RotateX";
        case StepKind::RotateY: return "RotateY";
        case StepKind::RotateZ: return "RotateZ";
        case StepKind::IntDegRotateX: return "IntDegRotateX";
        case StepKind::IntDegRotateY: return "IntDegRotateY";
        case StepKind::IntDegRotateZ: return "IntDegRotateZ";
        case StepKind::TranslateXYZ: return "TranslateXYZ";
        case StepKind::ScaleXYZ: return "ScaleXYZ";
    }
    // Only reached by a value outside the listed kinds.
    return "";
}

// The translation sits in the last column, so a point taken as the column (x, y, z, 1) moves by t.
// The scale factors sit on the diagonal, about the origin.
Matrix4x4 stepToMatrix(const TransformStep& step) {
    switch (step.kind) {
        case StepKind::RotateX:
        case StepKind::RotateY:
        case StepKind::RotateZ: return rotationMatrix(step.kind, std::cos(step.angle), std::sin(step.angle));
        case StepKind::IntDegRotateX:
        case StepKind::IntDegRotateY:
        case StepKind::IntDegRotateZ: return intDegRotationMatrix(step.kind, step.degrees);
        case StepKind::TranslateXYZ: {
            const Point3& t = step.vector;
            return {{{{1.0, 0.0, 0.0, t.x}, {0.0, 1.0, 0.0, t.y}, {0.0, 0.0, 1.0, t.z}, {0.0, 0.0, 0.0, 1.0}}}};
        }
        case StepKind::ScaleXYZ: {
            const Point3& s = step.vector;
            return {{{{s.x, 0.0, 0.0, 0.0}, {0.0, s.y, 0.0, 0.0}, {0.0, 0.0, s.z, 0.0}, {0.0, 0.0, 0.0, 1.0}}}};
        }
    }
    return Matrix4x4::identity();
}

TransformStep invertStep(const TransformStep& step) {
    // Copying keeps the kind and the unused fields; only the field the kind uses changes. For
    // example, ScaleXYZ (2, 0, 4) becomes (0.5, 1, 0.25).
    TransformStep inv = step;
    switch (step.kind) {
        case StepKind::RotateX:
        case StepKind::RotateY:
        case StepKind::RotateZ: inv.angle = -step.angle; break;
        case StepKind::IntDegRotateX:
        case StepKind::IntDegRotateY:
        case StepKind::IntDegRotateZ: inv.degrees = Int32::neg(step.degrees); break;
        case StepKind::TranslateXYZ: inv.vector = {-step.vector.x, -step.vector.y, -step.vector.z}; break;
        case StepKind::ScaleXYZ: {
            double x = invertScale(step.vector.x);
            double y = invertScale(step.vector.y);
            double z = invertScale(step.vector.z);
            inv.vector = {x, y, z};
            break;
        }
    }
    return inv;
}

// For [A, B], Right gives I·A·B and Left gives B·A·I.
Matrix4x4 multiplyMatrixList(MultiplySide side, std::span<const Matrix4x4> matrices) {
    Matrix4x4 acc = Matrix4x4::identity();
    for (const Matrix4x4& x : matrices)
        acc = side == MultiplySide::Right ? Matrix4x4Mult::multiply(acc, x) : Matrix4x4Mult::multiply(x, acc);
    return acc;
}

Matrix4x4 stepsToMatrix(std::span<const TransformStep> steps) {
    Matrix4x4 acc = Matrix4x4::identity();
    for (const TransformStep& s : steps) acc = Matrix4x4Mult::multiply(acc, stepToMatrix(s));
    return acc;
}

Matrix4x4 stepsToInverseMatrix(std::span<const TransformStep> steps) {
    Matrix4x4 acc = Matrix4x4::identity();
    // Each inverted step goes on the left, so steps [S1, S2] give inv(M2)·inv(M1). When no scale
    // factor is zero, this is the inverse of M1·M2.
    for (const TransformStep& s : steps) acc = Matrix4x4Mult::multiply(stepToMatrix(invertStep(s)), acc);
    return acc;
}

}  // namespace mekalo
