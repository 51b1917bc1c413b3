// make_quad_grid QUADS OUTPUT
//
// Writes an LWO2 object for measuring the whole conversion on a large input:
// a square grid of QUADS quads (QUADS a square number, such as 250000 or
// 1000000) on one surface, with one UV map that gives every point its place
// on the grid. The points lie in the plane z = 0 with a slight wave, one unit
// apart. 1,000,000 quads make a file of about 47 MB. A measuring helper, not
// part of the program; its output is never kept in the repository.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Big-endian bytes of one chunk body.
struct Bytes {
    std::string s;
    void u8(unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) { u8(v >> 8), u8(v); }
    void u32(std::uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    // A point index as LWO2 writes it: two bytes below 0xFF00, else four
    // with 0xFF in front.
    void index(std::uint32_t i) { i < 0xFF00 ? u16(i) : u32(0xFF000000u | i); }
    void id(const char* t) { s.append(t, 4); }
    void name(const char* t) {
        s += t;
        s.push_back('\0');
        if (s.size() % 2) s.push_back('\0');
    }
};

bool writeChunk(std::FILE* f, const char* id, const Bytes& body) {
    Bytes head;
    head.id(id);
    head.u32(static_cast<std::uint32_t>(body.s.size()));
    return std::fwrite(head.s.data(), 1, head.s.size(), f) == head.s.size() &&
           std::fwrite(body.s.data(), 1, body.s.size(), f) == body.s.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_quad_grid QUADS OUTPUT   (QUADS a square number, e.g. 1000000)\n", stderr);
        return 2;
    }
    const long quads = std::strtol(argv[1], nullptr, 10);
    const auto side = static_cast<std::uint32_t>(std::lround(std::sqrt(static_cast<double>(quads))));
    if (quads <= 0 || static_cast<long>(side) * static_cast<long>(side) != quads || side > 4000) {
        std::fputs("make_quad_grid: QUADS must be a square number of at most 16,000,000\n", stderr);
        return 2;
    }
    const std::uint32_t p = side + 1;  // points per row and per column

    Bytes tags, layr, pnts, vmap, pols, ptag, surf;
    tags.name("Default");
    layr.u16(0), layr.u16(0), layr.f32(0), layr.f32(0), layr.f32(0), layr.name("grid");
    vmap.id("TXUV"), vmap.u16(2), vmap.name("uv");
    pnts.s.reserve(std::size_t{12} * p * p);
    vmap.s.reserve(std::size_t{12} * p * p);
    for (std::uint32_t r = 0; r < p; ++r)
        for (std::uint32_t c = 0; c < p; ++c) {
            pnts.f32(static_cast<float>(c)), pnts.f32(static_cast<float>(r));
            pnts.f32(static_cast<float>(0.25 * std::sin(0.1 * c) * std::cos(0.1 * r)));
            vmap.index(r * p + c), vmap.f32(static_cast<float>(c) / side), vmap.f32(static_cast<float>(r) / side);
        }
    pols.id("FACE");
    ptag.id("SURF");
    pols.s.reserve(std::size_t{18} * side * side);
    ptag.s.reserve(std::size_t{6} * side * side);
    std::uint32_t polygon = 0;
    for (std::uint32_t r = 0; r < side; ++r)
        for (std::uint32_t c = 0; c < side; ++c, ++polygon) {
            const std::uint32_t a = r * p + c;
            pols.u16(4);
            for (std::uint32_t v : {a, a + 1, a + p + 1, a + p}) pols.index(v);
            ptag.index(polygon), ptag.u16(0);
        }
    surf.name("Default"), surf.name("");

    std::uint32_t formLength = 4;
    for (const Bytes* b : {&tags, &layr, &pnts, &vmap, &pols, &ptag, &surf})
        formLength += 8 + static_cast<std::uint32_t>(b->s.size());
    Bytes form;
    form.id("FORM"), form.u32(formLength), form.id("LWO2");

    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 1;
    }
    bool ok = std::fwrite(form.s.data(), 1, form.s.size(), f) == form.s.size() && writeChunk(f, "TAGS", tags) &&
              writeChunk(f, "LAYR", layr) && writeChunk(f, "PNTS", pnts) && writeChunk(f, "VMAP", vmap) &&
              writeChunk(f, "POLS", pols) && writeChunk(f, "PTAG", ptag) && writeChunk(f, "SURF", surf);
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%s: %u quads, %u points, %u bytes\n", argv[2], polygon, p * p, formLength + 8);
    return 0;
}
