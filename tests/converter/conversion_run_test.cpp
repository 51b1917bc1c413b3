/*
 * Tests runConversion from end to end. It reads each source in list order, finds the source's
 * format from its content, applies the canonical changes and writes an LWO2, T3D or RIB file,
 * printing a transcript through the harness. The tests check the transcript, the written files,
 * read back by a small LWO2 reader in this file, and the message of each failure a user can meet.
 * These include bad settings, sources that are missing or unreadable, outputs that cannot be
 * written, unknown formats, an output that names its source, and a source cut short while it is
 * read. A failure ends the run: files already written stay, and later sources are not converted.
 */
#include "converter/conversion_run.h"

#include <unistd.h>

#include <bit>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "converter/converter_harness.h"
#include "importers/importer_frame.h"
#include "importers/lwo2_file_builder.h"
#include "support/test_support.h"

namespace mekalo::test {
namespace {

namespace fs = std::filesystem;
using MekaloConverter::ConversionControls;
using MekaloConverter::ConversionOutcome;
using MekaloConverter::runConversion;

// Printed for each source after the scale and resolution lines and before the writing line.
const std::string kConverting = "Converting imported data\n";
// Printed for each source, even when both texture sizes are 0.
const std::string kDefaultResolution = "Using texture resolution 512x512 as the default resolution\n";

std::string lwobReading(const std::string& name) {
    return "Reading IFF LWOB (LightWave3D Object before [6]) file " + name + "\n";
}
// Like the T3D reading line, this ends with a space before the newline.
std::string lwo2Reading(const std::string& name) {
    return "Reading IFF LWO2 (LightWave3D Object after [6]) file " + name + " \n";
}
std::string t3dReading(const std::string& name) { return "Reading Unreal T3D Brush file " + name + " \n"; }
std::string lwo2Writing(const std::string& name) {
    return "Writing LightWave LWO2 (LightWave3D Object after [6]) file " + name + "\n";
}
// The scale as printed: 1, 40, 0.5, or ~3 for -3.
std::string scaleLine(const std::string& s) { return "Using object scale factor " + s + "\n"; }
std::string notAnObject(const std::string& name) {
    return "Error: The file " + name +
           " is not an object this program can read. It reads LightWave objects (LWOB and LWO2) and Unreal T3D "
           "brush lists that begin with \"Begin PolyList\".\n";
}

// What a written LWO2 file holds, read by the layout the writer uses.
struct WrittenObject {
    std::vector<Point3> points;
    std::vector<std::vector<std::uint32_t>> polygons;
};

// Four bytes starting at `at`, read as a big-endian unsigned number; the caller must keep at + 3
// inside the string.
std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Walks the chunks after the 12-byte FORM header, each a 4-byte id and a 4-byte length followed by
// data. PNTS data is a run of 12-byte points, each three big-endian floats. POLS data begins with
// a 4-byte type, and each polygon then has a 2-byte corner count and 4-byte indices, of which the
// low 24 bits are kept.
WrittenObject readWritten(const fs::path& file) {
    std::string b = readFileBytes(file);
    WrittenObject o;
    // A file that is too short or wrongly tagged records a test failure and gives an empty object.
    if (b.size() < 12 || b.compare(0, 4, "FORM") != 0 || b.compare(8, 4, "LWO2") != 0) {
        ADD_FAILURE() << file << " is no LWO2 file";
        return o;
    }
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        std::size_t length = be32(b, at + 4);
        std::size_t data = at + 8;
        if (id == "PNTS") {
            for (std::size_t p = data; p < data + length; p += 12)
                o.points.push_back({std::bit_cast<float>(be32(b, p)), std::bit_cast<float>(be32(b, p + 4)),
                                    std::bit_cast<float>(be32(b, p + 8))});
        } else if (id == "POLS") {
            for (std::size_t p = data + 4; p < data + length;) {
                std::size_t k = (std::uint8_t(b[p]) << 8) | std::uint8_t(b[p + 1]);
                p += 2;
                std::vector<std::uint32_t> polygon;
                for (std::size_t c = 0; c < k; ++c, p += 4) polygon.push_back(be32(b, p) & 0xFFFFFF);
                o.polygons.push_back(polygon);
            }
        }
        at = data + length;
    }
    return o;
}

// A T3D polygon block with a fixed origin, normal and texture axes around the given vertex lines.
std::string polygonText(const std::string& vertexLines) {
    return "Begin Polygon\nOrigin 0,0,0\nNormal 0,0,1\nTextureU 1,0,0\nTextureV 0,1,0\n" + vertexLines +
           "End Polygon\n";
}

// A brush of one triangle and one quad.
const std::string kBrush = "Begin PolyList\n" + polygonText("Vertex 1,2,3\nVertex 4,5,6\nVertex 7,8,9\n") +
                           polygonText("Vertex 0,0,0\nVertex 1,0,0\nVertex 1,1,0\nVertex 0,1,0\n") + "End PolyList\n";

// An LWO2 triangle of one surface, "Wall".
std::string wallObject() {
    using namespace lwo2;
    // One layer with three points and one FACE triangle; the PTAG maps polygon 0 to tag 0, "Wall",
    // and a surface of that name is given colour (1, 0, 0).
    return form({layr(0, {0, 0, 0}, ""), pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), pols("FACE", {{0, 1, 2}}),
                 tags({"Wall"}), ptag("SURF", {{0, 0}}), surf("Wall", "", {colr(1, 0, 0)})});
}

