#include "geometry/convex_split.h"

#include <cmath>
#include <optional>
#include <string>

#include "errors/exceptions.h"
#include "errors/number_text.h"
#include "geometry/vectors.h"

namespace mekalo::PolygonSplit {

namespace {

constexpr std::string_view kTakeNVerticesFailed = "Internal error in takeNVertices\n";
constexpr std::string_view kTooFewVertices = "FOUND BUG: Polygon has less than 2 vertices in function fixConvex!";
constexpr std::string_view kCouldNotSplit =
    "Possible bug: Could not split concave polygon!\n"
    "Try to remove polygons with more than 16 vertices in your object.\n";
constexpr std::string_view kListingHeader = "As a debugging reference, here are the vertex coordinates:\n";
constexpr Severity kListingSeverity = 0.0;

enum class Plane { XY, XZ, YZ };

Point2 project(const Point3& p, Plane plane) {
    switch (plane) {
        case Plane::XY: return {p.x, p.y};
        case Plane::XZ: return {p.x, p.z};
        default: return {p.y, p.z};
    }
}

// Twice the absolute area of each triangle of the fan around the first point,
// summed. Fewer than three points measure 0.0.
template <class PointAt>
double fanMeasure(std::size_t m, PointAt at, Plane plane) {
    double sum = 0.0;
    if (m < 3) return sum;
    Point2 p1 = project(at(0), plane);
    Point2 pk = project(at(1), plane);
    for (std::size_t k = 2; k < m; ++k) {
        Point2 next = project(at(k), plane);
        sum += std::fabs((pk.x - p1.x) * (next.y - p1.y) - (pk.y - p1.y) * (next.x - p1.x));
        pk = next;
    }
    return sum;
}

template <class PointAt>
Plane dominantPlane(std::size_t m, PointAt at) {
    double xy = fanMeasure(m, at, Plane::XY);
    double xz = fanMeasure(m, at, Plane::XZ);
    double yz = fanMeasure(m, at, Plane::YZ);
    // Strict comparisons: ties go to XY, then XZ; a NaN measure loses.
    if (yz > xz && yz > xy) return Plane::YZ;
    if (xz > xy) return Plane::XZ;
    return Plane::XY;
}

// Walks every turn of the closed polygon (a, b, c) = (p_k, p_k+1, p_k+2),
// indices taken cyclically.
template <class Point2At>
Convexity convexityOfPoints(std::size_t m, Point2At at) {
    if (m < 3) return Convexity::Degenerate;
    int sense = 0;  // 0: no turn recorded yet, 1 counter-clockwise, -1 clockwise
    Point2 a = at(0);
    Point2 b = at(1);
    for (std::size_t k = 0; k < m; ++k) {
        Point2 c = at((k + 2) % m);
        double t = (a.x - b.x) * (b.y - c.y) - (a.y - b.y) * (b.x - c.x);
        int turn = t > 0.0 ? 1 : (t < 0.0 ? -1 : 0);  // NaN counts as collinear
        if (turn != 0) {
            if (sense == -turn) return Convexity::Concave;
            sense = turn;
        }
        a = b;
        b = c;
    }
    if (sense > 0) return Convexity::LeftTurning;
    if (sense < 0) return Convexity::RightTurning;
    return Convexity::Degenerate;
}

void checkIndices(std::span<const VertexIndex> polygon, std::span<const Point3> positions) {
    for (VertexIndex i : polygon)
        if (i < 0 || static_cast<std::size_t>(i) >= positions.size()) throw Subscript();
}

std::vector<Point2> projectIndexed(std::span<const VertexIndex> polygon, std::span<const Point3> positions) {
    auto at = [&](std::size_t k) -> const Point3& { return positions[static_cast<std::size_t>(polygon[k])]; };
    Plane plane = dominantPlane(polygon.size(), at);
    std::vector<Point2> out;
    out.reserve(polygon.size());
    for (std::size_t k = 0; k < polygon.size(); ++k) out.push_back(project(at(k), plane));
    return out;
}

double dot(Point2 a, Point2 b) { return a.x * b.x + a.y * b.y; }

// One piece waiting to be classified or split, with its projected points.
struct Piece {
    IndexPolygon indices;
    std::vector<Point2> points;
};

struct Diagonal {
    std::size_t lo;
    std::size_t hi;
};

// The first pair (i, j), in the order i = 0…m-1, j = 0…m-1, whose segment is
// neither an edge nor crosses one, and whose midpoint lies inside (odd number
// of edges crossed on the way to a point outside the bounding box). None when
// no pair qualifies or the budget runs out first.
std::optional<Diagonal> findDiagonal(const std::vector<Point2>& p, SplitBudget& budget) {
    const std::size_t m = p.size();
    double farX = 0.0;
    double farY = 0.0;
    for (const Point2& q : p) {
        if (q.x + 1.0 > farX) farX = q.x + 1.0;
        if (q.y + 1.0 > farY) farY = q.y + 1.0;
    }
    auto edgeEnd = [&](std::size_t k) { return k + 1 == m ? std::size_t{0} : k + 1; };

    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            const Point2 pi = p[i];
            const Point2 pj = p[j];
            if (point2Equal(pi, pj)) continue;
            bool rejected = false;
            std::size_t k = 0;
            for (; k < m && !rejected; ++k) {
                const Point2 a = p[k];
                const Point2 b = p[edgeEnd(k)];
                rejected = (point2Equal(a, pi) && point2Equal(b, pj)) || (point2Equal(a, pj) && point2Equal(b, pi)) ||
                           segmentsCross(pi, pj, a, b);
            }
            if (!budget.spend(k + 1)) return std::nullopt;
            if (rejected) continue;

            const Point2 mid{pi.x + (pj.x - pi.x) * 0.5, pi.y + (pj.y - pi.y) * 0.5};
            const Point2 d = point2Sub(pj, pi);
            const Point2 far = std::fabs(d.y) < std::fabs(d.x) ? Point2{farX, 0.0} : Point2{0.0, farY};
            std::size_t crossings = 0;
            for (std::size_t k = 0; k < m; ++k)
                if (segmentsCross(mid, far, p[k], p[edgeEnd(k)])) ++crossings;
            if (!budget.spend(m)) return std::nullopt;
            if (crossings % 2 == 1) return Diagonal{i < j ? i : j, i < j ? j : i};
        }
    }
    return std::nullopt;
}

