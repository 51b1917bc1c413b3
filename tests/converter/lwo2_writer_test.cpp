/*
 * Checks the LWO2 writer byte by byte. Each test builds a scene with the shared helpers and writes
 * it through write() to a file in a temporary directory. The file is then compared with bytes
 * assembled by the Bytes builder, or the refusal comes back as text through failure(). Every
 * written file starts with the 60 bytes header() builds, so later tests index into the output by
 * fixed chunk sizes. Refusal tests also require that no file exists after a failed write. The
 * stream tests check that an old file is truncated and that a failing device leaves no stream
 * open.
 */
#include "converter/lwo2_writer.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "converter/converter_harness.h"
#include "errors/out_stream.h"
#include "support/packed_records.h"
#include "support/test_support.h"

namespace mekalo::test {
namespace {

// The chunks every file starts with.
Bytes& header(Bytes& b, std::uint32_t formLength) {
    // FORM header of 12 bytes, TAGS chunk of 8 + 8 and LAYR chunk of 8 + 24: 60 bytes in all.
    // formLength is the file size less the 8 bytes of FORM and its length. TAGS holds "default"
    // with its terminating zero. LAYR holds two zero 16-bit fields, a 12-byte zero pivot, and
    // "layer1" padded with two zeros to an even length.
    return b.text("FORM")
        .be32(formLength)
        .text("LWO2")
        .text("TAGS")
        .be32(8)
        .text("default")
        .u8(0)
        .text("LAYR")
        .be32(24)
        .be16(0)
        .be16(0)
        .zeros(12)
        .text("layer1")
        .zeros(2);
}

// The closing SURF chunk, 18 bytes: 8 of tag and length, "default" with its zero, then two zero
// bytes.
Bytes& surf(Bytes& b) { return b.text("SURF").be32(10).text("default").u8(0).zeros(2); }

// Each test gets a fresh harness and temporary directory. file is a plain member so a test can
// point it elsewhere before writing.
struct WriterTest : ::testing::Test {
    ConverterHarness h;
    TempDir dir;
    std::string file = (dir / "out.lwo").string();

