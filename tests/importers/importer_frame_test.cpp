/*
 * Tests how ImporterFrame picks a reader for a file by its bytes. The two IFF probes look only at
 * the FORM header's type. The T3D probe looks at the opening lines. chooseImporter reads the file,
 * closes it, runs the probes and hands the bytes to the reader that accepts. That reader's
 * progress line, captured by the harness, shows which one ran. Tests built from bytes written to a
 * temporary directory come first, then real fixture files with their counts and failures, and a
 * check that every fixture file is named by some test.
 */
#include "importers/importer_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "lwo2_file_builder.h"
#include "scene_text_support.h"
#include "support/test_support.h"

using namespace mekalo;
using namespace mekalo::test;

namespace {

// The 12-byte IFF header: "FORM", a big-endian length, then the four-character type; the length
// defaults to 4, covering the type only, and the cases below expect the probes to ignore it.
std::string iffHeader(const char* type, std::uint32_t length = 4) {
    return Bytes().text("FORM").be32(length).text(type).str();
}

TEST(ImporterProbes, IffProbesLookAtTheFormTypeOnly) {
    struct Case {
        const char* what;
        std::string bytes;
        bool lwob, lwo2;
    };
    // "11 bytes" is one short of the full header and "lwob" differs only in case, so both probes
    // need all 12 bytes and an exact, case-sensitive type.
    const Case cases[] = {
        {"LWOB header, nothing after", iffHeader("LWOB"), true, false},
        {"LWOB header, wrong length", iffHeader("LWOB", 0xFFFFFFFF), true, false},
        {"LWO2 header", iffHeader("LWO2", 1000), false, true},
        {"LWO3 header", iffHeader("LWO3"), false, false},
        {"not FORM", Bytes().text("FORX").be32(4).text("LWOB").str(), false, false},
        {"11 bytes", iffHeader("LWOB").substr(0, 11), false, false},
        {"cut inside the length", iffHeader("LWOB").substr(0, 6), false, false},
        {"empty", "", false, false},
        {"lower case type", iffHeader("lwob"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both probes read from the same p, so the expectations hold only if probeLWOB leaves p
        // usable for probeLWO2.
        InputPosition p = InputPosition::ofBytes(c.bytes);
        EXPECT_EQ(ImporterFrame::probeLWOB(p), c.lwob);
        EXPECT_EQ(ImporterFrame::probeLWO2(p), c.lwo2);
        // probeT3D takes the raw string and must refuse every IFF-shaped input here.
        EXPECT_FALSE(ImporterFrame::probeT3D(c.bytes));
    }
}

// The smallest text the T3D probe accepts: "Begin PolyList", then "Begin Polygon", then one
// triangle with origin, normal and texture axes.
std::string brush() {
    return "Begin PolyList\n Begin Polygon\n  Origin 0,0,0\n  Normal 0,0,1\n  TextureU 1,0,0\n  TextureV 0,1,0\n"
           "  Vertex 0,0,0\n  Vertex 1,0,0\n  Vertex 0,1,0\n End Polygon\nEnd PolyList\n";
}

// The FORM length counts the four type bytes plus the chunks, hence size + 4.
std::string lwob() {
    Bytes chunks;
    chunks.chunk("PNTS", point(0, 0, 0))
        .chunk("SRFS", Bytes().text("S").u8(0))
        .chunk("POLS", Bytes().be16(1).be16(0).be16(1));
    return Bytes().text("FORM").be32(static_cast<std::uint32_t>(chunks.size() + 4)).text("LWOB").bytes(chunks).str();
}

// The name of a file plays no part: each file is called ".lwo".
TEST(ChooseImporter, ChoosesByContent) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        std::string progress;  // the reader that ran, by its line
    };
    // One path for every case, so only the content can steer the choice; the path also appears in
    // the progress line.
    const std::string file = (dir / "object.lwo").string();
    // The LWOB line ends in "\n" while the LWO2 and T3D lines end in " \n", so the exact text
    // tells which reader ran.
    const Case cases[] = {
        {"LWOB", lwob(), "Reading IFF LWOB (LightWave3D Object before [6]) file " + file + "\n"},
        {"LWO2",
         lwo2::form({lwo2::layr(0, {0, 0, 0}, ""), lwo2::pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                     lwo2::pols("FACE", {{0, 1, 2}})}),
         "Reading IFF LWO2 (LightWave3D Object after [6]) file " + file + " \n"},
        {"T3D", brush(), "Reading Unreal T3D Brush file " + file + " \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(file, c.bytes);
        // A fresh harness per case keeps only this case's progress line.
        ImportHarness h;
        MeklValue scene = ImporterFrame::chooseImporter(file, h.ctx);
        EXPECT_TRUE(scene.isRecord());
        EXPECT_EQ(h.progressText.text(), c.progress);
    }
}

// A bare LWO2 header: the LWOB probe refuses it, the LWO2 reader takes it
// and fails on its own terms (no layer to make a mesh of).
TEST(ChooseImporter, AnLwo2FileGoesToTheLwo2Reader) {
    TempDir dir;
    const std::string file = (dir / "x.lwo").string();
    writeFileBytes(file, iffHeader("LWO2"));
    ImportHarness h;
    EXPECT_EQ(errorOf([&] { ImporterFrame::chooseImporter(file, h.ctx); }),
              "Error: Could not read the input file " + file +
                  "\n\nThe error which caused this:\nInternal error: No meshes in mergeMeshList!\n");
    // The progress line is written before the LWO2 reader fails, so it is still expected.
    EXPECT_EQ(h.progressText.text(), "Reading IFF LWO2 (LightWave3D Object after [6]) file " + file + " \n");
}

TEST(ChooseImporter, NoProbeAcceptingIsNoImporterFound) {
    TempDir dir;
    // The T3D cases fail because "Begin Polygon" must follow "Begin PolyList" and the keywords are
    // matched with their case.
    const std::string cases[] = {"", "junk", iffHeader("LWO3"), "Begin PolyList\nEnd PolyList\n",
                                 "begin polylist\nbegin polygon\n"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        const std::string file = (dir / "junk.t3d").string();
        writeFileBytes(file, bytes);
        ImportHarness h;
        try {
            ImporterFrame::chooseImporter(file, h.ctx);
            ADD_FAILURE() << "no exception";
        } catch (const NoImporterFound& e) {
            // Pins the exact text exnToText gives for NoImporterFound.
            EXPECT_EQ(exnToText(e),
                      "Software bug: Unanticipated exception of type: NoImporterFound raised with the following "
                      "message: NoImporterFound");
        }
        // No reader ran, so nothing was written to the progress text.
        EXPECT_EQ(h.progressText.text(), "");
    }
}

TEST(ChooseImporter, AFileThatCannotBeOpenedIsIo) {
    TempDir dir;
    ImportHarness h;
    EXPECT_THROW(ImporterFrame::chooseImporter((dir / "missing.lwo").string(), h.ctx), Io);
    // A directory path raises Io just as a missing file does.
    EXPECT_THROW(ImporterFrame::chooseImporter(dir.path().string(), h.ctx), Io);
}

// The file is read once and closed before any probe runs: whichever
// importer wins, fails or none accepts, no descriptor stays open.
std::size_t openDescriptors() {
    // Counts the entries of /proc/self/fd; the iterator's own descriptor is counted in every
    // measurement, so it cancels out.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(ChooseImporter, EveryPathClosesTheFile) {
    TempDir dir;
    const std::string cases[] = {
        lwob(), brush(), iffHeader("LWOB"), iffHeader("LWO2"), "junk", "Begin PolyList\n Begin Polygon\n Pan U=0\n"};
    // The baseline is taken after TempDir exists and before any import.
    const std::size_t before = openDescriptors();
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 12));
        const std::string file = (dir / "any.lwo").string();
        writeFileBytes(file, bytes);
        ImportHarness h;
        // Any Exn is swallowed: the cases include bare headers, junk and a brush with a Pan line,
        // so failing paths are measured too.
        try {
            ImporterFrame::chooseImporter(file, h.ctx);
        } catch (const Exn&) {
        }
        EXPECT_EQ(openDescriptors(), before);
    }
    ImportHarness h;
    // The path that fails at opening must also leave no descriptor behind.
    EXPECT_THROW(ImporterFrame::chooseImporter((dir / "missing").string(), h.ctx), Io);
    EXPECT_EQ(openDescriptors(), before);
}

