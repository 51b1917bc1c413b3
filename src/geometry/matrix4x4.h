#pragma once
// The program's one matrix type: a 4x4 matrix of 64-bit reals standing for an
// affine or projective map of 3D space.
//
// A point (x, y, z) is the column (x, y, z, 1) and is multiplied from the
// left: rows 0 to 2 give x', y', z' before the divide, row 3 the homogeneous
// weight. An affine matrix has row 3 = (0, 0, 0, 1) and its translation in
// column 3. A·B applied to a point applies B first. Matrices are values.

#include <array>
#include <cstdint>

#include "values/point3.h"

namespace mekalo {

struct Matrix4x4 {
    using Row = std::array<double, 4>;
    std::array<Row, 4> rows;

    double at(int i, int j) const { return rows[i][j]; }

    static const Matrix4x4& identity();

    struct Trans {
        // M·(x, y, z, 1) divided by its weight w. The divide is always made;
        // a weight equal to 0.0 (either sign) raises the bug EGeneric
        // "Zero divide in Matrix4x4.Trans.transformPoint".
        static Point3 transformPoint(const Matrix4x4& m, const Point3& p);
    };
};

inline bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return a.rows == b.rows; }

// Element i of a row; an index outside 0..3 raises the bug EGeneric
// "fatal error in getIndex! Index outside 0-4!".
double getIndex(const Matrix4x4::Row& row, std::int32_t i);

namespace Matrix4x4Mult {

// The product a·b, every element summed left to right over k = 0..3.
Matrix4x4 multiply(const Matrix4x4& a, const Matrix4x4& b);

// The inverse of the affine matrix made of m's rows 0 to 2 and the row
// (0, 0, 0, 1); m's own row 3 is not read. A singular upper-left 3x3 block
// raises EGeneric of type "DivideByZero" with the message
// "Matrix4x4Mult.invert".
Matrix4x4 invert(const Matrix4x4& m);

}  // namespace Matrix4x4Mult

}  // namespace mekalo
