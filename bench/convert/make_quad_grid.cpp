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
#include <string_view>
#include <utility>

#include "importers/byte_builder.h"

namespace {

using mekalo::test::Bytes;

Bytes& f32(Bytes& b, float v) { return b.be32(std::bit_cast<std::uint32_t>(v)); }

// A point index as LWO2 writes it: two bytes below 0xFF00, else four with
// 0xFF in front.
Bytes& vx(Bytes& b, std::uint32_t i) { return i < 0xFF00 ? b.be16(i) : b.be32(0xFF000000u | i); }

// A NUL-terminated name padded to an even length.
Bytes& name(Bytes& b, std::string_view s) {
    b.text(s).u8(0);
    if ((s.size() + 1) % 2) b.u8(0);
    return b;
}

bool write(std::FILE* f, const Bytes& b) { return std::fwrite(b.str().data(), 1, b.size(), f) == b.size(); }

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
    name(tags, "Default");
    name(f32(f32(f32(layr.be16(0).be16(0), 0), 0), 0), "grid");
    name(vmap.text("TXUV").be16(2), "uv");
    for (std::uint32_t r = 0; r < p; ++r)
        for (std::uint32_t c = 0; c < p; ++c) {
            f32(f32(pnts, static_cast<float>(c)), static_cast<float>(r));
            f32(pnts, static_cast<float>(0.25 * std::sin(0.1 * c) * std::cos(0.1 * r)));
            f32(f32(vx(vmap, r * p + c), static_cast<float>(c) / side), static_cast<float>(r) / side);
        }
    pols.text("FACE");
    ptag.text("SURF");
    std::uint32_t polygon = 0;
    for (std::uint32_t r = 0; r < side; ++r)
        for (std::uint32_t c = 0; c < side; ++c, ++polygon) {
            const std::uint32_t a = r * p + c;
            pols.be16(4);
            for (std::uint32_t v : {a, a + 1, a + p + 1, a + p}) vx(pols, v);
            vx(ptag, polygon).be16(0);
        }
    name(name(surf, "Default"), "");

    const std::pair<const char*, const Bytes*> chunks[] = {{"TAGS", &tags}, {"LAYR", &layr}, {"PNTS", &pnts},
                                                           {"VMAP", &vmap}, {"POLS", &pols}, {"PTAG", &ptag},
                                                           {"SURF", &surf}};
    std::uint32_t formLength = 4;
    for (const auto& [id, body] : chunks) formLength += 8 + static_cast<std::uint32_t>(body->size());

    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 1;
    }
    bool ok = write(f, Bytes().text("FORM").be32(formLength).text("LWO2"));
    for (const auto& [id, body] : chunks) ok = ok && write(f, Bytes().chunk(id, *body));
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%s: %u quads, %u points, %u bytes\n", argv[2], polygon, p * p, formLength + 8);
    return 0;
}