struct RunTest : ::testing::Test {
    ConverterHarness h;
    TempDir dir;

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string copyFixture(const std::string& fixture, const std::string& name) {
        fs::copy_file(fixturesDir() / fixture, dir / name);
        return path(name);
    }
    std::string writeText(const std::string& name, const std::string& text) {
        writeFileBytes(dir / name, text);
        return path(name);
    }
    // run returns the outcome; failure wraps it with errorMessageOf to catch the message of the
    // Error it raises.
    ConversionOutcome run(const ConversionControls& c) { return runConversion(c, h.env); }
    // The message of the Error the run raises; "" when it returns.
    std::string failure(const ConversionControls& c) {
        return errorMessageOf([&] { run(c); });
    }
};

// Nothing is read or written: no reading line, no output, no shader file.
TEST_F(RunTest, ASettingsProblemEndsQuietlyBeforeAnyFile) {
    struct Case {
        const char* name;
        std::function<void(ConversionControls&)> change;
        std::string message;
    };
    // Each case makes one number unreadable, either not a number or beyond the double range like
    // 1e999 and -1e999; the run shows one message dialog and ends quietly, for both output
    // formats.
    const std::vector<Case> cases = {
        {"scale not a number", [](ConversionControls& c) { c.scale.text = "abc"; },
         "Value for scale must be a real value."},
        {"scale beyond the reals", [](ConversionControls& c) { c.scale.text = "1e999"; },
         "Value for scale must be a real value."},
        {"real rotation beyond the reals", [](ConversionControls& c) { c.coordtransformslh.text = "rx1e999"; },
         "Value for coordinate transformation=rx must be a real value."},
        {"texture width beyond the reals", [](ConversionControls& c) { c.texturewidth.text = "1e999"; },
         "Value for texture width must be a real value."},
        {"texture height beyond the reals", [](ConversionControls& c) { c.textureheight.text = "-1e999"; },
         "Value for texture height must be a real value."},
    };
    const std::string source = writeText("a.t3d", kBrush);
    for (const char* format : {"LWO2", "RIB"}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(format) + ": " + k.name);
            h.messageDialogs.shown.clear();
            ConversionControls c = defaultControls({source}, format);
            k.change(c);
            EXPECT_EQ(run(c), ConversionOutcome::EndedQuietly);
            EXPECT_EQ(h.messageDialogs.shown, std::vector<std::string>{k.message});
            EXPECT_EQ(h.messages.text(), "");
            // Only the source a.t3d is left in the folder: no output file and no shader file.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        }
    }
}

TEST_F(RunTest, T3DToLWO2WithTheFullTranscript) {
    std::string source = writeText("brush.t3d", kBrush);
    // With no destination, brush.t3d is written as brush.lwo beside it.
    EXPECT_EQ(run(defaultControls({source}, "LWO2")), ConversionOutcome::Done);
    std::string output = path("brush.lwo");
    EXPECT_EQ(h.messages.text(),
              t3dReading(source) + scaleLine("1") + kDefaultResolution + kConverting + lwo2Writing(output) + "Done!\n");
    WrittenObject o = readWritten(output);
    // Seven points: the triangle's three and the quad's four, with no shared vertices merged.
    ASSERT_EQ(o.points.size(), 7u);
    EXPECT_EQ(o.points[0].x, 1.0);
    EXPECT_EQ(o.points[2].z, 9.0);
    // The T3D reader lists the faces last polygon first.
    EXPECT_EQ(o.polygons, (std::vector<std::vector<std::uint32_t>>{{3, 4, 5, 6}, {0, 1, 2}}));
    EXPECT_TRUE(h.messageDialogs.shown.empty());
    EXPECT_TRUE(h.internalDialogs.shown.empty());
}

