#include <algorithm>
#include <numeric>
#include <vector>
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "errors/report.h"
#include "geometry/convex_split.h"
#include "support/recording_dialogs.h"

using namespace mekalo;
using namespace mekalo::PolygonSplit;

namespace {

using Indices = std::vector<VertexIndex>;

std::vector<Point3> flat(const std::vector<Point2>& pts) {
    std::vector<Point3> out;
    for (Point2 p : pts) out.push_back({p.x, p.y, 0.0});
    return out;
}

Indices iota(int n, int first = 0) {
    Indices v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), first);
    return v;
}

struct Targets {
    StringOutput out;
    TargetCell bug{target::RaiseBug{}};
    TargetCell error{target::RaiseError{}};
    TargetCell messages{target::ToStream{&out}};
    SplitTargets split() { return {bug, messages}; }
};

std::vector<Point2> planar(std::initializer_list<Point2> pts) { return std::vector<Point2>(pts); }
std::vector<Point3> flat(std::initializer_list<Point2> pts) { return flat(planar(pts)); }

// The shapes that both the classification and the splitting meet.
const std::vector<Point2> kPentagon = planar({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}});
const std::vector<Point2> kReflexFirstQuad = planar({{1, 2}, {0, 0}, {4, 2}, {0, 4}});

}  // namespace

TEST(ConvexSplit, ProjectionChoosesLargestPlane) {
    struct Case {
        const char* what;
        std::vector<Point3> points;
        std::vector<Point2> expected;
    };
    const Case cases[] = {
        {"plane x = 2 goes to YZ", {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}}, planar({{0, 0}, {1, 0}, {1, 1}})},
        {"plane y = 3 goes to XZ", {{0, 3, 0}, {1, 3, 0}, {1, 3, 1}}, planar({{0, 0}, {1, 0}, {1, 1}})},
        {"all measures zero go to XY", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, planar({{0, 0}, {1, 1}, {2, 2}})},
        {"XZ and YZ tied go to XZ", {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}}, planar({{0, 0}, {1, 0}, {1, 1}})},
        {"two points measure nothing", {{0, 5, 1}, {0, 6, 2}}, planar({{0, 5}, {0, 6}})},
    };
    for (const Case& c : cases) {
        std::vector<Point2> got = projectToDominantPlane(c.points);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(point2Equal(got[k], c.expected[k])) << c.what << " point " << k;
    }
}

