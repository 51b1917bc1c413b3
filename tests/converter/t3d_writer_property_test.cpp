// Seeded random properties of the T3D writer, checked on the text it writes:
// the texture axes put every corner at its texel coordinates, and whatever
// faces come in, every written polygon is convex, planar and has at most 16
// vertices, the pieces of a face covering exactly its area.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/coord_transforms.h"
#include "geometry/matrix4x4.h"
#include "geometry/vectors.h"
#include "geometry/star_polygons.h"
#include "t3d_writer_scenes.h"

using namespace mekalo;
using namespace mekalo::test::t3d;

namespace {

constexpr double kPi = 3.141592653589793;

double length(const Point3& p) { return std::sqrt(vectorDot(p, p)); }
double sumAbs(const Point3& p) { return std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z); }
Point3 minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The texel coordinate along `axis` that the written polygon gives the
// position p must equal `expected`. The written numbers carry six decimals,
// so the tolerance is relative to the size of the terms of the product.
void expectTexel(const Point3& axis, const Point3& origin, const Point3& p, double expected, const char* what) {
    const Point3 d = minus(p, origin);
    const double got = vectorDot(axis, d);
    // For example, an axis and an offset of length 10 each, with expected 100, allow 1e-6·(100 +
    // 100) plus 1e-6 times the sums of their absolute components.
    const double tolerance = 1e-6 * (length(axis) * length(d) + std::fabs(expected)) +
                             1e-6 * (sumAbs(axis) + sumAbs(d));
    EXPECT_NEAR(got, expected, tolerance) << what;
}

Point3 randomPoint(std::mt19937_64& rng, double range) {
    std::uniform_real_distribution<double> c(-range, range);
    return {c(rng), c(rng), c(rng)};
}

TEST(T3DWriterProperty, StAxesPutEveryCornerAtItsTexel) {
    // A fixed seed draws the same 400 scenes on every run, so a failure repeats.
    std::mt19937_64 rng(7001);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double sizes[] = {64, 128, 256, 512, 1024};
    std::uniform_int_distribution<int> size(0, 4);
    for (int trial = 0; trial < 400; ++trial) {
        Point3 P[3];
        double s[3], t[3];
        // Redraws until the triangle is not thin and its texture coordinates span a real triangle.
        // The cross-product length, twice the area, must be at least 10, and the doubled st area
        // at least 0.05, so the texel mapping is well defined.
        do {
            for (Point3& p : P) p = randomPoint(rng, 100);
            for (int i = 0; i < 3; ++i) s[i] = unit(rng), t[i] = unit(rng);
        } while (length(cross(minus(P[1], P[0]), minus(P[2], P[0]))) < 10.0 ||
                 std::fabs((s[1] - s[0]) * (t[2] - t[0]) - (t[1] - t[0]) * (s[2] - s[0])) < 0.05);
        // Width and height are drawn independently from the five powers of two.
        const double w = sizes[size(rng)], h = sizes[size(rng)];
        Harness harness;
        // A color texture with st projection on image 0, using stIndex 0, the one set each
        // stVertex carries.
        MeklValue scene = sceneOf({stVertex(P[0].x, P[0].y, P[0].z, s[0], t[0]),
                                   stVertex(P[1].x, P[1].y, P[1].z, s[1], t[1]),
                                   stVertex(P[2].x, P[2].y, P[2].z, s[2], t[2])},
                                  {face(0, {0, 1, 2})}, {surface({texture("color", "st", 0, {}, 0)})},
                                  {image(harness.cells, "uv.bmp", w, h)});
        // One triangle must come back as exactly one polygon, with no warning.
        std::vector<WrittenPolygon> polygons = parseT3D(harness.write(scene));
        ASSERT_EQ(polygons.size(), 1u);
        ASSERT_EQ(harness.warnings.text(), "");
        const WrittenPolygon& p = polygons[0];
        for (int i = 0; i < 3; ++i) {
            // Texture space runs u = s w, v = 1 - t h.
            expectTexel(p.textureU, p.origin, P[i], s[i] * w, "u");
            expectTexel(p.textureV, p.origin, P[i], 1.0 - t[i] * h, "v");
        }
        // The normal must have unit length and be perpendicular to both edges, measured against
        // the edges scaled to unit length.
        EXPECT_NEAR(length(p.normal), 1.0, 1e-5);
        EXPECT_NEAR(vectorDot(p.normal, minus(P[1], P[0])) / length(minus(P[1], P[0])), 0.0, 1e-5);
        EXPECT_NEAR(vectorDot(p.normal, minus(P[2], P[0])) / length(minus(P[2], P[0])), 0.0, 1e-5);
        // Stops at the first failing trial so one fault is not printed 400 times.
        if (HasFailure()) return;
    }
}

