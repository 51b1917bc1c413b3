// The scene shape every importer returns, at a million vertices and a million
// triangles: how long it takes to build, to walk with the typed accessors and
// to move every vertex by name as the mesh transform does, and how much
// memory it holds.
//
// Counters: "bytes_per_vertex" is the memory in use for the finished scene
// (the block pool's blocks by their class sizes, plus malloc's own accounting
// with its chunk overhead) divided by the vertex count, the faces included;
// "maxrss_MB" the process's peak resident size.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>

#include "errors/report.h"
#include "values/block_pool.h"
#include "values/building_value.h"
#include "values/field_access.h"

namespace mekalo {
namespace {

constexpr std::int32_t kVertices = 1'000'000;
constexpr std::int32_t kFaces = 1'000'000;

const FieldName kMesh("mesh"), kVerticesName("vertices"), kFacesName("faces"), kSurfaces("surfaces"), kImages("images"),
    kPoint("point"), kX("x"), kY("y"), kZ("z"), kCorners("corners"), kVertex("vertex"), kSurface("surface");

std::size_t heapInUse() { return mallinfo2().uordblks + detail::processBlockPool().stats().bytesInUse; }

double maxRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

MeklValue buildScene() {
    MeklSeqBuilder vertices(kVertices);
    for (std::int32_t i = 0; i < kVertices; ++i) {
        const double d = i;
        MeklValue point = MeklValue::RECORD({MeklField(kX, MeklValue::REAL(d)), MeklField(kY, MeklValue::REAL(d * 0.5)),
                                             MeklField(kZ, MeklValue::REAL(-d))});
        vertices.add(MeklValue::RECORD({MeklField(kPoint, std::move(point))}));
    }
    MeklSeqBuilder faces(kFaces);
    for (std::int32_t i = 0; i < kFaces; ++i) {
        MeklSeqBuilder corners(3);
        for (std::int32_t k = 0; k < 3; ++k)
            corners.add(MeklValue::RECORD({MeklField(kVertex, MeklValue::INT((i + k) % kVertices))}));
        faces.add(MeklValue::RECORD(
            {MeklField(kCorners, MeklValue::LIST(corners.finish())), MeklField(kSurface, MeklValue::INT(i % 3))}));
    }
    MeklValue mesh = MeklValue::RECORD({MeklField(kVerticesName, MeklValue::LIST(vertices.finish())),
                                        MeklField(kFacesName, MeklValue::LIST(faces.finish()))});
    return MeklValue::RECORD({MeklField(kMesh, std::move(mesh)), MeklField(kSurfaces, MeklValue::LIST({})),
                              MeklField(kImages, MeklValue::LIST({}))});
}

// The way the LightWave readers build it: building records, converted once.
MeklValue buildSceneViaBuildingValues() {
    BList vertices;
    for (std::int32_t i = kVertices - 1; i >= 0; --i) {
        const double d = i;
        BFields point = addRealField(addRealField(addRealField(BFields(), kX, d), kY, d * 0.5), kZ, -d);
        vertices = vertices.prepend(BLV::BUILDINGRECORD(addRecordField(BFields(), kPoint, std::move(point))));
    }
    BList faces;
    for (std::int32_t i = kFaces - 1; i >= 0; --i) {
        BList corners;
        for (std::int32_t k = 2; k >= 0; --k)
            corners = corners.prepend(BLV::BUILDINGRECORD(addIntField(BFields(), kVertex, (i + k) % kVertices)));
        faces = faces.prepend(
            BLV::BUILDINGRECORD(addIntField(addListField(BFields(), kCorners, std::move(corners)), kSurface, i % 3)));
    }
    BFields mesh = addListField(addListField(BFields(), kVerticesName, std::move(vertices)), kFacesName,
                                std::move(faces));
    BFields scene = addListField(addListField(addRecordField(BFields(), kMesh, std::move(mesh)), kSurfaces, BList()),
                                 kImages, BList());
    return buildingValueToMekl(BLV::BUILDINGRECORD(std::move(scene)));
}

void BM_BuildScene(benchmark::State& state) {
    double bytesPerVertex = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        MeklValue scene = buildScene();
        bytesPerVertex = static_cast<double>(heapInUse() - before) / kVertices;
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        scene = MeklValue();
        state.ResumeTiming();
    }
    state.counters["bytes_per_vertex"] = bytesPerVertex;
    state.counters["maxrss_MB"] = maxRssMB();
}
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildSceneViaBuildingValues(benchmark::State& state) {
    for (auto _ : state) {
        MeklValue scene = buildSceneViaBuildingValues();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        scene = MeklValue();
        state.ResumeTiming();
    }
    state.counters["maxrss_MB"] = maxRssMB();
}
BENCHMARK(BM_BuildSceneViaBuildingValues)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every vertex position and every corner index, read through the typed
// accessors and the presets the writers use.
void BM_WalkScene(benchmark::State& state) {
    StringOutput out;
    ReportCells cells(out);
    const FieldAccess access(cells);
    const MeklValue scene = buildScene();
    for (auto _ : state) {
        double sum = 0;
        std::int64_t indices = 0;
        const MeklFields mesh = getRecordField(access, scene.asRecord(), kMesh, MeklFields());
        for (const MeklValue& v : access.forceGetVertices(mesh)) {
            const MeklFields point = getRecordField(access, v.asRecord(), kPoint, MeklFields());
            sum += getRealField(access, point, kX, 0.0) + getRealField(access, point, kY, 0.0) +
                   getRealField(access, point, kZ, 0.0);
        }
        for (const MeklValue& f : access.forceGetFaces(mesh)) {
            const MeklFields face = f.asRecord();
            indices += access.forceGetSurface(face);
            for (const MeklValue& c : access.forceGetCorners(face)) indices += access.forceGetVertex(c.asRecord());
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(indices);
    }
}
BENCHMARK(BM_WalkScene)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every vertex moved by name: read "point", its "x", "y", "z", write them back
// one update at a time, replace "point", then "vertices" and "mesh".
void BM_UpdateEveryVertex(benchmark::State& state) {
    StringOutput out;
    ReportCells cells(out);
    const FieldAccess access(cells);
    TargetCell& target = cells.bugTarget;
    const MeklValue scene = buildScene();
    for (auto _ : state) {
        auto moveVertex = [&](const MeklValue& vertex) {
            const MeklFields vf = vertex.asRecord();
            const MeklFields p = getRecordField(access, vf, kPoint, MeklFields());
            const double x = getRealField(access, p, kX, 0.0);
            const double y = getRealField(access, p, kY, 0.0);
            const double z = getRealField(access, p, kZ, 0.0);
            MeklFields moved = updateRealField(p, kX, x * 2.0, target);
            moved = updateRealField(moved, kY, y * 2.0, target);
            moved = updateRealField(moved, kZ, z * 2.0, target);
            return MeklValue::RECORD(updateRecordField(vf, kPoint, moved, target));
        };
        auto moveAll = [&](const MeklList& vertices) {
            MeklSeqBuilder outList(vertices.size());
            for (const MeklValue& v : vertices) outList.add(moveVertex(v));
            return outList.finish();
        };
        const MeklFields mesh = getRecordField(access, scene.asRecord(), kMesh, MeklFields());
        const MeklFields newMesh = updateListField(mesh, kVerticesName, moveAll, target);
        MeklValue moved = MeklValue::RECORD(updateRecordField(scene.asRecord(), kMesh, newMesh, target));
        benchmark::DoNotOptimize(moved);
        state.PauseTiming();
        moved = MeklValue();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateEveryVertex)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mekalo

BENCHMARK_MAIN();