TEST_F(RunTest, ScaleAndCoordinateTransformationReachTheFile) {
    std::string source = writeText("brush.t3d", kBrush);
    ConversionControls c = defaultControls({source}, "LWO2");
    c.scale.text = "2";
    c.coordtransformslh.text = "rx90";
    c.destfilename.text = path("turned");
    ASSERT_EQ(run(c), ConversionOutcome::Done);
    EXPECT_EQ(h.messages.text(), t3dReading(source) + scaleLine("2") + kDefaultResolution + kConverting +
                                     lwo2Writing(path("turned")) + "Done!\n");
    WrittenObject o = readWritten(dir / "turned");
    ASSERT_EQ(o.points.size(), 7u);
    // (1, 2, 3) scaled by 2, then turned 90 degrees about X: (2, -6, 4).
    EXPECT_EQ(o.points[0].x, 2.0);
    EXPECT_EQ(o.points[0].y, -6.0);
    EXPECT_EQ(o.points[0].z, 4.0);
}

TEST_F(RunTest, DefaultScaleDependsOnTheFormatAndZeroTextureSizesWarn) {
    struct Case {
        const char* format;
        const char* scale;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"LWO2", "0", scaleLine("1")},
        {"Unreal.T3D", "0", scaleLine("40")},
        {"Unreal.T3D", "0.5", scaleLine("0.5")},
        {"LWO2", "-3", scaleLine("~3")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.format) + " " + k.scale);
        // Each case has its own harness and folder, so transcripts and outputs do not mix.
        ConverterHarness run;
        TempDir d;
        writeFileBytes(d / "b.t3d", kBrush);
        ConversionControls c = defaultControls({(d / "b.t3d").string()}, k.format);
        c.scale.text = k.scale;
        c.texturewidth.text = "0";
        c.textureheight.text = "0";
        c.destfilename.text = (d / "out").string();
        ASSERT_EQ(runConversion(c, run.env), ConversionOutcome::Done);
        std::string transcript = run.messages.text();
        // The two warnings for the zero texture sizes come right after the scale line, and the
        // default resolution line still follows them.
        EXPECT_NE(transcript.find(k.line +
                                  "Warning: Texture width may not be 0\nWarning: Texture height may not "
                                  "be 0\n" +
                                  kDefaultResolution + kConverting),
                  std::string::npos)
            << transcript;
    }
}

TEST_F(RunTest, SeveralSourcesInListOrderAndAFailureInTheMiddle) {
    std::string a = writeText("a.t3d", kBrush);
    std::string b = path("b.t3d");  // does not exist
    std::string c = writeText("c.t3d", kBrush);
    // b does not exist: a is written, the run then fails on b with the system's reason, c is never
    // read, and no Done line is printed.
    std::string message = failure(defaultControls({a, b, c}, "LWO2"));
    EXPECT_EQ(message,
              "Could not open file " + b + "\n\nThe exception which caused this:\nNo such file or directory\n");
    EXPECT_EQ(h.messages.text(),
              t3dReading(a) + scaleLine("1") + kDefaultResolution + kConverting + lwo2Writing(path("a.lwo")));
    EXPECT_TRUE(fs::exists(dir / "a.lwo"));
    EXPECT_FALSE(fs::exists(dir / "c.lwo"));
}

TEST_F(RunTest, AnOutputThatCannotBeWrittenEndsTheRun) {
    std::string a = writeText("a.t3d", kBrush);
    std::string b = writeText("b.t3d", kBrush);
    std::string c = writeText("c.t3d", kBrush);
    // A folder named b.lwo blocks the second output; the failure comes after that output's writing
    // line has been printed.
    fs::create_directory(dir / "b.lwo");  // in the way of the second output
    std::string message = failure(defaultControls({a, b, c}, "LWO2"));
    EXPECT_EQ(message, "Error: Could not write output file " + path("b.lwo") +
                           "\n\nThe exception which caused this:\nIs a directory\n");
    EXPECT_TRUE(fs::exists(dir / "a.lwo"));
    EXPECT_FALSE(fs::exists(dir / "c.lwo"));
    EXPECT_EQ(h.messages.text().find("Done!"), std::string::npos);
    EXPECT_NE(h.messages.text().find(lwo2Writing(path("b.lwo"))), std::string::npos);
}