// A texture placement as the importers build it: centre, the three
// rotations, size, the axis rotation and the centring step.
std::vector<MeklValue> placement(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    std::uniform_real_distribution<double> scale(0.5, 5.0);
    std::uniform_int_distribution<int> axis(0, 2);
    Point3 c = randomPoint(rng, 20);
    std::vector<MeklValue> steps = {step("TranslateXYZ", c.x, c.y, c.z), rotation("RotateY", angle(rng)),
                                    rotation("RotateX", angle(rng)), rotation("RotateZ", angle(rng)),
                                    step("ScaleXYZ", scale(rng), scale(rng), scale(rng))};
    // Three values pick the projection axis: a quarter turn about Y, a quarter turn about X, or no
    // turn.
    switch (axis(rng)) {
        case 0: steps.push_back(rotation("RotateY", -kPi / 2)); break;
        case 1: steps.push_back(rotation("RotateX", kPi / 2)); break;
        default: break;
    }
    // The centring step shifts by half a unit in x and y.
    steps.push_back(step("TranslateXYZ", -0.5, -0.5, 0));
    return steps;
}

TEST(T3DWriterProperty, PlanarAxesPutEveryCornerAtItsTexel) {
    std::mt19937_64 rng(7002);
    // Image sides from 16 to 2048, rounded to whole pixels before use.
    std::uniform_real_distribution<double> res(16, 2048);
    for (int trial = 0; trial < 400; ++trial) {
        Point3 P[3];
        do {
            for (Point3& p : P) p = randomPoint(rng, 100);
        } while (length(cross(minus(P[1], P[0]), minus(P[2], P[0]))) < 10.0);
        const double w = std::round(res(rng)), h = std::round(res(rng));
        std::vector<MeklValue> steps = placement(rng);
        Harness harness;
        MeklValue scene = sceneOf({vertex(P[0].x, P[0].y, P[0].z), vertex(P[1].x, P[1].y, P[1].z),
                                   vertex(P[2].x, P[2].y, P[2].z)},
                                  {face(0, {0, 1, 2})}, {surface({texture("color", "planar", 0, steps)})},
                                  {image(harness.cells, "wood.tga", w, h)});
        std::vector<WrittenPolygon> polygons = parseT3D(harness.write(scene));
        ASSERT_EQ(polygons.size(), 1u);
        // Object space to texels: the placement undone, then the image size
        // and the flip of v.
        std::vector<MeklValue> all = steps;
        // After the placement come a scale by 1/w and 1/h, a flip of y and a shift of y by -1; the
        // whole list is then turned into G by the inverse conversion.
        all.push_back(step("ScaleXYZ", 1.0 / w, 1.0 / h, 1.0));
        all.push_back(step("ScaleXYZ", 1.0, -1.0, 1.0));
        all.push_back(step("TranslateXYZ", 0.0, -1.0, 0.0));
        const MeklCoordTransforms::TransformContext ctx{harness.cells.bugTarget, harness.cells.errorTarget};
        // G maps an object-space corner to its texel position; x is checked against TextureU and y
        // against TextureV.
        const Matrix4x4 G = MeklCoordTransforms::inverseTransformListToMatrix4x4(ctx, MeklList(MeklSeq(all)));
        const WrittenPolygon& p = polygons[0];
        for (const Point3& corner : P) {
            const Point3 texel = Matrix4x4::Trans::transformPoint(G, corner);
            expectTexel(p.textureU, p.origin, corner, texel.x, "u");
            expectTexel(p.textureV, p.origin, corner, texel.y, "v");
        }
        if (HasFailure()) return;
    }
}

// ---------------------------------------------------------------------------
// Polygon shapes.

struct Plane {
    Point3 origin, u, v, n;  // u, v, n orthonormal
};

Plane randomPlane(std::mt19937_64& rng) {
    Point3 n;
    // Normals too short to normalize reliably are redrawn.
    do n = randomPoint(rng, 1.0);
    while (length(n) < 0.1);
    n = vectorNormalize(n);
    // Any axis not nearly parallel to n gives a non-zero cross product; x is used unless n lies
    // close to it.
    Point3 helper = std::fabs(n.x) < 0.9 ? Point3{1, 0, 0} : Point3{0, 1, 0};
    Point3 u = vectorNormalize(cross(helper, n));
    // n and u are orthonormal, so v needs no normalizing.
    Point3 v = cross(n, u);
    return {randomPoint(rng, 50), u, v, n};
}

