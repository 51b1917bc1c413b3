// The brush writer on large scenes: a grid of a million quads, untextured and
// with a planar texture, written to a sink that only counts bytes, and a
// scene of large concave faces that all go through the convex splitting.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "converter/t3d_writer.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "importers/neutral_file_names.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

using namespace mekalo;

namespace {

// Text sink that keeps only a running byte count. It serves as the output, the warning stream and
// the report stream, so no text is stored or printed.
class CountingOutput final : public TextOutput {
public:
    void write(std::string_view text) override { bytes += text.size(); }
    void flush() override {}
    std::uint64_t bytes = 0;
};

// Field names are made once per scene builder and passed to every vertex and face, not rebuilt per
// record.
struct Names {
    FieldName x{"x"}, y{"y"}, z{"z"}, point{"point"}, vertex{"vertex"}, corners{"corners"}, surface{"surface"};
};

MeklValue vertexAt(const Names& n, double x, double y, double z) {
    MeklValue p = MeklValue::RECORD(
        {MeklField(n.x, MeklValue::REAL(x)), MeklField(n.y, MeklValue::REAL(y)), MeklField(n.z, MeklValue::REAL(z))});
    return MeklValue::RECORD({MeklField(n.point, p)});
}

// A face is a list of {vertex: index} corner records plus a surface index; the builders here pass
// -1 for an untextured face.
MeklValue faceOf(const Names& n, const std::vector<std::int32_t>& corners, std::int32_t surface) {
    MeklSeqBuilder list(corners.size());
    for (std::int32_t v : corners) list.add(MeklValue::RECORD({MeklField(n.vertex, MeklValue::INT(v))}));
    return MeklValue::RECORD(
        {MeklField(n.corners, MeklValue::LIST(list.finish())), MeklField(n.surface, MeklValue::INT(surface))});
}

MeklValue sceneOf(MeklSeq vertices, MeklSeq faces, ReportCells& cells, bool textured) {
    std::vector<MeklValue> surfaces, images;
    // A textured scene gets one surface with a planar colour texture on image 0, moved by four
    // transform steps, and one 256 x 256 image record; an untextured one has empty surface and
    // image lists.
    if (textured) {
        auto step = [](std::string_view name, double x, double y, double z) {
            return MeklValue::SUMVALUE(name, MeklValue::POINT({x, y, z}));
        };
        MeklValue texture = MeklValue::RECORD(
            {{"textureChannel", MeklValue::STRING("color")},
             {"projection", MeklValue::STRING("planar")},
             {"transforms",
              MeklValue::LIST({step("TranslateXYZ", 1, 2, 3), MeklValue::SUMVALUE("RotateY", MeklValue::REAL(0.3)),
                               step("ScaleXYZ", 4, 4, 4), step("TranslateXYZ", -0.5, -0.5, 0)})},
             {"image", MeklValue::INT(0)}});
        surfaces.push_back(MeklValue::RECORD({{"textures", MeklValue::LIST({texture})}}));
        // The file name goes through the neutral file name conversion, with both report targets
        // set to the line target.
        MeklValue name = neutralFileNameRecord(
            anyFileNameToMeklNeutral(cells.lineTarget, cells.lineTarget, "/tex/grid.bmp"));
        images.push_back(MeklValue::RECORD(
            {{"fileName", name},
             {"resolution", MeklValue::RECORD({{"w", MeklValue::REAL(256)}, {"h", MeklValue::REAL(256)}})}}));
    }
    MeklValue mesh = MeklValue::RECORD(
        {{"vertices", MeklValue::LIST(std::move(vertices))}, {"faces", MeklValue::LIST(std::move(faces))}});
    return MeklValue::RECORD({{"mesh", mesh},
                              {"surfaces", MeklValue::LIST(MeklSeq(surfaces))},
                              {"images", MeklValue::LIST(MeklSeq(images))}});
}

// side x side quads on a gently curved sheet.
MeklValue grid(std::int32_t side, ReportCells& cells, bool textured) {
    const Names n;
    // There is one more point than quads per row: side 1000 gives 1001 per row, 1,002,001 vertices
    // and 1,000,000 faces.
    const std::int32_t row = side + 1;
    MeklSeqBuilder vertices(static_cast<std::size_t>(row) * row);
    for (std::int32_t j = 0; j <= side; ++j)
        for (std::int32_t i = 0; i <= side; ++i)
            vertices.add(vertexAt(n, i * 1.25, j * 0.75, std::sin(i * 0.01) * std::cos(j * 0.01) * 10));
    MeklSeqBuilder faces(static_cast<std::size_t>(side) * side);
    for (std::int32_t j = 0; j < side; ++j)
        for (std::int32_t i = 0; i < side; ++i) {
            // Vertex (i, j) sits at j * row + i. For side 1000, the quad at i = 0, j = 0 has
            // corners 0, 1, 1002 and 1001.
            std::int32_t a = j * row + i;
            // Surface 0 refers to the single textured surface; -1 leaves the face without one.
            faces.add(faceOf(n, {a, a + 1, a + row + 1, a + row}, textured ? 0 : -1));
        }
    return sceneOf(vertices.finish(), faces.finish(), cells, textured);
}

// Star-shaped concave faces of 40 corners each.
MeklValue stars(std::int32_t count, ReportCells& cells) {
    const Names n;
    const int corners = 40;
    MeklSeqBuilder vertices(static_cast<std::size_t>(count) * corners);
    MeklSeqBuilder faces(static_cast<std::size_t>(count));
    for (std::int32_t f = 0; f < count; ++f) {
        std::vector<std::int32_t> face;
        for (int k = 0; k < corners; ++k) {
            double a = 2 * 3.141592653589793 * k / corners;
            // Even corners have radius 10 and odd ones 4 + f % 5, so the inner radius cycles
            // through 4 to 8 across the faces.
            double r = k % 2 == 0 ? 10.0 : 4.0 + (f % 5);
            // Each face owns its 40 vertices, f * 40 through f * 40 + 39, so no vertex is shared.
            face.push_back(f * corners + k);
            // Centres step 30 apart in x, more than two outer radii of 10, so no two stars
            // overlap; each lies in its own plane z = 0.5 * f.
            vertices.add(vertexAt(n, r * std::cos(a) + f * 30.0, r * std::sin(a), f * 0.5));
        }
        faces.add(faceOf(n, face, -1));
    }
    return sceneOf(vertices.finish(), faces.finish(), cells, false);
}

void run(benchmark::State& state, const MeklValue& scene, ReportCells& cells, std::int64_t faces) {
    FieldAccess access(cells);
    CountingOutput warnings;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        // A fresh sink each iteration makes the byte count that of one write, while warnings
        // accumulate across iterations.
        CountingOutput out;
        ExportUnrealT3D::writeT3D({cells, access, warnings, "Unix"}, scene, out);
        bytes = out.bytes;
    }
    state.SetItemsProcessed(state.iterations() * faces);
    // Bytes processed uses the size of the last write times the iteration count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_WriteQuadGrid(benchmark::State& state) {
    CountingOutput sink;
    ReportCells cells(sink);
    const auto side = static_cast<std::int32_t>(state.range(0));
    // The second argument selects the textured scene when it is nonzero.
    const MeklValue scene = grid(side, cells, state.range(1) != 0);
    run(state, scene, cells, static_cast<std::int64_t>(side) * side);
}
// Two cases: a 1000 x 1000 grid untextured and the same grid with the planar texture.
BENCHMARK(BM_WriteQuadGrid)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

void BM_WriteConcaveFaces(benchmark::State& state) {
    CountingOutput sink;
    ReportCells cells(sink);
    const MeklValue scene = stars(static_cast<std::int32_t>(state.range(0)), cells);
    run(state, scene, cells, state.range(0));
}
// 10,000 stars of 40 corners make 400,000 vertices, and every face is concave.
BENCHMARK(BM_WriteConcaveFaces)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
