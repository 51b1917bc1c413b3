// Random simple polygons, convex and concave, of up to 40 vertices, lying in
// tilted planes: whatever the writer's pipeline (classify, split concave ones
// into convex pieces, cut pieces of more than 16 vertices) makes of them must
// be convex pieces of at most 16 of the polygon's own vertices, with the
// polygon's winding, covering exactly its area.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <vector>
#include <gtest/gtest.h>

#include "errors/report.h"
#include "geometry/convex_split.h"
#include "geometry/transform_steps.h"
#include "geometry/vectors.h"
#include "star_polygons.h"

using namespace mekalo;
using namespace mekalo::PolygonSplit;

namespace {

constexpr double kPi = 3.141592653589793;

struct TestPolygon {
    std::vector<Point2> points;
    const char* family;
};

// True only when each segment's ends lie strictly on opposite sides of the other's line, so
// touching ends or collinear overlap do not count. For example, p(0,0), q(2,0), a(1,-1), b(1,1)
// gives d1=-2, d2=2, d3=2, d4=-2, a crossing.
bool properCross(Point2 p, Point2 q, Point2 a, Point2 b) {
    auto side = [](Point2 o, Point2 u, Point2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    double d1 = side(p, q, a), d2 = side(p, q, b), d3 = side(a, b, p), d4 = side(a, b, q);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Points on a circle in angle order.
std::vector<Point2> convexPolygon(std::mt19937& rng, int n) {
    // Sorted angles put the points in counter-clockwise order around the circle, so every turn is
    // left.
    std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
    std::vector<double> angles(static_cast<std::size_t>(n));
    for (double& a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    std::vector<Point2> pts;
    for (double a : angles) pts.push_back({10 * std::cos(a), 10 * std::sin(a)});
    return pts;
}

// Star-shaped about the origin, radii from 1 to 10.
std::vector<Point2> starPolygon(std::mt19937& rng, int n) {
    std::vector<Point2> pts;
    // The shared star generator's pairs are turned into this test's Point2.
    for (const auto& [x, y] : geometry_test::starPolygon(rng, n, 1.0, 10.0)) pts.push_back({x, y});
    return pts;
}

// Random points in random order, untangled by reversing runs between crossing
// edges until no two edges cross: a general simple polygon.
std::vector<Point2> untangledPolygon(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    std::vector<Point2> pts(static_cast<std::size_t>(n));
    for (Point2& p : pts) p = {coord(rng), coord(rng)};
    const std::size_t m = pts.size();
    // Reversing pts[i+1..j] swaps edges i→i+1 and j→j+1 for i→j and i+1→j+1, which removes the
    // crossing and strictly shortens the perimeter, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i + 2; j < m; ++j) {
                // j starts at i+2 to skip neighbouring edges; edges 0 and m-1 are neighbours
                // through the wrap. Since j < m, i+1 stays in range.
                if (i == 0 && j == m - 1) continue;
                if (properCross(pts[i], pts[i + 1], pts[j], pts[(j + 1) % m])) {
                    std::reverse(pts.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 pts.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                    changed = true;
                }
            }
    }
    return pts;
}

// Twice the vector area of a closed 3D polygon (Newell).
Point3 vectorArea2(const std::vector<Point3>& pts) {
    // The sum of p_k × p_(k+1): its length is twice the area, and its direction is the normal that
    // the winding gives.
    Point3 sum{0, 0, 0};
    for (std::size_t k = 0; k < pts.size(); ++k) sum = vectorAdd(sum, cross(pts[k], pts[(k + 1) % pts.size()]));
    return sum;
}

std::vector<Point3> pointsOf(const IndexPolygon& piece, const std::vector<Point3>& positions) {
    std::vector<Point3> out;
    for (VertexIndex i : piece) out.push_back(positions[static_cast<std::size_t>(i)]);
    return out;
}

}  // namespace

TEST(ConvexSplitProperty, RandomSimplePolygonsSplitIntoConvexPiecesCoveringTheArea) {
    // A fixed seed makes a failing round repeat with the same number.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> size(3, 40);
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    std::uniform_int_distribution<int> coin(0, 1);

    // Errors and bugs raise; any text the splitter reports lands in messages, which must stay
    // empty.
    StringOutput messages;
    TargetCell error{target::RaiseError{}};
    TargetCell bug{target::RaiseBug{}};
    TargetCell messageCell{target::ToStream{&messages}};
    const SplitTargets targets{bug, messageCell};

    int concaveSeen = 0;
    int cutSeen = 0;
    for (int round = 0; round < 900; ++round) {
        int n = size(rng);
        TestPolygon poly{{}, ""};
        // Rounds cycle through the three families, 300 rounds each.
        switch (round % 3) {
            case 0: poly = {convexPolygon(rng, n), "convex"}; break;
            case 1: poly = {starPolygon(rng, n), "star"}; break;
            default: poly = {untangledPolygon(rng, n), "untangled"}; break;
        }
        // Reversing flips the winding, so both orientations reach the pipeline.
        if (coin(rng)) std::reverse(poly.points.begin(), poly.points.end());

        // Into a tilted plane, shifted, behind some unused mesh vertices, with
        // the polygon's indices in a shuffled order of the mesh.
        const std::vector<TransformStep> tilt{TransformStep::translate({3, -2, 5}),
                                              TransformStep::rotate(StepKind::RotateX, angle(rng)),
                                              TransformStep::rotate(StepKind::RotateY, angle(rng))};
        const Matrix4x4 m = stepsToMatrix(tilt);
        // Slots 0 and 1 hold vertices of no polygon; polygon indices run from 2 to n+1 in shuffled
        // order, so a piece that strays outside the polygon fails the own check.
        std::vector<Point3> positions{{100, 100, 100}, {-100, 0, 0}};
        IndexPolygon polygon;
        std::vector<VertexIndex> slots(poly.points.size());
        std::iota(slots.begin(), slots.end(), 2);
        std::shuffle(slots.begin(), slots.end(), rng);
        positions.resize(poly.points.size() + 2);
        for (std::size_t k = 0; k < poly.points.size(); ++k) {
            positions[static_cast<std::size_t>(slots[k])] =
                Matrix4x4::Trans::transformPoint(m, {poly.points[k].x, poly.points[k].y, 0.0});
            polygon.push_back(slots[k]);
        }

        // The area and normal come from the polygon's own winding, so a piece's area along normal
        // is positive exactly when it winds the same way.
        const Point3 whole = vectorArea2(pointsOf(polygon, positions));
        const double wholeArea = std::sqrt(vectorDot(whole, whole));
        const Point3 normal = vectorNormalize(whole);
        const std::set<VertexIndex> own(polygon.begin(), polygon.end());
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << poly.family << ", " << n << " vertices");

        PieceList convexPieces;
        Convexity c = classifyPolygon(polygon, positions);
        // A Degenerate classification fails the round at once.
        ASSERT_NE(c, Convexity::Degenerate);
        if (c == Convexity::Concave) {
            ++concaveSeen;
            // Only concave polygons are split; a convex one passes on as one piece in either
            // turning direction.
            convexPieces = fixConvex(polygon, positions, targets);
        } else {
            convexPieces.push_back(polygon);
        }
        PieceList pieces;
        for (const IndexPolygon& piece : convexPieces) {
            // Every convex piece, whole polygons included, goes through the 16-vertex cut.
            PieceList cut = splitTo16Vertices(piece, error);
            if (cut.size() > 1) ++cutSeen;
            pieces.insert(pieces.end(), cut.begin(), cut.end());
        }

        double sum = 0.0;
        for (const IndexPolygon& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 16u);
            for (VertexIndex i : piece) EXPECT_TRUE(own.count(i)) << "foreign vertex " << i;
            std::vector<Point3> pts = pointsOf(piece, positions);
            // The piece is projected to its dominant plane, because convexityOf takes 2D points.
            Convexity pc = convexityOf(projectToDominantPlane(pts));
            EXPECT_TRUE(pc == Convexity::LeftTurning || pc == Convexity::RightTurning);
            double signedArea = vectorDot(vectorArea2(pts), normal);
            EXPECT_GT(signedArea, 0.0) << "a piece with the opposite winding";
            sum += signedArea;
        }
        // Each piece counts with its sign along the normal, and the sum must match the whole area
        // within a relative 1e-9.
        EXPECT_NEAR(sum, wholeArea, 1e-9 * wholeArea);
        EXPECT_EQ(messages.text(), "");
        // Stopping at the first failing round leaves one trace to read.
        if (HasFailure()) break;
    }
    // The generator must actually exercise both paths.
    EXPECT_GT(concaveSeen, 300);
    // Counts each convex piece that the cut split in two or more.
    EXPECT_GT(cutSeen, 100);
}