TEST(ConvexSplit, ConvexityExaminesEveryTurn) {
    struct Case {
        const char* what;
        std::vector<Point2> points;
        Convexity expected;
    };
    const Case cases[] = {
        {"counter-clockwise square", planar({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), Convexity::LeftTurning},
        {"clockwise square", planar({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), Convexity::RightTurning},
        {"extra points on the edges", planar({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}),
         Convexity::LeftTurning},
        {"all on one line", planar({{0, 0}, {1, 1}, {3, 3}, {2, 2}}), Convexity::Degenerate},
        {"two points", planar({{0, 0}, {1, 0}}), Convexity::Degenerate},
        {"empty", {}, Convexity::Degenerate},
        {"reflex corner in the middle", kPentagon, Convexity::Concave},
        // The reflex corner is the first vertex, then the last: only the turns
        // that wrap around see it.
        {"reflex corner first", kReflexFirstQuad, Convexity::Concave},
        {"reflex corner last", planar({{0, 0}, {4, 2}, {0, 4}, {1, 2}}), Convexity::Concave},
        {"bow tie", planar({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), Convexity::Concave},
    };
    for (const Case& c : cases) EXPECT_EQ(convexityOf(c.points), c.expected) << c.what;

    // The indexed form classifies in the polygon's own projection.
    std::vector<Point3> verts{{9, 9, 9}, {5, 1, 2}, {5, 0, 0}, {5, 4, 2}, {5, 0, 4}};
    EXPECT_EQ(classifyPolygon(Indices{1, 2, 3, 4}, verts), Convexity::Concave);
    EXPECT_EQ(classifyPolygon(Indices{2, 3, 4}, verts), Convexity::LeftTurning);
    EXPECT_THROW(classifyPolygon(Indices{1, 2, 5}, verts), Subscript);
    EXPECT_THROW(classifyPolygon(Indices{-1, 2, 3}, verts), Subscript);
}

TEST(ConvexSplit, SegmentsCrossOnlyStrictlyInside) {
    struct Case {
        const char* what;
        Point2 P, Q, a, b;
        bool crosses;
    };
    const Case cases[] = {
        {"plain X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"touch at an end point", {0, 0}, {2, 2}, {2, 2}, {3, 0}, false},
        {"end point on the other segment", {1, 1}, {3, 3}, {0, 2}, {2, 0}, false},
        {"through a vertex of the second", {0, 0}, {2, 0}, {1, 0}, {1, 5}, false},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"overlapping on one line", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        {"apart", {0, 0}, {1, 1}, {3, 0}, {4, -1}, false},
        {"first segment a point", {1, 1}, {1, 1}, {0, 2}, {2, 0}, false},
        {"second segment a point", {0, 0}, {2, 2}, {1, 1}, {1, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(segmentsCross(c.P, c.Q, c.a, c.b), c.crosses) << c.what;
}

TEST(ConvexSplit, TakeNVerticesCutsAFan) {
    Targets t;
    auto [piece, rest] = takeNVertices(iota(20, 1), 16, t.error);
    EXPECT_EQ(piece, (Indices{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1}));
    EXPECT_EQ(rest, (Indices{1, 16, 17, 18, 19, 20}));

    auto [p2, r2] = takeNVertices(Indices{7, 8, 9}, 2, t.error);
    EXPECT_EQ(p2, (Indices{8, 7}));
    EXPECT_EQ(r2, (Indices{7, 8, 9}));

    auto [p3, r3] = takeNVertices(Indices{1, 2, 3}, 3, t.error);
    EXPECT_EQ(p3, (Indices{2, 3, 1}));
    EXPECT_EQ(r3, (Indices{1, 3}));
}

TEST(ConvexSplit, TakeNVerticesOnTooShortAList) {
    const Indices tooShort[] = {{}, {1}, {1, 2, 3}};
    for (const Indices& polygon : tooShort) {
        Targets t;
        try {
            takeNVertices(polygon, 4, t.error);
            ADD_FAILURE() << "no failure for " << polygon.size() << " vertices";
        } catch (const Error& e) {
            EXPECT_EQ(e.severity, 1.0);
            EXPECT_EQ(e.message, "Internal error in takeNVertices\n");
        }
    }
    // Through a stream target the message is written before the raise.
    Targets t;
    TargetCell line{target::ToStreamLine{&t.out}};
    EXPECT_THROW(takeNVertices(Indices{1}, 16, line), Error);
    EXPECT_EQ(t.out.text(), "Internal error in takeNVertices\n\n");
}

TEST(ConvexSplit, SplitTo16Vertices) {
    Targets t;
    EXPECT_EQ(splitTo16Vertices(iota(16), t.error), (PieceList{iota(16)}));
    EXPECT_EQ(splitTo16Vertices(Indices{}, t.error), (PieceList{Indices{}}));

    EXPECT_EQ(splitTo16Vertices(iota(17, 1), t.error),
              (PieceList{{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1}, {1, 16, 17}}));

    PieceList thirty = splitTo16Vertices(iota(30, 1), t.error);
    ASSERT_EQ(thirty.size(), 2u);
    EXPECT_EQ(thirty[1], (Indices{1, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));

    PieceList thirtyOne = splitTo16Vertices(iota(31, 1), t.error);
    ASSERT_EQ(thirtyOne.size(), 3u);
    EXPECT_EQ(thirtyOne[0].size(), 16u);
    EXPECT_EQ(thirtyOne[1], (Indices{16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 1}));
    EXPECT_EQ(thirtyOne[2], (Indices{1, 30, 31}));

    // The cut equals repeated takeNVertices on the rest.
    Indices rest = iota(100, 1);
    PieceList expected;
    while (rest.size() > 16) {
        auto [piece, more] = takeNVertices(rest, 16, t.error);
        expected.push_back(piece);
        rest = more;
    }
    expected.push_back(rest);
    EXPECT_EQ(splitTo16Vertices(iota(100, 1), t.error), expected);
}

TEST(ConvexSplit, FixConvexWorkedExamples) {
    struct Case {
        const char* what;
        std::vector<Point3> points;
        PieceList expected;
    };
    const Case cases[] = {
        // (0, 1) is an edge, p0-p2 crosses p3-p4, so the first cut is 0-3:
        // [0 3 4] and [0 1 2 3]. The latter is concave at 3 (the turn 2-3-0
        // wraps around) and is cut again along 1-3.
        {"pentagon", flat(kPentagon), {{0, 3, 4}, {0, 1, 3}, {1, 2, 3}}},
        // First cut 0-2 gives [0 2 3 4 5] (still concave: cut again 0-3) and [0 1 2].
        {"L hexagon", flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), {{0, 3, 4, 5}, {0, 2, 3}, {0, 1, 2}}},
        {"quad with reflex first corner", flat(kReflexFirstQuad), {{0, 2, 3}, {0, 1, 2}}},
    };
    for (const Case& c : cases) {
        Targets t;
        Indices polygon = iota(static_cast<int>(c.points.size()));
        EXPECT_EQ(fixConvex(polygon, c.points, t.split()), c.expected) << c.what;
        EXPECT_EQ(t.out.text(), "") << c.what;
    }

    // Indices are mesh indices, not positions: the pieces carry them through.
    Targets t;
    std::vector<Point3> mesh{{9, 9, 9}, {0, 0, 0}, {7, 7, 7}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}};
    EXPECT_EQ(fixConvex(Indices{1, 3, 4, 5, 6}, mesh, t.split()), (PieceList{{1, 5, 6}, {1, 3, 5}, {3, 4, 5}}));
    EXPECT_THROW(fixConvex(Indices{1, 3, 4, 5, 60}, mesh, t.split()), Subscript);
}

TEST(ConvexSplit, FixConvexDropsCollinearPieces) {
    // The first cut, 0-2, runs along the collinear edges 0-1-2 (its midpoint's
    // test segment crosses only the edge 3-4) and splits off [0 1 2], which
    // has no area and is dropped. The rest, [0 2 3 4 5], is cut along 0-4,
    // and [0 2 3 4], concave at 2, along 2-4.
    Targets t;
    std::vector<Point3> pts = flat({{0, 0}, {1, 0}, {3, 0}, {4, -1}, {5, 1}, {0, 3}});
    EXPECT_EQ(fixConvex(iota(6), pts, t.split()), (PieceList{{0, 4, 5}, {0, 2, 4}, {2, 3, 4}}));
}

TEST(ConvexSplit, FixConvexOnTooFewPointsIsABug) {
    Targets t;
    std::vector<Point3> pts = flat({{0, 0}});
    try {
        fixConvex(Indices{0}, pts, t.split());
        ADD_FAILURE() << "no bug raised";
    } catch (const Bug& b) {
        EXPECT_EQ(b.severity, 1.0);
        EXPECT_EQ(b.message, "FOUND BUG: Polygon has less than 2 vertices in function fixConvex!");
    }
}

TEST(ConvexSplit, UnsplittablePolygonIsReportedOnceWithItsListing) {
    // A bow tie: every non-edge segment fails the inside test.
    std::vector<Point3> pts{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, -0.5}};
    const std::string warning =
        "Possible bug: Could not split concave polygon!\n"
        "Try to remove polygons with more than 16 vertices in your object.\n";
    const std::string listing =
        "As a debugging reference, here are the vertex coordinates:\n"
        "{x = 0.0, y = 0.0, z = 0.0}, {x = 2, y = 2, z = 0.0}, {x = 2, y = 0.0, z = 0.0}, "
        "{x = 0.0, y = 2, z = ~0.5}, \n";

    Targets t;
    EXPECT_EQ(fixConvex(iota(4), pts, t.split()), (PieceList{iota(4)}));
    EXPECT_EQ(t.out.text(), warning + listing);

    // Under the GUI: one dialog for the warning, one for the whole listing.
    test::RecordingDialogs dialogs;
    TargetCell dialogCell{target::ToDialog{&dialogs}};
    TargetCell bug{target::RaiseBug{}};
    EXPECT_EQ(fixConvex(iota(4), pts, SplitTargets{bug, dialogCell}), (PieceList{iota(4)}));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{warning, listing}));
}

// A comb: `teeth` spikes on a bar, concave at every gap. Splitting it takes
// work cubic in its corners, so a large one runs into the budget.
std::vector<Point3> comb(int teeth) {
    std::vector<Point3> pts;
    for (int k = 0; k < teeth; ++k) {
        pts.push_back({k * 1.0, 0.0, 0.0});
        pts.push_back({k + 0.5, 10.0, 0.0});
    }
    pts.push_back({teeth * 1.0, 0.0, 0.0});
    pts.push_back({teeth * 1.0, -1.0, 0.0});
    pts.push_back({0.0, -1.0, 0.0});
    return pts;
}

TEST(ConvexSplit, BudgetBoundsTheWorkOfAllFacesItServes) {
    const std::string warning = "Possible bug: Could not split concave polygon!\n";
    const std::vector<Point3> small = comb(3);
    const PieceList smallPieces = [&] {
        Targets t;
        return fixConvex(iota(9), small, t.split());
    }();
    ASSERT_GT(smallPieces.size(), 1u);

    // Enough budget left: the same pieces as with a budget of its own.
    {
        Targets t;
        SplitBudget budget(9);
        EXPECT_EQ(fixConvex(iota(9), small, t.split(), budget), smallPieces);
        EXPECT_FALSE(budget.exhausted());
    }
    // A used-up budget: every concave piece comes back whole, with the
    // notice of a polygon no diagonal splits.
    {
        Targets t;
        SplitBudget budget(9);
        EXPECT_FALSE(budget.spend(SplitBudget::kFloor + 10 * SplitBudget::kPerCorner));
        EXPECT_TRUE(budget.exhausted());
        EXPECT_EQ(fixConvex(iota(9), small, t.split(), budget), (PieceList{iota(9)}));
        EXPECT_EQ(t.out.text().substr(0, warning.size()), warning);
    }
    // A face too large for the budget is split as far as the budget goes;
    // the rest comes back whole, no corner lost, and the budget stays used
    // up for the faces after it.
    {
        Targets t;
        const std::vector<Point3> big = comb(400);
        SplitBudget budget(big.size());
        const PieceList pieces = fixConvex(iota(static_cast<int>(big.size())), big, t.split(), budget);
        EXPECT_TRUE(budget.exhausted());
        EXPECT_GT(pieces.size(), 1u);
        std::vector<bool> seen(big.size(), false);
        for (const IndexPolygon& piece : pieces)
            for (VertexIndex v : piece) seen[static_cast<std::size_t>(v)] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
        EXPECT_NE(t.out.text().find(warning), std::string::npos);

        Targets after;
        EXPECT_EQ(fixConvex(iota(9), small, after.split(), budget), (PieceList{iota(9)}));
    }
}
