#pragma once
// Splitting polygons into convex pieces of at most 16 vertices, for output
// formats that accept nothing else.
//
// A polygon is a list of vertex indices into the mesh's vertex positions, in
// winding order. The geometric tests work on the polygon projected onto the
// coordinate plane in which it is largest. Pieces come back as index lists in
// the polygon's own order, so they keep its winding.
//
// Typical use by a writer, for every face:
//   switch (PolygonSplit::classifyPolygon(face, positions)) {
//     case Convexity::Degenerate: ...                        // report, write whole
//     case Convexity::Concave: pieces = fixConvex(face, positions, targets); ...
//     default: pieces = {face};
//   }
//   then splitTo16Vertices on every piece of more than 16 vertices.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "errors/report.h"
#include "values/point3.h"

namespace mekalo::PolygonSplit {

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

using VertexIndex = std::int32_t;
using IndexPolygon = std::vector<VertexIndex>;
using PieceList = std::vector<IndexPolygon>;

enum class Convexity {
    LeftTurning,   // every non-collinear turn counter-clockwise
    RightTurning,  // every non-collinear turn clockwise
    Degenerate,    // no turn at all: collinear, or fewer than three points
    Concave,       // turns of both senses
};

Point2 point2Sub(Point2 a, Point2 b);
// Exact comparison of both coordinates.
bool point2Equal(Point2 a, Point2 b);
inline bool realPairEqual(Point2 a, Point2 b) { return point2Equal(a, b); }

// The polygon dropped onto XY, XZ or YZ, whichever shows it largest (ties go
// to XY, then XZ). Keeps the point order.
std::vector<Point2> projectToDominantPlane(std::span<const Point3> points);

// The turning of a closed 2D polygon, every turn examined, the ones at the
// last and first vertex included. Collinear (and NaN) turns are ignored.
Convexity convexityOf(std::span<const Point2> points);

// convexityOf(projectToDominantPlane(positions of polygon)), without
// allocating. An index outside positions raises Subscript.
Convexity classifyPolygon(std::span<const VertexIndex> polygon, std::span<const Point3> positions);

// True when segment P-Q and segment a-b cross at a point strictly inside
// both: touching at an end point, overlapping or parallel never crosses.
bool segmentsCross(Point2 P, Point2 Q, Point2 a, Point2 b);

// The fan of the first n vertices [i2 … in, i1] and the rest [i1, in, …, ik].
// A polygon too short for n (fewer than two vertices, or fewer than n when n
// > 2) reports "Internal error in takeNVertices\n" as a failure to target.
std::pair<IndexPolygon, IndexPolygon> takeNVertices(std::span<const VertexIndex> polygon, int n, TargetCell& target);

// A convex polygon cut into fans of at most 16 vertices around its first
// vertex: 17 vertices give 16 + 3, 30 give 16 + 16, 31 give 16 + 16 + 3.
PieceList splitTo16Vertices(std::span<const VertexIndex> polygon, TargetCell& target);

struct SplitTargets {
    TargetCell& bugTarget;      // a polygon of fewer than two vertices
    TargetCell& messageTarget;  // a polygon that no diagonal splits
};

// The work that splitting may do: segment tests and projected points,
// counted down. The search for a diagonal is cubic in the corners of a piece
// and a piece may be split once per corner, so without a bound one face of a
// few thousand corners keeps a writer busy for hours. A writer gives all faces
// of a mesh one budget for the mesh's corners: real objects use a small part
// of it, and a crafted one cannot make the split take more than a fixed
// amount of work per corner of its file.
class SplitBudget {
public:
    explicit SplitBudget(std::size_t corners) : left_(kFloor + kPerCorner * corners) {}
    // False once the work is used up; then it stays used up.
    bool spend(std::size_t units);
    bool exhausted() const { return left_ == 0; }

    static constexpr std::size_t kFloor = std::size_t{1} << 24;
    static constexpr std::size_t kPerCorner = 64;

private:
    std::size_t left_;
};

// A concave polygon split along interior diagonals into convex pieces (in
// polygon order: the piece before the diagonal's far end, then the piece
// between its ends, each split further when still concave). Collinear pieces
// are dropped. When no diagonal qualifies, a warning and the vertex listing
// are reported and the polygon comes back whole as the only piece; once the
// budget is used up, every concave piece still to split is treated the same
// way. Without a budget, the polygon gets one of its own.
// `projected` is the polygon's projection as projectToDominantPlane gives it,
// one point per index (Subscript otherwise); an index outside positions
// raises Subscript.
PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point2> projected,
                    std::span<const Point3> positions, const SplitTargets& targets, SplitBudget& budget);
PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point2> projected,
                    std::span<const Point3> positions, const SplitTargets& targets);
// The same, projecting the polygon itself.
PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point3> positions,
                    const SplitTargets& targets, SplitBudget& budget);
PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point3> positions,
                    const SplitTargets& targets);

}  // namespace mekalo::PolygonSplit
