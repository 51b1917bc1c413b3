// Files that claim far more than they hold: huge point counts, long polygons,
// wide vertex maps, chunk lengths past the end. Each is refused with the
// program's own error, or read, and either way within memory proportional to
// the bytes the file really has: no allocation is made from a count that the
// file has not backed with bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "allocation_meter.h"
#include "byte_builder.h"
#include "importers/lwo2_import.h"
#include "importers/lwob_import.h"
#include "importers/t3d_import.h"
#include "lwo2_file_builder.h"
#include "scene_text_support.h"

using namespace mekalo;
using mekalo::test::AllocationPeak;
using mekalo::test::Bytes;
using mekalo::test::measureAllocations;

namespace {

struct Outcome {
    std::string error;  // the message of the Error raised, or "" when the file was read
    AllocationPeak peak;
};

enum class Reader { LWOB, LWO2, T3D };

Outcome read(Reader reader, const std::string& file) {
    test::ImportHarness h;
    const InputPosition start = InputPosition::ofBytes(file);
    Outcome o;
    o.peak = measureAllocations([&] {
        try {
            if (reader == Reader::LWOB) LWOBImport::readLWOB("big.lwo", start, h.ctx);
            if (reader == Reader::LWO2) LWO2Import::readLWO2("big.lwo", start, h.ctx);
            if (reader == Reader::T3D) T3DImport::readT3D("big.t3d", file, h.ctx);
        } catch (const Error& e) {
            o.error = e.message;
        }
    });
    return o;
}

Bytes f32(float v) {
    Bytes b;
    return test::lwo2::f32(b, v);
}
Bytes points(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.bytes(f32(static_cast<float>(i))).bytes(f32(0)).bytes(f32(1));
    return b;
}

// A chunk whose header claims `length` bytes whatever follows it.
Bytes claimedChunk(std::string_view id, std::uint32_t length, const Bytes& data) {
    return Bytes().text(id).be32(length).bytes(data);
}

// A FORM whose length is the file's own, ending in a chunk that claims more.
Bytes formClaiming(std::string_view type, const Bytes& chunks) {
    return Bytes().text("FORM").be32(static_cast<std::uint32_t>(chunks.size() + 4)).text(type).bytes(chunks);
}

const std::string kReadFailure = "Error: Could not read input file big.lwo\n\nThe error which caused this:\n";

// Both importers report the syntax error's line alone under the failure to read.
std::string syntax(const std::string& message) { return kReadFailure + test::syntaxErrorText(message); }
// A short read inside a reader's context frame.
std::string framed(const std::string& context, const std::string& message) {
    return kReadFailure + context + "\nThe exception which caused this:\n" + test::syntaxErrorText(message);
}

}  // namespace