TEST_F(RunTest, AFileOfNoKnownFormatEndsTheRun) {
    std::string a = writeText("a.t3d", kBrush);
    // A text file of no known format fails the run with the not-an-object message after a.lwo has
    // already been written.
    std::string b = writeText("b.txt", "nothing to convert\n");
    ConversionControls c = defaultControls({a, b}, "LWO2");
    EXPECT_EQ(failure(c), notAnObject(b));
    EXPECT_TRUE(fs::exists(dir / "a.lwo"));
    EXPECT_EQ(h.messages.text().find("Done!"), std::string::npos);
}

// What the user reads when a file of theirs cannot be converted: which file,
// and why, in the system's words or the program's, never a software bug.
TEST_F(RunTest, FailuresAUserCanActOn) {
    std::string brush = writeText("brush.t3d", kBrush);
    std::string map = writeText("map.t3d",
                                "Begin Map\nBegin Actor Class=Brush Name=Brush0\n" + kBrush + "End Actor\nEnd Map\n");
    // An IFF FORM of type LWO3 holding one TAGS chunk, a kind of object this program does not
    // read.
    std::string lwo3 =
        writeText("box.lwo", Bytes().text("FORM").be32(16).text("LWO3").text("TAGS").be32(4).text("Box").u8(0).str());
    fs::create_directory(dir / "folder");
    // Writes to /dev/full fail with no space left; the full-disk case is skipped where that device
    // cannot be written.
    const bool haveFull = ::access("/dev/full", W_OK) == 0;
    struct Case {
        const char* what;
        std::string source;
        std::string format;
        std::string destination;
        std::string message;
    };
    // Sources that fail to open report "Could not open file" and outputs report "Error: Could not
    // write output file", each followed by the system's reason; a whole map instead of a brush
    // list, and an LWO3 object, get the not-an-object message.
    const std::vector<Case> cases = {
        {"a missing source", path("missing.lwo"), "LWO2", "",
         "Could not open file " + path("missing.lwo") +
             "\n\nThe exception which caused this:\n"
             "No such file or directory\n"},
        {"a folder as the source", path("folder"), "LWO2", "",
         "Could not open file " + path("folder") + "\n\nThe exception which caused this:\nIs a directory\n"},
        {"an output into a missing folder", brush, "LWO2", path("nowhere/brush.lwo"),
         "Error: Could not write output file " + path("nowhere/brush.lwo") +
             "\n\nThe exception which caused this:\nNo such file or directory\n"},
        {"a folder as the output", brush, "Unreal.T3D", path("folder"),
         "Error: Could not write output file " + path("folder") +
             "\n\nThe exception which caused this:\nIs a directory\n"},
        {"an output onto a full disk", brush, "LWO2", "/dev/full",
         "Error: Could not write output file /dev/full\n\nThe exception which caused this:\n"
         "No space left on device\n"},
        {"a whole Unreal map", map, "LWO2", "", notAnObject(map)},
        {"an LWO3 object", lwo3, "RIB", path("box.rib"), notAnObject(lwo3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.destination == "/dev/full" && !haveFull) continue;
        ConverterHarness run;
        ConversionControls c = defaultControls({k.source}, k.format);
        c.destfilename.text = k.destination;
        EXPECT_EQ(errorMessageOf([&] { runConversion(c, run.env); }), k.message);
        EXPECT_EQ(run.messages.text().find("Done!"), std::string::npos);
    }
}

// Writing over the source would destroy it: the same file under another name
// (another spelling, a hard or a symbolic link) is refused as well.
TEST_F(RunTest, TheSourceFileIsNeverOverwritten) {
    const std::string original = kBrush;
    std::string source = writeText("same.t3d", original);
    // A hard link and a symbolic link give the source two more names.
    fs::create_hard_link(dir / "same.t3d", dir / "hard.t3d");
    fs::create_symlink(dir / "same.t3d", dir / "soft.t3d");
    struct Case {
        const char* format;
        std::string destination;
    };
    // With format T3D and an empty destination, the default output name is the source's own name;
    // the other cases name the source directly, through ./, through the hard link and through the
    // symbolic link.
    const std::vector<Case> cases = {
        {"Unreal.T3D", ""},  // same.t3d becomes same.t3d
        {"LWO2", source},          {"LWO2", (dir / "." / "same.t3d").string()},
        {"RIB", path("hard.t3d")}, {"Unreal.T3D", path("soft.t3d")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.format) + " " + k.destination);
        ConverterHarness run;
        ConversionControls c = defaultControls({source}, k.format);
        c.destfilename.text = k.destination;
        // The message names the output as given, or the source when no destination is given.
        std::string output = k.destination.empty() ? source : k.destination;
        try {
            runConversion(c, run.env);
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, "Error: Could not write output file " + output +
                                     "\n\nThe error which caused this:\nOutput file is the same as the source file " +
                                     output + "!\n");
        }
        // The source keeps its bytes in every case.
        EXPECT_EQ(readFileBytes(source), original);
        EXPECT_EQ(run.messages.text().find("Done!"), std::string::npos);
    }
}

