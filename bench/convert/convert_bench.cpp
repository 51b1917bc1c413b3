// The converter's own share of a conversion, on a grid of quads shaped as the
// LWO2 reader gives it (vertices with a point and a one-entry "sts", corners
// with an empty "sts"): the scene changes at the default settings (a scale of
// 1, no rotation) and with a scale and a rotation, and the LWO2 writer. The
// reading is the importers' and is measured by convert_file as a whole.
// Each should grow linearly with the number of quads.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "converter/canonical_changes.h"
#include "converter/lwo2_writer.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "values/field_access.h"

namespace mekalo {
namespace {

MeklValue gridScene(std::int32_t side) {
    const std::int32_t p = side + 1;
    const FieldName point("point"), x("x"), y("y"), z("z"), sts("sts"), s("s"), t("t"), vertex("vertex"),
        corners("corners"), surface("surface");
    MeklSeqBuilder vertices(static_cast<std::size_t>(p) * p);
    for (std::int32_t j = 0; j < p; ++j) {
        for (std::int32_t i = 0; i < p; ++i) {
            MeklValue st = MeklValue::RECORD({{s, MeklValue::REAL(i / double(side))}, {t, MeklValue::REAL(j / double(side))}});
            vertices.add(MeklValue::RECORD(
                {{point, MeklValue::RECORD({{x, MeklValue::REAL(i * 0.01)},
                                            {y, MeklValue::REAL(j * 0.01)},
                                            {z, MeklValue::REAL((i * j % 7) * 0.1)}})},
                 {sts, MeklValue::ARRAY({st})}}));
        }
    }
    MeklSeqBuilder faces(static_cast<std::size_t>(side) * side);
    for (std::int32_t j = 0; j < side; ++j) {
        for (std::int32_t i = 0; i < side; ++i) {
            const std::int32_t a = j * p + i;
            MeklSeqBuilder c(4);
            for (std::int32_t v : {a, a + 1, a + p + 1, a + p})
                c.add(MeklValue::RECORD({{vertex, MeklValue::INT(v)}, {sts, MeklValue::ARRAY({})}}));
            faces.add(MeklValue::RECORD({{corners, MeklValue::LIST(c.finish())}, {surface, MeklValue::INT(0)}}));
        }
    }
    MeklValue mesh = MeklValue::RECORD({{"vertices", MeklValue::LIST(vertices.finish())},
                                        {"faces", MeklValue::LIST(faces.finish())}});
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
