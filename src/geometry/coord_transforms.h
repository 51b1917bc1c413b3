#pragma once
// Transform steps held as Mekl values: a SUMVALUE whose constructor names the
// step and whose argument is its parameter:
//   "RotateX" "RotateY" "RotateZ"                    REAL, radians
//   "IntDegRotateX" "IntDegRotateY" "IntDegRotateZ"  INT, whole degrees
//   "TranslateXYZ" "ScaleXYZ"                         POINT
// A transform list (a LIST of steps) stands for M1·M2·…·Mn: applied to a
// point, its last step acts first.
//
// A malformed step (not a SUMVALUE, an unknown constructor, an argument of
// another form) is reported as a failure to the context's error target, so
// the caller sees Error after the user has seen the report.

#include <vector>

#include "errors/report.h"
#include "geometry/matrix4x4.h"
#include "geometry/transform_steps.h"
#include "values/building_value.h"
#include "values/mekl_value.h"

namespace mekalo {

namespace MeklCoordTransforms {

struct TransformContext {
    TargetCell& bugTarget;
    TargetCell& errorTarget;  // malformed steps
};

// The step as numbers, checked as transformToMatrix4x4 checks it (and with its
// messages). Lets a caller that applies one step many times decode it once.
TransformStep decodeTransform(const TransformContext& context, const MeklValue& step);

// The SUMVALUE of a step.
MeklValue encodeTransform(const TransformStep& step);

// The matrix of one step.
Matrix4x4 transformToMatrix4x4(const TransformContext& context, const MeklValue& step);

// The inverse step, same constructor (see invertStep); the most negative
// whole degree raises Overflow. A malformed step is reported to errorTarget
// with this function's name.
MeklValue invertTransformF(TargetCell& errorTarget, const MeklValue& step);

// The matrices of the steps (Forward) or of their inverses (Inverse), in list
// order; the first malformed step ends the map.
enum class MapKind { Forward, Inverse };
std::vector<Matrix4x4> mapSUMVALUE(MapKind kind, const TransformContext& context, const MeklList& steps);

// M1·M2·…·Mn, and inv(Mn)·…·inv(M1) from the inverted steps (the inverse of
// the former unless a step scales by zero). An empty list gives the identity.
Matrix4x4 transformListToMatrix4x4(const TransformContext& context, const MeklList& steps);
Matrix4x4 inverseTransformListToMatrix4x4(const TransformContext& context, const MeklList& steps);

}  // namespace MeklCoordTransforms

namespace BMeklCoordTransforms {

// The twin for a step held as a building value, reporting with its own name.
Matrix4x4 transformToMatrix4x4(TargetCell& errorTarget, const BLV& step);

}  // namespace BMeklCoordTransforms

}  // namespace mekalo