// Another program shortens the source while it is read (a modeller saving
// over it, say): the conversion fails as it does for a file that was short
// from the start, names the read that found the end, and writes nothing.
TEST_F(RunTest, ASourceShortenedWhileItIsReadFailsAsAShortFile) {
    std::vector<lwo2::P3> grid;
    // 300000 points of 12 bytes each make a PNTS chunk of 3600000 bytes, more than twice the cut.
    for (int i = 0; i < 300000; ++i) grid.push_back({static_cast<float>(i % 500), static_cast<float>(i / 500), 0});
    Bytes points;
    for (const lwo2::P3& p : grid) lwo2::point(points, p);
    const std::string object = lwo2::form(
        {lwo2::layr(0, {0, 0, 0}, ""), lwo2::chunk("PNTS", points), lwo2::pols("FACE", {{0, 1, 2}})});
    const std::string source = writeText("grid.lwo", object);
    // 1536 × 1024 = 1572864 bytes.
    const std::size_t cut = 1536 * 1024;  // inside the points, past the first piece read
    ASSERT_GT(object.size(), 2 * cut);

    // The file is cut when the reader announces itself: after the opening
    // and the content test, before the points are read.
    struct CuttingOutput final : TextOutput {
        // Truncates the source the moment the LWO2 reading line is written, then passes the text
        // on to the harness's messages.
        StringOutput& messages;
        fs::path file;
        std::size_t cut;
        CuttingOutput(StringOutput& m, fs::path f, std::size_t c) : messages(m), file(std::move(f)), cut(c) {}
        void write(std::string_view text) override {
            if (text.starts_with("Reading IFF LWO2")) fs::resize_file(file, cut);
            messages.write(text);
        }
        void flush() override {}
    } cutting(h.messages, source, cut);
    // Routes progress text through the cutting output, so the cut happens during the run.
    h.progress.setRoute(&cutting);

    // The point reader reports the bytes it could not read, wrapped in the input-file error.
    EXPECT_EQ(failure(defaultControls({source}, "LWO2")),
              "Error: Could not read input file " + source +
                  "\n\nThe error which caused this:\nError in getXYZ\nThe exception which caused this:\n"
                  "Syntax error: Could not read 3D point!\n");
    // Only the reading line was printed before the failure.
    EXPECT_EQ(h.messages.text(), lwo2Reading(source));
    EXPECT_FALSE(fs::exists(dir / "grid.lwo.lwo"));
    // The source stays at the cut length.
    EXPECT_EQ(fs::file_size(source), cut);
}

// An output that fails half-way never leaves a half-written file: an older
// file of its name stays byte for byte, and no temporary file is left.
TEST_F(RunTest, AnOutputThatFailsHalfWayLeavesTheOlderFile) {
    const std::string object = wallObject();
    std::string source = writeText("wall.obj", object);
    // Lists the folder's file names, to show that no temporary file was left behind.
    auto names = [&] {
        std::set<std::string> n;
        for (const auto& entry : fs::directory_iterator(dir.path())) n.insert(entry.path().filename().string());
        return n;
    };

    // The RIB file fails late: its shader cannot be written (a folder holds
    // the shader's name) after the header, textures and statements.
    const std::string older = "older RIB\n";
    writeText("wall.rib", older);
    // A folder at Wall.sl, the shader file's name for surface Wall, makes the RIB export fail
    // after its other parts.
    fs::create_directory(dir / "Wall.sl");
    EXPECT_EQ(failure(defaultControls({source}, "RIB")), "Error: Could not write output file " + path("wall.rib") +
                                                             "\n\nThe exception which caused this:\nIs a directory\n");
    // The older RIB file is kept byte for byte, and only the three names are in the folder.
    EXPECT_EQ(readFileBytes(dir / "wall.rib"), older);
    EXPECT_EQ(names(), (std::set<std::string>{"Wall.sl", "wall.obj", "wall.rib"}));

    // The LWO2 file is written to a full disk through a symbolic link.
    if (::access("/dev/full", W_OK) == 0) {
        // The output is a symbolic link to /dev/full: the write fails for lack of space, and
        // afterwards the link is still a link rather than a file.
        fs::create_symlink("/dev/full", dir / "full.lwo");
        ConverterHarness run;
        ConversionControls c = defaultControls({source}, "LWO2");
        c.destfilename.text = path("full.lwo");
        EXPECT_EQ(errorMessageOf([&] { runConversion(c, run.env); }),
                  "Error: Could not write output file " + path("full.lwo") +
                      "\n\nThe exception which caused this:\nNo space left on device\n");
        EXPECT_TRUE(fs::is_symlink(dir / "full.lwo"));
        EXPECT_EQ(names(), (std::set<std::string>{"Wall.sl", "full.lwo", "wall.obj", "wall.rib"}));
    }
}