// ---------------------------------------------------------------------------
// Real files.

struct Counts {
    std::size_t vertices, faces;
};

// Reads the sizes of scene.mesh.vertices and scene.mesh.faces.
Counts countsOf(const MeklValue& scene) {
    MeklFields mesh = scene.asRecord().find("mesh")->value().asRecord();
    return {mesh.find("vertices")->value().asList().size(), mesh.find("faces")->value().asList().size()};
}

struct LwobFixture {
    const char* file;
    Counts counts;
};
// "formatDetection" has no extension, so it is found by content alone; this table is also read by
// EveryFileIsNamedByATest.
const LwobFixture kLwobFixtures[] = {
    {"lwob/ConcavePolygon.lwo", {64, 1}},
    {"lwob/bluewithcylindrictexz.lwo", {8, 6}},
    {"lwob/sphere_with_mat_gloss_10pc.lwo", {266, 288}},
    {"lwob/formatDetection", {24, 1}},
    {"lwob/QuickDraw--Laserbeam.lwo", {2424, 2402}},
    {"lwob/greenball.lwo", {266, 528}},
    {"lwob/box3-uv-layers.lwo", {798, 864}},
    {"lwob/box0.5.lwo", {8, 6}},
    {"lwob/rr-SmallDigger-mainbody.lwo", {166, 49}},
    {"lwob/rr-LP-BCmain.lwo", {432, 110}},
    {"lwob/rr-Barracks.lwo", {8379, 7056}},
};

