#pragma once
// Moving a whole scene through one transform step.
//
// The conversion applies the user's transform list step by step, from its
// head: for each step first transformMeshObject (every vertex position), then
// transformMeshTextures (the step put in front of every texture's
// "transforms", so that texture placements follow the geometry). Each call
// returns a new scene; everything it does not change is shared with the old.
//
// Scene shape read and rebuilt:
//   scene."mesh"."vertices"[*]."point".{"x","y","z"}       REAL
//   scene."surfaces"[*]."textures"[*]."transforms"          LIST of steps
// Field reads and updates fail as the typed field access does (a missing or
// repeated field, a field of the wrong kind); a failure leaves the given
// scene as it was.

#include <optional>

#include "errors/report.h"
#include "values/building_value.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo {

namespace MeklTransformMesh {

// Every vertex point transformed by the step's matrix. A point coordinate
// that is missing reads as 0.0 and then fails when it is written back. The
// step is decoded once, at the first vertex: a mesh without vertices never
// looks at it. Packed vertices (values/packed_mesh.h) get a new points column
// and keep the rest; where no point changes in a bit the vertices list stays
// as it was. A scene that is not a RECORD reports "Expected RECORD type not
// found in function MeklTransformMesh.transformMeshObject!\n" as a failure to
// failureTarget; the field accessors and the step report through access.
MeklValue transformMeshObject(const MeklValue& scene, TargetCell& failureTarget, const FieldAccess& access,
                              const MeklValue& step);

// The step put in front of every texture's "transforms" list. Failures (the
// scene, a surface or a texture not a RECORD, a missing or repeated field) are
// reported to target.
MeklValue transformMeshTextures(const MeklValue& scene, TargetCell& target, const MeklValue& step);

}  // namespace MeklTransformMesh

namespace BMeklTransformMesh {

// While a file is read: every vertex ("x", "y", "z", missing reading 0.0) of
// the layer's "mesh"."vertices" translated by offset; the new values are added
// as the newest fields. A layer that is not a BUILDINGRECORD reports
// "Expected BUILDINGRECORD type not found in function
// BMeklTransformMesh.transformMeshObject!\n" as a failure to target.
BLV transformMeshObject(TargetCell& target, const BLV& layer, const Point3& offset);

}  // namespace BMeklTransformMesh

// The layer step of the LWO2 layer walk: with a pivot p the layer moved by -p,
// without one the layer as it is.
BLV transformMeshObjectB(TargetCell& target, const std::optional<Point3>& pivot, const BLV& layer);

}  // namespace mekalo
