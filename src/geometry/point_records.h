#pragma once
// Points and texture coordinates as the scene stores them, read into numbers.
//
// A vertex record holds its position in a "point" record with the REAL fields
// "x", "y" and "z"; a corner (or a vertex that carries texture coordinates)
// holds an ARRAY "sts" of records with the REAL fields "s" and "t", one per
// texture coordinate set. Other fields are ignored; a repeated name is read at
// its first occurrence. Geometry code computes on Point3, never on records:
//   Point3 p = RecordToXYZ(target, getPointField(target, vertex));

#include <cstdint>
#include <utility>

#include "errors/report.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo {

// The point of a point record. A value that is not a RECORD, or a coordinate
// of another kind than REAL, raises Match; a missing coordinate reports
// "Internal error: Record does not contain expected XYZ data in function
// RecordToXYZ!\n" as a failure to target.
Point3 RecordToXYZ(TargetCell& target, const MeklValue& value);

// The "point" field of a vertex record, as a RECORD value sharing the point
// record's fields. A vertex or "point" that is not a RECORD raises Match; a
// missing "point" reports "Internal error: Expected record field \"point\"
// not found!\n" as a failure to target.
MeklValue getPointField(TargetCell& target, const MeklValue& vertex);

// (s, t) of texture coordinate set i of a corner record. A corner that is not
// a RECORD fails as wrapInRECORD does (to target); "sts" is read with
// forceGetArrayField; i outside "sts" raises Subscript; an entry that is not a
// RECORD, or an "s" / "t" of another kind, raises Match; a missing "s" or "t"
// reports "Internal error: Record does not contain expected ST data in
// function RecordToST!\n" as a failure to target.
std::pair<double, double> RecordToST(const FieldAccess& access, TargetCell& target, const MeklValue& corner,
                                     std::int32_t i);

}  // namespace mekalo
