// The LWO2 importer on the largest LWO2 fixture and on an object of a
// million triangles made here: a grid of 501,501 points with one UV map,
// 1,000,000 triangles on two surfaces (about 31 MB). Each iteration reads
// the file from memory into the finished scene and releases it untimed.
//
// BM_LWO2FirstImport runs first and once: the first import of a process,
// whose allocations all take fresh pages from the system. The others repeat
// and measure the steady state, where the heap of the released scene serves
// the next one.
//
// Counters: bytes_per_second of LWO2 input; "scene_MB" the memory that the
// finished scene holds (the block pool's blocks by their class sizes, plus
// malloc's accounting with its chunk overhead);
// "maxrss_MB" the process's peak resident size so far (run one benchmark per
// process, with --benchmark_filter, for the peak of that case alone).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "errors/progress_route.h"
#include "errors/report.h"
#include "importers/import_context.h"
#include "importers/lwo2_import.h"
#include "values/block_pool.h"
#include "values/field_access.h"

namespace mekalo {
namespace {

std::size_t heapInUse() { return mallinfo2().uordblks + detail::processBlockPool().stats().bytesInUse; }

double maxRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Big-endian IFF bytes.
struct Out {
    std::string s;
    void u8(unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) { u8(v >> 8), u8(v); }
    void u32(std::uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void vx(std::uint32_t i) { i < 0xFF00 ? u16(i) : u32(0xFF000000u | i); }
    void text(const char* t) { s += t; }
    void name(const char* t) {
        s += t;
        s.push_back('\0');
        if (s.size() % 2) s.push_back('\0');
    }
    void chunk(const char* id, const Out& data) {
        text(id);
        u32(static_cast<std::uint32_t>(data.s.size()));
        s += data.s;
        if (data.s.size() % 2) u8(0);
    }
};

// Columns x rows of points; two triangles per grid cell.
std::string millionTriangles() {
    constexpr std::uint32_t columns = 1001, rows = 501;
    Out tags, layr, pnts, vmap, pols, ptag;
    tags.name("Red");
    tags.name("Blue");
    layr.u16(0), layr.u16(0), layr.f32(0), layr.f32(0), layr.f32(0), layr.name("grid");
    vmap.text("TXUV"), vmap.u16(2), vmap.name("uv");
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c) {
            pnts.f32(static_cast<float>(c)), pnts.f32(static_cast<float>(r)), pnts.f32(0);
            vmap.vx(r * columns + c), vmap.f32(static_cast<float>(c) / (columns - 1)),
                vmap.f32(static_cast<float>(r) / (rows - 1));
        }
    pols.text("FACE");
    ptag.text("SURF");
    std::uint32_t polygon = 0;
    for (std::uint32_t r = 0; r + 1 < rows; ++r)
        for (std::uint32_t c = 0; c + 1 < columns; ++c) {
            const std::uint32_t a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            pols.u16(3), pols.vx(a), pols.vx(b), pols.vx(e);
            pols.u16(3), pols.vx(a), pols.vx(e), pols.vx(d);
            ptag.vx(polygon++), ptag.u16(0);
            ptag.vx(polygon++), ptag.u16(1);
        }
    Out surfRed, surfBlue, colr;
    colr.f32(1), colr.f32(0), colr.f32(0), colr.u16(0);
    surfRed.name("Red"), surfRed.name(""), surfRed.text("COLR"), surfRed.u16(14), surfRed.s += colr.s;
    surfBlue.name("Blue"), surfBlue.name(""), surfBlue.text("COLR"), surfBlue.u16(14), surfBlue.s += colr.s;

    Out body;
    body.text("LWO2");
    body.chunk("TAGS", tags), body.chunk("LAYR", layr), body.chunk("PNTS", pnts), body.chunk("VMAP", vmap);
    body.chunk("POLS", pols), body.chunk("PTAG", ptag), body.chunk("SURF", surfRed), body.chunk("SURF", surfBlue);
    Out file;
    file.chunk("FORM", body);
    return file.s;
}

std::string largestFixture() {
    std::filesystem::path largest;
    std::uintmax_t size = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MEKALO_FIXTURES_DIR) / "lwo2", ec))
        if (e.is_regular_file() && e.file_size() > size) size = e.file_size(), largest = e.path();
    if (largest.empty()) return {};
    std::ifstream in(largest, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void runImport(benchmark::State& state, const std::string& file) {
    if (file.empty()) {
        state.SkipWithError("no LWO2 input");
        return;
    }
    StringOutput discard;
    ReportCells cells(discard);
    cells.errorTarget.set(target::RaiseError{});
    FieldAccess access(cells);
    ProgressRoute progress;
    ImportContext ctx{cells, access, progress, discard};
    const InputPosition start = InputPosition::ofBytes(file);
    double sceneMB = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        MeklValue scene = LWO2Import::readLWO2("bench.lwo", start, ctx);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        sceneMB = static_cast<double>(heapInUse() - before) / (1024.0 * 1024.0);
        scene = MeklValue();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
    state.counters["input_MB"] = static_cast<double>(file.size()) / (1024.0 * 1024.0);
    state.counters["scene_MB"] = sceneMB;
    state.counters["maxrss_MB"] = maxRssMB();
}

const std::string& millionTrianglesFile() {
    static const std::string file = millionTriangles();
    return file;
}

void BM_LWO2FirstImport(benchmark::State& state) { runImport(state, millionTrianglesFile()); }
BENCHMARK(BM_LWO2FirstImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LWO2LargestFixture(benchmark::State& state) {
    static const std::string file = largestFixture();
    runImport(state, file);
}
BENCHMARK(BM_LWO2LargestFixture)->Unit(benchmark::kMillisecond);

void BM_LWO2MillionTriangles(benchmark::State& state) { runImport(state, millionTrianglesFile()); }
BENCHMARK(BM_LWO2MillionTriangles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mekalo

BENCHMARK_MAIN();