// Both halves keep the polygon's order; the diagonal's ends belong to both.
std::pair<Piece, Piece> splitAt(const IndexPolygon& indices, Diagonal d) {
    Piece a;
    Piece b;
    const std::size_t m = indices.size();
    a.indices.reserve(d.lo + 1 + (m - d.hi));
    b.indices.reserve(d.hi - d.lo + 1);
    for (std::size_t k = 0; k < m; ++k) {
        if (k <= d.lo || k >= d.hi) a.indices.push_back(indices[k]);
        if (k >= d.lo && k <= d.hi) b.indices.push_back(indices[k]);
    }
    return {std::move(a), std::move(b)};
}

void reportUnsplittable(const IndexPolygon& indices, std::span<const Point3> positions, TargetCell& target) {
    reportMessage(kSeverityWarning, target, kCouldNotSplit);
    // The whole listing as one report, so that a dialog target shows it once.
    std::string listing(kListingHeader);
    for (VertexIndex i : indices) {
        listing += pointToText(positions[static_cast<std::size_t>(i)], realToString);
        listing += ", ";
    }
    listing += "\n";
    reportMessageWith(ReportSettings{kListingSeverity, &target}, listing);
}

}  // namespace

Point2 point2Sub(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }

bool point2Equal(Point2 a, Point2 b) { return a.x == b.x && a.y == b.y; }

std::vector<Point2> projectToDominantPlane(std::span<const Point3> points) {
    auto at = [&](std::size_t k) -> const Point3& { return points[k]; };
    Plane plane = dominantPlane(points.size(), at);
    std::vector<Point2> out;
    out.reserve(points.size());
    for (const Point3& p : points) out.push_back(project(p, plane));
    return out;
}

Convexity convexityOf(std::span<const Point2> points) {
    return convexityOfPoints(points.size(), [&](std::size_t k) { return points[k]; });
}

Convexity classifyPolygon(std::span<const VertexIndex> polygon, std::span<const Point3> positions) {
    checkIndices(polygon, positions);
    auto at = [&](std::size_t k) -> const Point3& { return positions[static_cast<std::size_t>(polygon[k])]; };
    Plane plane = dominantPlane(polygon.size(), at);
    return convexityOfPoints(polygon.size(), [&](std::size_t k) { return project(at(k), plane); });
}

bool segmentsCross(Point2 P, Point2 Q, Point2 a, Point2 b) {
    if (point2Equal(P, Q) || point2Equal(a, b)) return false;
    // Segments that share an end point meet there and nowhere else (or lie on
    // one line), so they never cross. Computed, the meeting point comes out a
    // rounding error away from the end, sometimes inside both, and a diagonal
    // from a vertex would then be taken to cross the edges at that vertex.
    if (point2Equal(P, a) || point2Equal(P, b) || point2Equal(Q, a) || point2Equal(Q, b)) return false;
    const Point2 d = point2Sub(Q, P);
    const Point2 e = point2Sub(b, a);
    const double dl = std::sqrt(d.x * d.x + d.y * d.y);
    const double el = std::sqrt(e.x * e.x + e.y * e.y);
    const Point2 n{-d.y / dl, d.x / dl};
    const Point2 k{-e.y / el, e.x / el};
    const double kd = dot(k, d);
    const double ne = dot(n, e);
    if (kd == 0.0 || ne == 0.0) return false;  // parallel, collinear included
    const double t = (dot(k, a) - dot(k, P)) / kd;
    if (!(t > 0.0 && t < 1.0)) return false;
    const double s = (dot(n, P) - dot(n, a)) / ne;
    return s > 0.0 && s < 1.0;
}