    void write(const MeklValue& s) {
        // The writer reports through the harness's error target and reads scene fields through its
        // access.
        MeklToLWO2::translate(MeklToLWO2::WriterContext{h.cells.errorTarget, h.access}, s, file);
    }
    // The message of the Error the write raises; "" when it succeeds.
    std::string failure(const MeklValue& s) {
        return errorMessageOf([&] { write(s); });
    }
};

TEST_F(WriterTest, EmptySceneIs110Bytes) {
    write(scene(mesh({}, {})));
    Bytes expected;
    // 60 header + 8 for PNTS + 12 for POLS holding only FACE + 12 for PTAG holding only SURF + 18
    // for SURF = 110, so the FORM length is 102.
    header(expected, 102).text("PNTS").be32(0).text("POLS").be32(4).text("FACE").text("PTAG").be32(4).text("SURF");
    surf(expected);
    EXPECT_EQ(expected.str().size(), 110u);
    EXPECT_EQ(readFileBytes(file), expected.str());
}

TEST_F(WriterTest, OneTriangleIs166Bytes) {
    write(scene(mesh({vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0.5)}, {faceOf({0, 1, 2})})));
    Bytes expected;
    // Three points of 12 bytes make PNTS 36; 0x3F800000 and 0x3F000000 are the big-endian float
    // bits of 1.0 and 0.5. The face is a 16-bit count and three four-byte indices with high byte
    // 0xFF, 18 bytes after FACE. 60 + 44 + 26 + 18 + 18 = 166.
    header(expected, 158)
        .text("PNTS")
        .be32(36)
        .zeros(12)
        .be32(0x3F800000)
        .zeros(8)
        .zeros(4)
        .be32(0x3F800000)
        .be32(0x3F000000)
        .text("POLS")
        .be32(18)
        .text("FACE")
        .be16(3)
        .be32(0xFF000000)
        .be32(0xFF000001)
        .be32(0xFF000002)
        .text("PTAG")
        .be32(10)
        .text("SURF")
        .be32(0xFF000000)
        .be16(0);
    surf(expected);
    EXPECT_EQ(expected.str().size(), 166u);
    EXPECT_EQ(readFileBytes(file), expected.str());
}

// Every face becomes one polygon, whatever its corner count and surface; the
// scene's surfaces and texture coordinates are not written.
TEST_F(WriterTest, FacesStayAsTheyAreAndAllUseTagZero) {
    // Corners given in reverse must come out in that same reverse order.
    MeklValue quad = face({corner(3), corner(2), corner(1), corner(0)}, 0);
    // A one-corner face whose corner carries texture coordinates and whose surface is 1; neither
    // changes what is written.
    MeklValue textured = MeklValue::RECORD(
        {{"corners", MeklValue::LIST({MeklValue::RECORD(
                         {{"vertex", MeklValue::INT(1)}, {"sts", MeklValue::ARRAY({st(0.5, 0.5)})}})})},
         {"surface", MeklValue::INT(1)}});
    MeklValue surface = MeklValue::RECORD({{"name", MeklValue::STRING("red")}});
    write(
        scene(mesh({vertex(0, 0, 0), vertex(1, 0, 0), vertex(1, 1, 0), vertex(0, 1, 0)}, {quad, textured, faceOf({})}),
              {surface, surface}));
    std::string bytes = readFileBytes(file);
    Bytes pols;
    // FACE 4, the quad 2 + 4·4 = 18, the one-corner face 2 + 4 = 6, and the empty face's count
    // alone, 2.
    pols.text("POLS")
        .be32(4 + 18 + 6 + 2)
        .text("FACE")
        .be16(4)
        .be32(0xFF000003)
        .be32(0xFF000002)
        .be32(0xFF000001)
        .be32(0xFF000000)
        .be16(1)
        .be32(0xFF000001)
        .be16(0);
    Bytes ptag;
    ptag.text("PTAG").be32(4 + 18).text("SURF");
    // One six-byte entry per polygon, its index in four-byte form and tag 0, even for the face on
    // surface 1.
    for (std::uint32_t j = 0; j < 3; ++j) ptag.be32(0xFF000000 | j).be16(0);
    surf(ptag);
    // The 60-byte header, 8 bytes of PNTS tag and length, and 4 points of 12 bytes are skipped to
    // reach POLS.
    EXPECT_EQ(bytes.substr(60 + 8 + 48), pols.str() + ptag.str());
}

// Shared by the case tables below; vertex 1 holds the 1e300.
const std::string kTooLargeForAFloat =
    "Error: The coordinate 1e+300 of vertex 1 does not fit a 32-bit float,\nthe form in which an LWO2 file holds its "
    "points!\n";

TEST_F(WriterTest, SceneChecksFailBeforeTheFileIsMade) {
    const std::string noMesh =
        "Internal Error: Scene does not contain expected mesh and surface data in function MeklToLWO2.translate!\n";
    MeklValue m = mesh({}, {});
    struct Case {
        const char* name;
        MeklValue scene;
        std::string message;
    };
    // The first four cases fail the same scene-shape check. The rest pass it and fail a later
    // check, each before the output is opened.
    const std::vector<Case> cases = {
        {"no images", MeklValue::RECORD({{"mesh", m}, {"surfaces", MeklValue::LIST({})}}), noMesh},
        {"no surfaces", MeklValue::RECORD({{"mesh", m}, {"images", MeklValue::LIST({})}}), noMesh},
        {"no mesh", MeklValue::RECORD({{"surfaces", MeklValue::LIST({})}, {"images", MeklValue::LIST({})}}), noMesh},
        {"not a record", MeklValue::INT(3), noMesh},
        {"mesh without faces", scene(MeklValue::RECORD({{"vertices", MeklValue::LIST({vertex(1, 2, 3)})}})),
         "Internal Error: Scene does not contain expected face and vertex data in function "
         "MeklToLWO2.translate!\n{\n  vertices: [\n    {\n      point: {\n        x: 1.0\n        y: 2.0\n"
         "        z: 3.0\n      }\n    }\n  ]\n}\n"},
        {"vertex without point", scene(mesh({MeklValue::RECORD({{"x", MeklValue::REAL(1)}})}, {})),
         "Internal error: Expected record field \"point\" not found!\n"},
        {"corner past the vertices", scene(mesh({vertex(0, 0, 0), vertex(1, 0, 0)}, {faceOf({0, 1}), faceOf({1, 2})})),
         "Internal Error: Polygon 1 refers to the vertex 2 but the scene has 2 vertices in function "
         "MeklToLWO2.translate!\n"},
        {"negative corner", scene(mesh({vertex(0, 0, 0)}, {faceOf({-1})})),
         "Internal Error: Polygon 0 refers to the vertex ~1 but the scene has 1 vertices in function "
         "MeklToLWO2.translate!\n"},
        {"1024 corners", scene(mesh({vertex(0, 0, 0)}, {faceOf(std::vector<std::int32_t>(1024, 0))})),
         "Internal Error: Polygon 0 has 1024 corners but an LWO2 polygon can have at most 1023 in function "
         "MeklToLWO2.translate!\n"},
        {"coordinate past 32-bit floats", scene(mesh({vertex(1, 2, 3), vertex(0, 1e300, 0)}, {faceOf({0, 1})})),
         kTooLargeForAFloat},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(failure(k.scene), k.message);
        // A refused write must not leave even an empty file.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// A packed mesh, as the importers give it, is written from its columns: the
// same bytes, and the same refusals, as its records.
TEST_F(WriterTest, APackedMeshWritesWhatItsRecordsWrite) {
    struct Case {
        const char* name;
        MeklValue records;
    };
    const std::vector<Case> cases = {
        {"empty", mesh({}, {})},
        {"two faces", mesh({vertex(0, 0, 0), vertex(1, 0.1, -2), vertex(0, 1, 1e-40), vertex(3, 3, 3)},
                           {faceOf({0, 1, 2}), faceOf({3, 2, 1, 0}), faceOf({})})},
        {"corner past the vertices", mesh({vertex(0, 0, 0), vertex(1, 0, 0)}, {faceOf({0, 1}), faceOf({1, 2})})},
        {"negative corner", mesh({vertex(0, 0, 0)}, {faceOf({-1})})},
        {"1024 corners", mesh({vertex(0, 0, 0)}, {faceOf(std::vector<std::int32_t>(1024, 0))})},
        {"1023 corners", mesh({vertex(0, 0, 0)}, {faceOf(std::vector<std::int32_t>(1023, 0))})},
        {"coordinate past 32-bit floats", mesh({vertex(1, 2, 3), vertex(0, 0, -1e300)}, {})},
        {"infinite and NaN coordinates", mesh({vertex(INFINITY, -INFINITY, NAN)}, {})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A refused case leaves no file, so recordBytes is "" there and only the messages are
        // compared.
        const std::string fromRecords = failure(scene(k.records));
        const std::string recordBytes = std::filesystem::exists(file) ? readFileBytes(file) : "";
        // Removing the file between runs keeps the packed run's existence check from seeing the
        // record run's output.
        std::filesystem::remove(file);
        EXPECT_EQ(failure(scene(packedMesh(k.records))), fromRecords);
        EXPECT_EQ(std::filesystem::exists(file) ? readFileBytes(file) : "", recordBytes);
        std::filesystem::remove(file);
    }
}

// The largest coordinates a 32-bit float holds are written; those it cannot
// hold are refused, whatever their sign and axis. Coordinates that are
// already infinite or NaN have a float of their own and are written so.
TEST_F(WriterTest, CoordinatesAreWrittenOnlyWhereA32BitFloatHoldsThem) {
    const double largestFloat = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        Point3 p;
        std::string message;  // "" where the point is written
    };
    const std::vector<Case> cases = {
        {"the largest float", {largestFloat, -largestFloat, 0}, ""},
        // Half a step above the largest float rounds up, to the infinity.
        {"the largest double that rounds down to it", {0, std::nextafter(0x1.ffffffp127, 0.0), 0}, ""},
        {"the smallest double that rounds up", {0, 0, -0x1.ffffffp127}, "Error: The coordinate ~3.4028235678e+38 "},
        {"infinities and NaN", {INFINITY, -INFINITY, NAN}, ""},
        {"a NaN with its sign bit", {std::copysign(NAN, -1.0), 1e38, -1e-45}, ""},
        {"x past the floats", {1e39, 0, 0}, "Error: The coordinate 1e+39 of vertex 0 "},
        {"negative y", {0, -1e300, 0}, "Error: The coordinate ~1e+300 of vertex 0 "},
        {"z, after an infinite x",
         {INFINITY, 0, std::numeric_limits<double>::max()},
         "Error: The coordinate 1.79769313486e+308 of vertex 0 "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts without a file so that a refusal can be seen to leave none.
        std::filesystem::remove(file);
        const std::string message = failure(scene(mesh({vertex(k.p.x, k.p.y, k.p.z)}, {})));
        if (!k.message.empty()) {
            // Only the opening of the message is compared.
            EXPECT_EQ(message.substr(0, k.message.size()), k.message);
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        EXPECT_EQ(message, "");
        const std::string bytes = readFileBytes(file);
        // Point data starts after the 60-byte header and PNTS's 8 bytes of tag and length; the one
        // point fills 12.
        const std::string pnts = bytes.substr(60 + 8, 12);
        Bytes expected;
        // Expected bytes are whatever a float cast gives, so infinities, a signed NaN and rounded
        // values compare bit for bit.
        for (double v : {k.p.x, k.p.y, k.p.z}) expected.be32(std::bit_cast<std::uint32_t>(static_cast<float>(v)));
        EXPECT_EQ(pnts, expected.str());
    }
}

TEST_F(WriterTest, ThePolygonOf1023CornersIsTheLargest) {
    write(scene(mesh({vertex(0, 0, 0)}, {faceOf(std::vector<std::int32_t>(1023, 0))})));
    std::string bytes = readFileBytes(file);
    // 60 header, 20 for PNTS with one point, 8 for POLS tag and length, and 4 for FACE lead to the
    // 16-bit corner count.
    EXPECT_EQ(bytes.substr(60 + 20 + 8 + 4, 2), Bytes().be16(1023).str());
}

TEST_F(WriterTest, AnExistingFileIsReplaced) {
    // 500 bytes is more than the 110 the write leaves, so a size of 110 shows the old file was
    // truncated.
    writeFileBytes(file, std::string(500, 'x'));
    write(scene(mesh({}, {})));
    EXPECT_EQ(readFileBytes(file).size(), 110u);
}

TEST_F(WriterTest, AWriteFailureIsChainedUnderTheChunkAndClosesTheStream) {
    // Writes to /dev/full fail with no space left; without that device the test cannot run.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    file = "/dev/full";
    // More points (12 bytes each) than the stream's buffer holds, so the
    // first write out comes while the points are written.
    std::vector<MeklValue> vertices(OutStream::kBufferSize / 8, vertex(1, 2, 3));
    std::string message = failure(scene(mesh(vertices, {})));
    // The device error is chained under the name of the chunk being written.
    EXPECT_EQ(message, "Exception in outPoints\n\nThe exception which caused this:\nNo space left on device\n");
    // No output stream may remain open after the failure.
    EXPECT_EQ(openOutStreamCount(), 0u);
}

TEST_F(WriterTest, AnOutputThatCannotBeOpenedRaisesIo) {
    // Parent directories that do not exist make the open fail.
    file = (dir / "no" / "such" / "dir.lwo").string();
    EXPECT_THROW(write(scene(mesh({}, {}))), Io);
}

}  // namespace
}  // namespace mekalo::test