TEST(ChooseImporterFixtures, LwobFilesImportWithTheirCounts) {
    MEKALO_REQUIRE_FIXTURES();
    for (const LwobFixture& c : kLwobFixtures) {
        SCOPED_TRACE(c.file);
        ImportHarness h;
        const std::string name = (fixturesDir() / c.file).string();
        Counts got = countsOf(ImporterFrame::chooseImporter(name, h.ctx));
        EXPECT_EQ(got.vertices, c.counts.vertices);
        EXPECT_EQ(got.faces, c.counts.faces);
        // Every LWOB file must take the LWOB reader, whose progress line has no space before the
        // newline.
        EXPECT_EQ(h.progressText.text(), "Reading IFF LWOB (LightWave3D Object before [6]) file " + name + "\n");
    }
}

// Its TIMG sub-chunk has the odd length 75 without the pad byte that IFF
// requires, so the sub-chunk after it is read one byte late: its ID is taken
// as "MSQ" and a NUL, and the length that follows runs past the file.
TEST(ChooseImporterFixtures, LwobWithAnUnpaddedSubChunkFails) {
    MEKALO_REQUIRE_FIXTURES();
    ImportHarness h;
    const std::string name = (fixturesDir() / "lwob/rr-Telepthings.lwo").string();
    // The chunk ID holds a NUL, so it is appended as std::string(1, '\0'); a "\0" inside a string
    // literal would end the text there.
    EXPECT_EQ(errorOf([&] { ImporterFrame::chooseImporter(name, h.ctx); }),
              "Error: Could not read input file " + name +
                  "\n\nThe error which caused this:\nSyntax error: Could not read chunk data in chunk MSQ" +
                  std::string(1, '\0') + "\n");
}

TEST(ChooseImporterFixtures, T3dBrushImportsWithItsCounts) {
    MEKALO_REQUIRE_FIXTURES();
    ImportHarness h;
    const std::string name = (fixturesDir() / "t3d/cube-brush.t3d").string();
    Counts got = countsOf(ImporterFrame::chooseImporter(name, h.ctx));
    EXPECT_EQ(got.vertices, 72u);
    EXPECT_EQ(got.faces, 18u);
}

