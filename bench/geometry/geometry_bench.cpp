// Mesh transforms run on scenes of a million vertices and must stay linear;
// the convex splitting runs on every face a brush writer meets.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "errors/report.h"
#include "geometry/convex_split.h"
#include "geometry/mesh_transforms.h"

using namespace mekalo;

namespace {

// Builds a scene whose mesh holds vertexCount vertices, each a record with one "point" field of x
// = i, y = -i, z = 0.5 * i (i = 3 gives 3, -3, 1.5). The faces and surfaces lists are empty, so
// the transform's time comes from the vertices alone.
MeklValue sceneOf(std::int64_t vertexCount) {
    const FieldName x("x"), y("y"), z("z"), pointName("point");
    MeklSeqBuilder vertices(static_cast<std::size_t>(vertexCount));
    for (std::int64_t i = 0; i < vertexCount; ++i) {
        double d = static_cast<double>(i);
        MeklValue point = MeklValue::RECORD({MeklField(x, MeklValue::REAL(d)), MeklField(y, MeklValue::REAL(-d)),
                                             MeklField(z, MeklValue::REAL(0.5 * d))});
        vertices.add(MeklValue::RECORD({MeklField(pointName, point)}));
    }
    return MeklValue::RECORD({{"mesh", MeklValue::RECORD({{"vertices", MeklValue::LIST(vertices.finish())},
                                                          {"faces", MeklValue::LIST({})}})},
                              {"surfaces", MeklValue::LIST({})}});
}

// Bugs and errors both raise, so a failing transform ends the run and is not timed as normal work.
void BM_TransformMeshObject(benchmark::State& state) {
    TargetCell bug{target::RaiseBug{}};
    TargetCell error{target::RaiseError{}};
    FieldAccess access(bug, error);
    const MeklValue scene = sceneOf(state.range(0));
    // One rotation step, "IntDegRotateX" with 90, applied to the whole scene each iteration.
    const MeklValue step = MeklValue::SUMVALUE("IntDegRotateX", MeklValue::INT(90));
    for (auto _ : state) {
        MeklValue moved = MeklTransformMesh::transformMeshObject(scene, error, access, step);
        benchmark::DoNotOptimize(moved);
    }
    // Items are vertices, so the per-item rate stays flat across the sizes only while the
    // transform stays linear.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// A multiplier of 10 over 1000 to 1000000 runs 1000, 10000, 100000 and 1000000 vertices.
BENCHMARK(BM_TransformMeshObject)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// Star-shaped polygons: n vertices, every other one pulled in.
std::vector<Point3> starPoints(int n) {
    std::vector<Point3> pts;
    for (int k = 0; k < n; ++k) {
        double a = 2 * 3.141592653589793 * k / n;
        // Even corners lie on radius 10 and odd ones on radius 4, which makes every odd corner a
        // reflex point of the star.
        double r = k % 2 ? 4.0 : 10.0;
        // y rises by 0.25 per corner, so the points do not lie in one plane until a caller
        // flattens them.
        pts.push_back({r * std::cos(a), 0.25 * k, r * std::sin(a)});
    }
    return pts;
}

void BM_FixConvexStar(benchmark::State& state) {
    StringOutput out;
    TargetCell bug{target::RaiseBug{}};
    // Messages from the splitting go into a string, so they are kept off the console.
    TargetCell messages{target::ToStream{&out}};
    const int n = static_cast<int>(state.range(0));
    std::vector<Point3> pts = starPoints(n);
    // Flattening y to 0 puts the star in the plane y = 0, so the splitting sees one planar concave
    // polygon.
    for (Point3& p : pts) p.y = 0.0;
    std::vector<PolygonSplit::VertexIndex> polygon(static_cast<std::size_t>(n));
    std::iota(polygon.begin(), polygon.end(), 0);
    for (auto _ : state) {
        PolygonSplit::PieceList pieces = PolygonSplit::fixConvex(polygon, pts, {bug, messages});
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_FixConvexStar)->Arg(8)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ClassifyQuads(benchmark::State& state) {
    // The fixed seed gives the same 4000 points on every run, classified as 1000 quads of four
    // consecutive random points.
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> coord(-1, 1);
    std::vector<Point3> pts(4000);
    for (Point3& p : pts) p = {coord(rng), coord(rng), coord(rng)};
    std::vector<PolygonSplit::VertexIndex> quads(pts.size());
    std::iota(quads.begin(), quads.end(), 0);
    for (auto _ : state) {
        int concave = 0;
        // The condition q + 4 <= size stops before any group of fewer than four indices.
        for (std::size_t q = 0; q + 4 <= quads.size(); q += 4)
            concave += PolygonSplit::classifyPolygon(std::span(quads).subspan(q, 4), pts) ==
                       PolygonSplit::Convexity::Concave;
        benchmark::DoNotOptimize(concave);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quads.size() / 4));
}
BENCHMARK(BM_ClassifyQuads);

}  // namespace

BENCHMARK_MAIN();
