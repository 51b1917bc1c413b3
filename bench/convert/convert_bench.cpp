// The converter's own share of a conversion, on a grid of quads held as the
// LWO2 import holds it (a packed mesh: points, one texture-coordinate set on
// every vertex, corners that carry an "sts" without entries): the scene
// changes at the default settings (a scale of 1, no rotation) and with a
// scale and a rotation, and the LWO2 writer. The reading is the importers'
// and is measured by convert_file as a whole. Each should grow linearly with
// the number of quads.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "converter/canonical_changes.h"
#include "converter/lwo2_writer.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "values/field_access.h"
#include "values/packed_mesh.h"

namespace mekalo {
namespace {

MeklValue gridScene(std::int32_t side) {
    const std::int32_t p = side + 1;
    PoolVector<Point3> points;
    StColumnsBuilder sts;
    for (std::int32_t j = 0; j < p; ++j) {
        for (std::int32_t i = 0; i < p; ++i) {
            points.push_back({i * 0.01, j * 0.01, (i * j % 7) * 0.1});
            const StPair st[] = {{i / double(side), j / double(side)}};
            sts.add(true, st);
        }
    }
    PoolVector<std::uint32_t> starts{0};
    PoolVector<std::int32_t> corners;
    PoolVector<std::int32_t> surfaces(static_cast<std::size_t>(side) * side, 0);
    StColumnsBuilder cornerSts;
    for (std::int32_t j = 0; j < side; ++j) {
        for (std::int32_t i = 0; i < side; ++i) {
            const std::int32_t a = j * p + i;
            for (std::int32_t v : {a, a + 1, a + p + 1, a + p}) corners.push_back(v);
            starts.push_back(static_cast<std::uint32_t>(corners.size()));
        }
    }
    cornerSts.addMany(corners.size(), true);
    MeklValue mesh = packedMeshRecord({makeColumn(std::move(points)), sts.finish()},
                                      {makeColumn(std::move(starts)), makeColumn(std::move(corners)),
                                       makeColumn(std::move(surfaces)), cornerSts.finish()});
    return MeklValue::RECORD({{"mesh", mesh}, {"images", MeklValue::LIST({})}, {"surfaces", MeklValue::LIST({})}});
}

struct Setting {
    StringOutput sink;
    ReportCells cells{sink};
    FieldAccess access{cells};
    ProgressRoute progress;
    Setting() {
        cells.errorTarget.set(target::RaiseError{});
        cells.bugTarget.set(target::RaiseBug{});
    }
};

void sceneChanges(benchmark::State& state, double scale, const char* rotation) {
    Setting setting;
    const MeklValue scene = gridScene(static_cast<std::int32_t>(state.range(0)));
    MekaloConverter::ConversionSettings settings;
    settings.operatingSystemType = "Unix";
    settings.coordinateTransformationText = rotation;
    for (auto _ : state) {
        MeklValue changed = MekaloConverter::modifyCanonical({setting.cells, setting.access, setting.progress}, scene,
                                                             settings, scale, 512.0, 512.0);
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_SceneChangesDefault(benchmark::State& state) { sceneChanges(state, 1.0, ""); }
void BM_SceneChangesScaleAndRotation(benchmark::State& state) { sceneChanges(state, 2.5, "rx90,rz45.5"); }

void BM_WriteLWO2(benchmark::State& state) {
    Setting setting;
    const MeklValue scene = gridScene(static_cast<std::int32_t>(state.range(0)));
    const std::string file = (std::filesystem::temp_directory_path() / "convert_bench.lwo").string();
    for (auto _ : state)
        MeklToLWO2::translate(MeklToLWO2::WriterContext{setting.cells.errorTarget, setting.access}, scene, file);
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

// 250 x 250 and 500 x 500 quads (62,500 and 250,000).
BENCHMARK(BM_SceneChangesDefault)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneChangesScaleAndRotation)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLWO2)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mekalo

BENCHMARK_MAIN();