// "Pan" lines stand between TextureV and the vertices; the reader knows no
// such line, so the first polygon with one ends the list.
TEST(ChooseImporterFixtures, T3dBrushWithPanLinesFails) {
    MEKALO_REQUIRE_FIXTURES();
    ImportHarness h;
    const std::string name = (fixturesDir() / "t3d/intersected_brush.t3d").string();
    EXPECT_EQ(errorOf([&] { ImporterFrame::chooseImporter(name, h.ctx); }),
              "Error: Could not read input file " + name +
                  "\n\nThe error which caused this:\nSyntax error: End PolyList expected\n");
    // The same syntax error is also written to standard output.
    EXPECT_EQ(h.standardOutput.text(), "Syntax error: End PolyList expected\n");
}

// Files no probe accepts: the T3D probe wants "Begin PolyList" and then
// "Begin Polygon" at the start, and the IFF probes want LWOB or LWO2.
const char* const kFilesOfOtherDialects[][2] = {
    {"t3d/Arrow.t3d", "upper-case keywords"},
    {"t3d/cave test.t3d", "\"Num=35 Max=20000\" between the list and its first polygon"},
    {"t3d/chop shop.t3d", "\";\" comment lines, then \"Begin Map\""},
    {"t3d/hogsy-test.t3d", "\";\" comment lines, then \"Begin Map\""},
    {"t3d/deck16.t3d", "a map: \"Begin Map\" first"},
    {"t3d/mildred-test.t3d", "a map: \"Begin Map\" first"},
    {"t3d/WheelOfTime.t3d", "a map: \"Begin Map\" first"},
    {"t3d/U1-SimpleLevel.t3d", "a map: \"Begin Map\" first"},
    {"t3d/U1-Brush-TexName.t3d", "a map: \"Begin Map\" first"},
    {"t3d/U1-Mover.t3d", "a map: \"Begin Map\" first"},
    {"t3d/UT99-Mover.t3d", "a map: \"Begin Map\" first"},
    {"t3d/test_map.t3d", "a map: \"Begin Map\" first"},
    {"t3d/xiii_cubes.t3d", "a map: \"Begin Map\" first"},
    {"t3d/DM_Amos.t3d", "a map: \"Begin Map\" first"},
    {"t3d/map-ue2.t3d", "a map: \"Begin Map\" first"},
    {"t3d/DM-Liandri.t3d", "a map: \"Begin Map\" first"},
    {"t3d/DM-Deck17.t3d", "a map: \"Begin Map\" first"},
    {"other/lwo3-box0.lwo", "form type LWO3"},
    {"other/lwo3-Cube02-MultipleLayers.lwo", "form type LWO3"},
};

TEST(ChooseImporterFixtures, FilesOfOtherDialectsFindNoImporter) {
    MEKALO_REQUIRE_FIXTURES();
    // Each row holds the file and why it is refused; the reason only goes into the trace.
    for (const auto& [file, why] : kFilesOfOtherDialects) {
        SCOPED_TRACE(std::string(file) + ": " + why);
        ImportHarness h;
        EXPECT_THROW(ImporterFrame::chooseImporter((fixturesDir() / file).string(), h.ctx), NoImporterFound);
        // No reader ran, so no progress line.
        EXPECT_EQ(h.progressText.text(), "");
    }
}

// Every LWOB, T3D and other file of the folder stands in one of the tests
// above (the LWO2 files have their own table).
TEST(ChooseImporterFixtures, EveryFileIsNamedByATest) {
    MEKALO_REQUIRE_FIXTURES();
    // Starts with the three files that have tests of their own.
    std::set<std::string> named = {"lwob/rr-Telepthings.lwo", "t3d/cube-brush.t3d", "t3d/intersected_brush.t3d"};
    for (const LwobFixture& f : kLwobFixtures) named.insert(f.file);
    for (const auto& [file, why] : kFilesOfOtherDialects) named.insert(file);
    // Each file in lwob, t3d and other must be named, or the test fails with its path; the lwo2
    // folder is left to its own table.
    for (const char* folder : {"lwob", "t3d", "other"})
        for (const auto& e : std::filesystem::directory_iterator(fixturesDir() / folder))
            EXPECT_TRUE(named.count(std::string(folder) + "/" + e.path().filename().string())) << e.path();
}

}  // namespace