// Counts and lengths that the bytes do not back fail at the first value that
// is missing, having reserved no more than the file holds.
TEST(MemoryBounds, ClaimsBeyondTheFileAreRefusedWithoutAllocatingThem) {
    const Bytes lwobBase = Bytes().chunk("SRFS", Bytes().text("A").u8(0));
    Bytes longPolygons;  // polygons of 65,535 corners, one after the other, their corners missing
    for (int i = 0; i < 8; ++i) longPolygons.be16(65535).be16(0).be16(1);
    Bytes wideMap;  // a TXUV map of 65,535 values per entry
    wideMap.text("TXUV").be16(65535).text("uv").u8(0).u8(0).be16(0).bytes(f32(0.5f));
    struct Case {
        const char* what;
        Reader reader;
        Bytes file;
        std::string error;
    };
    const Case cases[] = {
        {"LWOB points: a length of 2^31 - 16", Reader::LWOB,
         formClaiming("LWOB", claimedChunk("PNTS", 0x7FFFFFF0u, points(100))),
         framed("Error in getIEEEPoint", "Could not read 3D point!")},
        {"LWOB polygons of 65,535 corners without their corners", Reader::LWOB,
         formClaiming(
             "LWOB",
             Bytes().chunk("PNTS", points(3)).bytes(lwobBase).bytes(claimedChunk("POLS", 0x7FFFFFF0u, longPolygons))),
         syntax("Could not read 2 bytes as unsigned integer!")},
        {"LWOB surface names past the end", Reader::LWOB,
         formClaiming("LWOB", claimedChunk("SRFS", 0x7FFFFFF0u, Bytes().text("A").u8(0))),
         syntax("Could not read chunk data in chunk SRFS")},
        {"LWOB unknown chunk past the end", Reader::LWOB,
         formClaiming("LWOB", claimedChunk("ABCD", 0x7FFFFFF0u, Bytes().zeros(100))),
         syntax("Could not read chunk data in chunk ABCD")},
        {"LWOB form of 2^31 - 1 bytes", Reader::LWOB,
         Bytes().text("FORM").be32(0x7FFFFFFFu).text("LWOB").bytes(Bytes().chunk("PNTS", points(3))),
         syntax("Could not read IFF chunk ID!")},
        {"LWO2 points: a length of 2^31 - 16", Reader::LWO2,
         formClaiming("LWO2", claimedChunk("PNTS", 0x7FFFFFF0u, points(100))),
         framed("Error in getXYZ", "Could not read 3D point!")},
        {"LWO2 polygons of 1023 corners without their corners", Reader::LWO2,
         formClaiming("LWO2", claimedChunk("POLS", 0x7FFFFFF0u, Bytes().text("FACE").be16(1023).be16(0).be16(1))),
         syntax("Could not repeat parser the last 1021 times!")},
        {"LWO2 vertex map of 65,535 dimensions", Reader::LWO2,
         formClaiming("LWO2", claimedChunk("VMAP", 0x7FFFFFF0u, wideMap)),
         framed("Error in getIEEEReal", "Could not read real number!")},
        {"LWO2 tags past the end", Reader::LWO2,
         formClaiming("LWO2", claimedChunk("TAGS", 0x7FFFFFF0u, Bytes().text("A").u8(0))),
         syntax("Could not read chunk data in chunk TAGS")},
        {"LWO2 polygon tags past the end", Reader::LWO2,
         formClaiming("LWO2", Bytes()
                                  .chunk("TAGS", Bytes().text("A").u8(0))
                                  .bytes(claimedChunk("PTAG", 0x7FFFFFF0u, Bytes().text("SURF").be16(0).be16(0)))),
         syntax("Could not read 4 bytes as raw word32!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = read(c.reader, c.file.str());
        EXPECT_EQ(o.error, c.error);
        // What a read needs besides its file: a few kilobytes of its own.
        EXPECT_LE(o.peak.heldBytes, 8 * c.file.size() + 65536) << "file of " << c.file.size() << " bytes";
        EXPECT_LE(o.peak.largestBlock, 4 * c.file.size() + 4096);
    }
}

namespace {

Bytes lwobPolygons(int polygons, int corners) {
    Bytes pols;
    for (int p = 0; p < polygons; ++p) {
        pols.be16(static_cast<std::uint32_t>(corners));
        for (int k = 0; k < corners; ++k) pols.be16(static_cast<std::uint32_t>(k % 3));
        pols.be16(1);
    }
    return formClaiming("LWOB",
                        Bytes().chunk("PNTS", points(3)).chunk("SRFS", Bytes().text("A").u8(0)).chunk("POLS", pols));
}

Bytes lwo2Polygons(int polygons, int corners) {
    Bytes pols;
    pols.text("FACE");
    for (int p = 0; p < polygons; ++p) {
        pols.be16(static_cast<std::uint32_t>(corners));
        for (int k = 0; k < corners; ++k) pols.be16(static_cast<std::uint32_t>(k % 3));
    }
    return formClaiming("LWO2", Bytes().chunk("PNTS", points(3)).chunk("POLS", pols));
}

std::string t3dPolygon(int vertices) {
    std::string t = "Begin PolyList\nBegin Polygon\nOrigin 0,0,0\nNormal 0,0,1\nTextureU 1,0,0\nTextureV 0,1,0\n";
    for (int k = 0; k < vertices; ++k) t += "Vertex " + std::to_string(k) + ",1,2\n";
    return t + "End Polygon\nEnd PolyList\n";
}

// A TXUV map for each of `sets` sets naming point 0, then one more naming
// every point: without a bound, every point would get an array of all sets.
Bytes lwo2SparseMaps(int sets, int pointCount) {
    Bytes chunks = Bytes().chunk("PNTS", points(pointCount));
    for (int s = 0; s < sets; ++s) {
        Bytes d = Bytes().text("TXUV").be16(2).text("m" + std::to_string(s)).u8(0);
        if (d.size() % 2) d.u8(0);
        chunks.chunk("VMAP", d.be16(0).bytes(f32(0.5f)).bytes(f32(0.5f)));
    }
    Bytes last = Bytes().text("TXUV").be16(2).text("last").u8(0).u8(0);
    for (int p = 0; p < pointCount; ++p) last.be16(static_cast<std::uint32_t>(p)).bytes(f32(0.25f)).bytes(f32(0.75f));
    return formClaiming("LWO2", chunks.chunk("VMAP", last));
}

// Faces of 1023 corners that all name point 0, and a discontinuous map entry
// for each face: every corner gets an array of all sets.
Bytes lwo2CornerMaps(int sets, int faces) {
    Bytes chunks = Bytes().chunk("PNTS", points(1));
    for (int s = 0; s < sets; ++s) {
        Bytes d = Bytes().text("TXUV").be16(2).text("m" + std::to_string(s)).u8(0);
        if (d.size() % 2) d.u8(0);
        chunks.chunk("VMAP", d.be16(0).bytes(f32(0.5f)).bytes(f32(0.5f)));
    }
    Bytes pols = Bytes().text("FACE");
    for (int f = 0; f < faces; ++f) pols.be16(1023).zeros(2 * 1023);
    chunks.chunk("POLS", pols);
    Bytes vmad = Bytes().text("TXUV").be16(2).text("m0").u8(0).u8(0);
    for (int f = 0; f < faces; ++f) vmad.be16(0).be16(static_cast<std::uint32_t>(f)).bytes(f32(0.1f)).bytes(f32(0.2f));
    return formClaiming("LWO2", chunks.chunk("VMAD", vmad));
}

// One SURF record of `textures` textures, named `names` times in SRFS: each
// name is a surface of its own with all the textures.
Bytes lwobSharedTextures(int names, int textures) {
    Bytes srfs;
    for (int n = 0; n < names; ++n) srfs.text("A").u8(0);
    Bytes surf = Bytes().text("A").u8(0);
    for (int t = 0; t < textures; ++t) surf.subChunk("CTEX", Bytes());
    Bytes pols = Bytes().be16(3).be16(0).be16(1).be16(2).be16(1);
    return formClaiming("LWOB",
                        Bytes().chunk("PNTS", points(3)).chunk("SRFS", srfs).chunk("SURF", surf).chunk("POLS", pols));
}

}  // namespace

// Files that hold what they claim are read, in memory that grows with their
// size; the texture coordinates that few bytes could multiply are bounded.
TEST(MemoryBounds, LongPolygonsAndManyMapsStayProportionalToTheFile) {
    const std::string tooManyCoordinates =
        "Error: Could not read the input file big.lwo\n\nThe error which caused this:\n"
        "Error: The texture coordinates of this object need far more memory than its file size allows!\n";
    // A corner or a point costs a few dozen bytes of scene for a few bytes of
    // file; a texture, a record of a dozen fields and seven steps, costs a
    // kilobyte or two for its six.
    constexpr std::size_t kGeometry = 64;
    constexpr std::size_t kTextures = 1024;
    struct Case {
        const char* what;
        Reader reader;
        std::string file;
        std::string error;
        std::size_t bytesPerByte;
    };
    const Case cases[] = {
        {"LWOB polygons of 65,535 corners", Reader::LWOB, lwobPolygons(4, 65535).str(), "", kGeometry},
        {"LWO2 polygons of 1023 corners", Reader::LWO2, lwo2Polygons(64, 1023).str(), "", kGeometry},
        {"T3D polygon of 100,000 vertices", Reader::T3D, t3dPolygon(100000), "", kGeometry},
        {"LWO2 sparse maps over many points", Reader::LWO2, lwo2SparseMaps(2000, 5000).str(), tooManyCoordinates,
         kGeometry},
        {"LWO2 corner maps over long faces", Reader::LWO2, lwo2CornerMaps(2000, 40).str(), tooManyCoordinates,
         kGeometry},
        {"LWO2 a few maps over every point", Reader::LWO2, lwo2SparseMaps(3, 5000).str(), "", kGeometry},
        {"LWOB a surface of many textures named many times", Reader::LWOB, lwobSharedTextures(3000, 3000).str(),
         "Error: Could not read the input file big.lwo\n\nThe error which caused this:\n"
         "Error: The surfaces of this object name far more textures than its file size allows!\n",
         kGeometry},
        {"LWOB a surface of many textures named a few times", Reader::LWOB, lwobSharedTextures(3, 3000).str(), "",
         kTextures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = read(c.reader, c.file);
        EXPECT_EQ(o.error, c.error);
        // The polygon and point arrays alone hold more than the file: the
        // meter sees the read (where it sees the values' pool too).
        if (test::allocationMeterSeesEverything()) {
            EXPECT_GE(o.peak.heldBytes, c.file.size());
        }
        EXPECT_LE(o.peak.heldBytes, c.bytesPerByte * c.file.size()) << "file of " << c.file.size() << " bytes";
        EXPECT_LE(o.peak.largestBlock, 16 * c.file.size());
    }
}
