#pragma once
// What the geometry tests share: report cells, small value builders, exact
// comparisons of points and matrices, and the message of a raised Error.

#include <string>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "errors/report.h"
#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::geometry_test {

// Raising report cells, a stream to point a cell at, and the field access and
// transform context built on the raising cells.
struct Cells {
    StringOutput out;
    TargetCell bug{target::RaiseBug{}};
    TargetCell error{target::RaiseError{}};
    FieldAccess access{bug, error};
    MeklCoordTransforms::TransformContext context{bug, error};
};

inline MeklValue R(double r) { return MeklValue::REAL(r); }
inline MeklValue sum(const char* name, MeklValue arg) { return MeklValue::SUMVALUE(name, std::move(arg)); }
inline MeklValue point(double x, double y, double z) { return MeklValue::POINT({x, y, z}); }

inline void expectBitEqual(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(a.at(i, j), b.at(i, j)) << "element " << i << "," << j;
}

inline void expectPoint(const Point3& p, double x, double y, double z) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

// The message of the Error f raises (always of severity 1.0 here), or
// "Bug: " + the message of a Bug.
template <class F>
std::string errorMessage(F f) {
    try {
        f();
    } catch (const Error& e) {
        EXPECT_EQ(e.severity, 1.0);
        return e.message;
    } catch (const Bug& b) {
        return "Bug: " + b.message;
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

}  // namespace mekalo::geometry_test