// The shader files of a RIB export go through the same opener: one that
// would take the source's name is refused, and the RIB file is not made.
TEST_F(RunTest, AShaderFileNeverReplacesTheSource) {
    const std::string object = wallObject();
    // The source itself is named Wall.sl, the shader name of its Wall surface; writing the shader
    // would replace it, so the run fails naming the RIB output and no RIB file is made.
    std::string source = writeText("Wall.sl", object);
    EXPECT_EQ(failure(defaultControls({source}, "RIB")),
              "Error: Could not write output file " + path("Wall.rib") +
                  "\n\nThe error which caused this:\nOutput file is the same as the source file " + source + "!\n");
    EXPECT_EQ(readFileBytes(source), object);
    EXPECT_FALSE(fs::exists(dir / "Wall.rib"));
}

TEST_F(RunTest, ADestinationNameIsTakenAsTyped) {
    std::string source = writeText("a.t3d", kBrush);
    ConversionControls c = defaultControls({source}, "Unreal.T3D");
    // A destination without an extension gets none added.
    c.destfilename.text = path("out");
    ASSERT_EQ(run(c), ConversionOutcome::Done);
    EXPECT_TRUE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "out.t3d"));
    // The T3D output prints scale 40 here, the same line as a scale of 0 gives in the case table
    // above.
    EXPECT_EQ(h.messages.text(), t3dReading(source) + scaleLine("40") + kDefaultResolution + kConverting +
                                     "Writing Unreal brush file " + path("out") + "\nDone!\n");
}

TEST_F(RunTest, RIBOutputWritesItsOwnLine) {
    std::string source = writeText("a.t3d", kBrush);
    ASSERT_EQ(run(defaultControls({source}, "RIB")), ConversionOutcome::Done);
    EXPECT_TRUE(fs::exists(dir / "a.rib"));
    const std::string transcript = h.messages.text();
    const std::string head = t3dReading(source) + scaleLine("1") + kDefaultResolution + kConverting +
                             "Writing RenderMan RIB file " + path("a.rib") + "\n";
    // Only the head of the transcript and its final Done line are compared; the lines in between
    // are not checked.
    EXPECT_EQ(transcript.substr(0, head.size()), head);
    EXPECT_EQ(transcript.substr(transcript.size() - 6), "Done!\n");
}

