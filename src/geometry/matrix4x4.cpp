/*
 * Implements the 4x4 matrix operations: a shared identity, checked row indexing, the projective
 * point transform, the product, and the affine inverse. invert builds the adjugate from cofactor
 * and det3, and treats the matrix as affine whatever its row 3 holds.
 */
#include "geometry/matrix4x4.h"

#include "errors/exceptions.h"

namespace mekalo {

const Matrix4x4& Matrix4x4::identity() {
    // A function-local static, built on the first call and returned by reference after that.
    static const Matrix4x4 id{
        {{{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}}}};
    return id;
}

double getIndex(const Matrix4x4::Row& row, std::int32_t i) {
    if (i < 0 || i > 3) throw EGeneric::bug("fatal error in getIndex! Index outside 0-4!");
    return row[static_cast<std::size_t>(i)];
}

Point3 Matrix4x4::Trans::transformPoint(const Matrix4x4& m, const Point3& p) {
    const Row& w4 = m.rows[3];
    // The weight comes from row 3; for an affine matrix it is exactly 1.0, so the divide leaves
    // the components unchanged.
    double w = ((p.x * w4[0] + p.y * w4[1]) + p.z * w4[2]) + w4[3];
    if (w == 0.0) throw EGeneric::bug("Zero divide in Matrix4x4.Trans.transformPoint");
    auto component = [&](const Row& r) { return (((p.x * r[0] + p.y * r[1]) + p.z * r[2]) + r[3]) / w; };
    return {component(m.rows[0]), component(m.rows[1]), component(m.rows[2])};
}

namespace Matrix4x4Mult {

Matrix4x4 multiply(const Matrix4x4& a, const Matrix4x4& b) {
    // Left uninitialized; all 16 elements are written below.
    Matrix4x4 c;
    for (int i = 0; i < 4; ++i) {
        const Matrix4x4::Row& ai = a.rows[i];
        for (int j = 0; j < 4; ++j) {
            c.rows[i][j] = ((ai[0] * b.rows[0][j] + ai[1] * b.rows[1][j]) + ai[2] * b.rows[2][j]) +
                           ai[3] * b.rows[3][j];
        }
    }
    return c;
}

namespace {

using Row3 = std::array<double, 3>;

// Expanded along the first row, in the same order as the determinant itself.
double det3(const Row3& a, const Row3& b, const Row3& c) {
    double d1 = b[1] * c[2] - b[2] * c[1];
    double d2 = b[0] * c[2] - b[2] * c[0];
    double d3 = b[0] * c[1] - b[1] * c[0];
    // Example: the identity rows give d1 = 1, d2 = 0, d3 = 0 and a determinant of 1.
    return (a[0] * d1 - a[1] * d2) + a[2] * d3;
}

// The cofactor (r, c) of the 4x4 matrix full.
double cofactor(const std::array<Matrix4x4::Row, 4>& full, int r, int c) {
    // The minor keeps the remaining three rows and columns in their order; the sign is (-1)^(r+c).
    std::array<Row3, 3> minor;
    int mi = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r) continue;
        int mj = 0;
        for (int j = 0; j < 4; ++j) {
            if (j == c) continue;
            minor[mi][mj++] = full[i][j];
        }
        ++mi;
    }
    double d = det3(minor[0], minor[1], minor[2]);
    return ((r + c) % 2 == 0) ? d : -d;
}

}  // namespace

Matrix4x4 invert(const Matrix4x4& m) {
    // Row 3 is taken as (0, 0, 0, 1) whatever m holds.
    std::array<Matrix4x4::Row, 4> full{m.rows[0], m.rows[1], m.rows[2], Matrix4x4::Row{0.0, 0.0, 0.0, 1.0}};
    // With row 3 fixed to (0, 0, 0, 1), expanding along that row shows the full determinant equals
    // that of the upper-left 3x3 block.
    double det = det3({m.rows[0][0], m.rows[0][1], m.rows[0][2]}, {m.rows[1][0], m.rows[1][1], m.rows[1][2]},
                      {m.rows[2][0], m.rows[2][1], m.rows[2][2]});
    if (det == 0.0) throw EGeneric::of("DivideByZero", "Matrix4x4Mult.invert");
    double r = 1.0 / det;
    Matrix4x4 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) result.rows[i][j] = cofactor(full, j, i) * r;
    return result;
}

}  // namespace Matrix4x4Mult

}  // namespace mekalo