std::pair<IndexPolygon, IndexPolygon> takeNVertices(std::span<const VertexIndex> polygon, int n, TargetCell& target) {
    const std::size_t k = polygon.size();
    if (k < 2 || (n > 2 && k < static_cast<std::size_t>(n)))
        reportFailure(kSeverityError, target, kTakeNVerticesFailed);
    if (n <= 2) return {IndexPolygon{polygon[1], polygon[0]}, IndexPolygon(polygon.begin(), polygon.end())};
    const std::size_t last = static_cast<std::size_t>(n) - 1;  // position of i_n
    IndexPolygon piece(polygon.begin() + 1, polygon.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    piece.push_back(polygon[0]);
    IndexPolygon rest;
    rest.reserve(k - last + 1);
    rest.push_back(polygon[0]);
    rest.insert(rest.end(), polygon.begin() + static_cast<std::ptrdiff_t>(last), polygon.end());
    return {std::move(piece), std::move(rest)};
}

PieceList splitTo16Vertices(std::span<const VertexIndex> polygon, TargetCell& target) {
    constexpr std::size_t kMax = 16;
    PieceList pieces;
    if (polygon.size() <= kMax) {
        pieces.emplace_back(polygon.begin(), polygon.end());
        return pieces;
    }
    (void)target;  // a polygon of more than 16 vertices always has enough for a fan
    // Fans around the first vertex: each takes 15 consecutive vertices and the
    // first; the next fan starts at the last vertex of the previous one. The
    // rest then holds the first vertex and the positions start … size-1.
    std::size_t start = 1;
    while (1 + (polygon.size() - start) > kMax) {
        IndexPolygon piece(polygon.begin() + static_cast<std::ptrdiff_t>(start),
                           polygon.begin() + static_cast<std::ptrdiff_t>(start + kMax - 1));
        piece.push_back(polygon[0]);
        pieces.push_back(std::move(piece));
        start += kMax - 2;
    }
    IndexPolygon rest;
    rest.reserve(1 + polygon.size() - start);
    rest.push_back(polygon[0]);
    rest.insert(rest.end(), polygon.begin() + static_cast<std::ptrdiff_t>(start), polygon.end());
    pieces.push_back(std::move(rest));
    return pieces;
}

PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point2> projected,
                    std::span<const Point3> positions, const SplitTargets& targets, SplitBudget& budget) {
    if (polygon.size() < 2 || projected.size() < 2) reportBug(targets.bugTarget, kTooFewVertices);
    if (projected.size() != polygon.size()) throw Subscript();
    checkIndices(polygon, positions);

    PieceList result;
    // Depth first: all pieces of the part before the diagonal's far end come
    // before those of the part between its ends. An explicit stack keeps deep
    // splits off the call stack; classifying a half has no side effects, so
    // doing it before the other half is split changes nothing.
    struct Work {
        Piece piece;
        bool concave;
    };
    std::vector<Work> pending;
    pending.push_back(Work{Piece{IndexPolygon(polygon.begin(), polygon.end()),
                                 std::vector<Point2>(projected.begin(), projected.end())},
                           true});
    while (!pending.empty()) {
        Work work = std::move(pending.back());
        pending.pop_back();
        if (!work.concave) {
            result.push_back(std::move(work.piece.indices));
            continue;
        }
        std::optional<Diagonal> diagonal;
        if (!budget.exhausted()) diagonal = findDiagonal(work.piece.points, budget);
        if (!diagonal) {
            reportUnsplittable(work.piece.indices, positions, targets.messageTarget);
            result.push_back(std::move(work.piece.indices));
            continue;
        }
        auto [a, b] = splitAt(work.piece.indices, *diagonal);
        std::optional<Work> halves[2];
        Piece* parts[2] = {&a, &b};
        for (int h = 0; h < 2; ++h) {
            budget.spend(parts[h]->indices.size());
            parts[h]->points = projectIndexed(parts[h]->indices, positions);
            Convexity c = convexityOf(parts[h]->points);
            if (c == Convexity::Degenerate) continue;  // a sliver with no area
            halves[h] = Work{std::move(*parts[h]), c == Convexity::Concave};
        }
        if (halves[1]) pending.push_back(std::move(*halves[1]));
        if (halves[0]) pending.push_back(std::move(*halves[0]));
    }
    return result;
}

PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point3> positions,
                    const SplitTargets& targets, SplitBudget& budget) {
    checkIndices(polygon, positions);
    std::vector<Point2> projected = projectIndexed(polygon, positions);
    return fixConvex(polygon, projected, positions, targets, budget);
}

PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point2> projected,
                    std::span<const Point3> positions, const SplitTargets& targets) {
    SplitBudget budget(polygon.size());
    return fixConvex(polygon, projected, positions, targets, budget);
}

PieceList fixConvex(std::span<const VertexIndex> polygon, std::span<const Point3> positions,
                    const SplitTargets& targets) {
    SplitBudget budget(polygon.size());
    return fixConvex(polygon, positions, targets, budget);
}

bool SplitBudget::spend(std::size_t units) {
    if (units > left_) {
        left_ = 0;
        return false;
    }
    left_ -= units;
    return true;
}

}  // namespace mekalo::PolygonSplit