// Two sources of one conversion whose surfaces share a name write their
// RIB files into one folder: each keeps a shader file of its own.
TEST_F(RunTest, RIBFilesOfOneConversionNeverShareAShaderFile) {
    const std::string object = wallObject();
    std::string a = writeText("a.lwo", object);
    std::string b = writeText("b.lwo", object);
    // Both sources have a surface named Wall; the second gets Wall_1 for its shader file and for
    // its Surface statement.
    ASSERT_EQ(run(defaultControls({a, b}, "RIB")), ConversionOutcome::Done);
    const std::string transcript = h.messages.text();
    EXPECT_NE(transcript.find("Writing RenderMan shader file Wall.sl\n"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Writing RenderMan shader file Wall_1.sl\n"), std::string::npos) << transcript;
    EXPECT_NE(readFileBytes(dir / "a.rib").find("Surface \"Wall\""), std::string::npos);
    EXPECT_NE(readFileBytes(dir / "b.rib").find("Surface \"Wall_1\""), std::string::npos);
    EXPECT_NE(readFileBytes(dir / "Wall.sl").find("surface\nWall("), std::string::npos);
    EXPECT_NE(readFileBytes(dir / "Wall_1.sl").find("surface\nWall_1("), std::string::npos);
}

// Real files of the three source formats, converted in one run.
TEST_F(RunTest, LWOBLWO2AndT3DSourcesToLWO2) {
    MEKALO_REQUIRE_FIXTURES();
    // The copies are renamed to other extensions, so each source's format has to be found from its
    // content.
    std::string one = copyFixture("lwob/box0.5.lwo", "one.obj");
    std::string two = copyFixture("lwo2/boxuv.lwo", "two.obj");
    std::string three = copyFixture("t3d/cube-brush.t3d", "three.txt");
    ASSERT_EQ(run(defaultControls({one, two, three}, "LWO2")), ConversionOutcome::Done);
    auto block = [&](const std::string& reading, const std::string& output) {
        return reading + scaleLine("1") + kDefaultResolution + kConverting + lwo2Writing(path(output));
    };
    EXPECT_EQ(h.messages.text(), block(lwobReading(one), "one.lwo") + block(lwo2Reading(two), "two.lwo") +
                                     block(t3dReading(three), "three.lwo") + "Done!\n");
    EXPECT_EQ(readWritten(dir / "one.lwo").points.size(), 8u);
    EXPECT_EQ(readWritten(dir / "one.lwo").polygons.size(), 6u);
    EXPECT_EQ(readWritten(dir / "two.lwo").points.size(), 24u);
    EXPECT_EQ(readWritten(dir / "three.lwo").polygons.size(), 18u);
}

// How many polygons an output file of each format holds: the LWO2 file's
// POLS polygons, the T3D file's "Begin Polygon" blocks, the entries of the
// first list (one loop per polygon) of every RIB polygon statement.
std::size_t writtenPolygons(const fs::path& file, const std::string& format) {
    if (format == "LWO2") return readWritten(file).polygons.size();
    const std::string text = readFileBytes(file);
    const std::string mark = format == "RIB" ? "PointsGeneralPolygons [" : "Begin Polygon";
    std::size_t count = 0;
    // Searching again from at + 1 finds the next occurrence of the mark.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        if (format != "RIB") {
            ++count;
            continue;
        }
        // For RIB, each word between the mark and the closing bracket is one loop count, which
        // counts as one polygon.
        const std::size_t end = text.find(']', at);
        std::istringstream loops(text.substr(at + mark.size(), end - at - mark.size()));
        for (std::string loop; loops >> loop;) ++count;
    }
    return count;
}

// LightWave writes a layer of polygons and subdivision patches as a FACE
// chunk and a PTCH chunk: the real cube with a patch chunk after its faces
// and their tags keeps its six faces in every format, with the notice. The
// patch's tag names "DkBlu", a tag of the file without a surface: were it
// taken for face 0, the surface could not be found.
TEST_F(RunTest, ACubeOfFacesAndPatchesKeepsItsFaces) {
    MEKALO_REQUIRE_FIXTURES();
    std::string cube = readFileBytes(fixturesDir() / "lwo2" / "cube.lwo");
    std::size_t afterTags = 0;
    for (std::size_t at = 12; at + 8 <= cube.size();) {
        // Chunk lengths are rounded up to even, as IFF pads odd chunks, so a length of 5 takes 6
        // bytes; next is where the following chunk starts. The end of the last PTAG is where the
        // patches are inserted.
        const std::size_t next = at + 8 + ((be32(cube, at + 4) + 1) & ~std::size_t{1});
        if (cube.compare(at, 4, "PTAG") == 0) afterTags = next;
        at = next;
    }
    ASSERT_GT(afterTags, 0u);
    // A PTCH chunk holding one quad, whose own PTAG maps polygon 0 to tag 0.
    const std::string patches = lwo2::pols("PTCH", {{0, 1, 2, 3}}).str() + lwo2::ptag("SURF", {{0, 0}}).str();
    cube.insert(afterTags, patches);
    // The FORM length leaves out the 8-byte FORM header and is written big-endian into bytes 4 to
    // 7 after the insertion.
    const std::uint32_t formLength = static_cast<std::uint32_t>(cube.size() - 8);
    for (int k = 0; k < 4; ++k) cube[4 + k] = static_cast<char>(formLength >> (24 - 8 * k));
    const std::string source = writeText("cube.obj", cube);

    for (const std::string format : {"LWO2", "Unreal.T3D", "RIB"}) {
        SCOPED_TRACE(format);
        ConverterHarness run;
        ConversionControls c = defaultControls({source}, format);
        c.destfilename.text = path("out." + format);
        ASSERT_EQ(runConversion(c, run.env), ConversionOutcome::Done);
        // The patch quad is not added to the six faces, and the one internal dialog is about the
        // second polygon chunk.
        EXPECT_EQ(writtenPolygons(dir / ("out." + format), format), 6u);
        EXPECT_EQ(run.internalDialogs.shown,
                  std::vector<std::string>{
                      "Mekalo Converter currently only supports one chunk of polygons (POLS) for LightWave [6] "
                      "Objects!\nPlease send mail to support@mekalo.example if this gives you any problems!\n"});
        EXPECT_TRUE(run.messageDialogs.shown.empty());
    }
}