// Shoelace sum, positive for counter-clockwise points. The unit square (0,0),(1,0),(1,1),(0,1)
// sums 0 + 1 + 1 + 0 = 2, giving area 1.
double signedArea(const std::vector<std::pair<double, double>>& pts) {
    double a = 0.0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const auto& p = pts[k];
        const auto& q = pts[(k + 1) % pts.size()];
        a += p.first * q.second - p.second * q.first;
    }
    return a / 2;
}

TEST(T3DWriterProperty, RandomFacesBecomeConvexPlanarPolygonsOfAtMost16Vertices) {
    std::mt19937_64 rng(7003);
    // Between 3 and 40 corners, so many faces exceed 16 corners and must be cut.
    std::uniform_int_distribution<int> corners(3, 40);
    int split = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int n = corners(rng);
        const Plane plane = randomPlane(rng);
        const std::vector<std::pair<double, double>> flat = geometry_test::starPolygon(rng, n, 2.0, 20.0);
        std::vector<MeklValue> vertices;
        std::vector<std::int32_t> face;
        for (const auto& [x, y] : flat) {
            // Each flat point is placed in space along the plane's u and v axes.
            Point3 p = vectorAdd(plane.origin, vectorAdd(vectorScale(x, plane.u), vectorScale(y, plane.v)));
            vertices.push_back(vertex(p.x, p.y, p.z));
            // Corners are numbered in order, so the face lists every vertex exactly once.
            face.push_back(static_cast<std::int32_t>(face.size()));
        }
        Harness harness;
        // Surface -1, with the scene holding no surfaces or images.
        std::vector<WrittenPolygon> polygons = parseT3D(harness.write(sceneOf(vertices, {faceOf(-1, face)})));
        ASSERT_FALSE(polygons.empty());
        // reports collects the writer's text and line notices; none may appear for these faces.
        EXPECT_EQ(harness.reports.text(), "") << "a split notice for a simple polygon";
        if (polygons.size() > 1) ++split;
        double area = 0.0;
        for (const WrittenPolygon& written : polygons) {
            EXPECT_LE(written.vertices.size(), 16u);
            ASSERT_GE(written.vertices.size(), 3u);
            std::vector<std::pair<double, double>> local;
            for (const Point3& p : written.vertices) {
                const Point3 d = minus(p, plane.origin);
                // Each written vertex must lie on the face's plane. Its u and v components give
                // the 2D coordinates used by the convexity and area checks.
                EXPECT_NEAR(vectorDot(d, plane.n), 0.0, 1e-5) << "off the face's plane";
                local.push_back({vectorDot(d, plane.u), vectorDot(d, plane.v)});
            }
            // Every turn of the closed polygon has one sense (collinear
            // corners allowed, within the rounding of six decimals).
            int left = 0, right = 0;
            for (std::size_t k = 0; k < local.size(); ++k) {
                const auto& a = local[k];
                const auto& b = local[(k + 1) % local.size()];
                const auto& c = local[(k + 2) % local.size()];
                const double ex = b.first - a.first, ey = b.second - a.second;
                const double fx = c.first - b.first, fy = c.second - b.second;
                // The cross product divided by both edge lengths is the sine of the turn, so the
                // 1e-6 threshold does not depend on polygon size. The 1e-300 keeps a repeated
                // corner from dividing by zero.
                const double turn = (ex * fy - ey * fx) / (std::hypot(ex, ey) * std::hypot(fx, fy) + 1e-300);
                if (turn > 1e-6) ++left;
                if (turn < -1e-6) ++right;
            }
            EXPECT_TRUE(left == 0 || right == 0) << "not convex: " << left << " left, " << right << " right turns";
            // Signed areas are summed, so pieces must keep the face's winding for the total to
            // match.
            area += signedArea(local);
        }
        // The tolerance is 1e-4 of the face's own area.
        EXPECT_NEAR(area, signedArea(flat), 1e-4 * std::fabs(signedArea(flat))) << "pieces do not cover the face";
        if (HasFailure()) return;
    }
    EXPECT_GT(split, 200);  // most faces are concave or too large
}

}  // namespace