// Corners named by a discontinuous vertex map get vertices of their own.
TEST_F(RunTest, TexturedCornersBecomeVerticesOfTheirOwn) {
    MEKALO_REQUIRE_FIXTURES();
    std::string source = copyFixture("lwo2/box_2uv_1unused.lwo", "box.obj");
    // The fixture is imported directly here, so the written polygons can be predicted.
    ImportContext importContext{h.cells, h.access, h.progress, h.standardOutput};
    MeklValue imported = ImporterFrame::chooseImporter(source, importContext);
    MeklFields meshFields = imported.asRecord().find("mesh")->value().asRecord();
    std::size_t vertexCount = meshFields.find("vertices")->value().asList().size();
    std::vector<std::vector<std::uint32_t>> expected;
    // Each corner with a non-empty sts takes the next new index, counting up from the vertex count
    // in face order; with 8 vertices the first textured corner becomes 8. Other corners keep their
    // vertex index.
    std::uint32_t next = static_cast<std::uint32_t>(vertexCount);
    std::size_t textured = 0;
    for (const MeklValue& f : meshFields.find("faces")->value().asList()) {
        std::vector<std::uint32_t> polygon;
        for (const MeklValue& c : f.asRecord().find("corners")->value().asList()) {
            const MeklField* sts = c.asRecord().find("sts");
            if (sts && !sts->value().asArray().empty()) {
                polygon.push_back(next++);
                ++textured;
            } else {
                polygon.push_back(static_cast<std::uint32_t>(c.asRecord().find("vertex")->value().asInt()));
            }
        }
        expected.push_back(polygon);
    }
    ASSERT_GT(textured, 0u) << "the fixture has no discontinuous map";

    ASSERT_EQ(run(defaultControls({source}, "LWO2")), ConversionOutcome::Done);
    WrittenObject o = readWritten(dir / "box.lwo");
    // One point for each original vertex plus one for each textured corner.
    EXPECT_EQ(o.points.size(), vertexCount + textured);
    EXPECT_EQ(o.polygons, expected);
}

// The texture names are rewritten before their resolution is looked for.
TEST_F(RunTest, TextureRootAndExtensionAreRewritten) {
    MEKALO_REQUIRE_FIXTURES();
    std::string source = copyFixture("lwo2/boxuv.lwo", "box.obj");
    ConversionControls c = defaultControls({source}, "LWO2");
    c.autodetecttextureres.ischecked = true;
    // With an empty from-root, the to-root goes in front of the name, as in the canonical-change
    // cases.
    c.fromtextureroot.text = "";
    c.totextureroot.text = (fixturesDir() / "images").string() + "/";
    c.replacetextureextension.ischecked = true;
    c.textureextension.text = "bmp";
    ASSERT_EQ(run(c), ConversionOutcome::Done);
    // boxuv.png under the images folder, as boxuv.bmp, which does not exist.
    const std::string image = (fixturesDir() / "images" / "boxuv.bmp").string();
    // The warning names boxuv.bmp under the images folder and 512x512 is used, which shows that
    // detection looked for the rewritten name.
    EXPECT_EQ(h.messages.text(), lwo2Reading(source) + scaleLine("1") + kDefaultResolution + kConverting +
                                     "Warning: Could not get resolution of the image file \"" + image +
                                     "\"\nUsing pixel resolution 512x512 for the image file " + image + "\n" +
                                     lwo2Writing(path("box.lwo")) + "Done!\n");
    EXPECT_TRUE(h.messageDialogs.shown.empty());
}

}  // namespace
}  // namespace mekalo::test
