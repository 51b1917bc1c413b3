/*
 * Tests for detecting an image's pixel resolution from its file header. Detection tries a BMP
 * header and then a Targa header. A size that is found is announced on the progress route; any
 * failure leaves the given default size behind a warning on that route. A failed open also goes to
 * the report target, while unreadable headers put nothing there, and a Bug raised by the target
 * passes straight through. The detect helper writes the bytes to a temporary file and runs one
 * detection with sinks for progress and reports.
 */
#include "importers/image_resolutions.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "byte_builder.h"
#include "errors/number_text.h"
#include "errors/report.h"
#include "importers/image_headers.h"
#include "support/test_support.h"
#include "values/field_access.h"

using namespace mekalo;
using namespace mekalo::ImageResolutions;
using mekalo::test::Bytes;

namespace {

// A BMP file header and a 40-byte info header, then a few pixel bytes.
Bytes bmp(std::uint32_t width, std::uint32_t height, int bitsPerPixel = 24) {
    // File header: "BM", a file size and a reserved word both left at 0, and a pixel data offset
    // of 54 = 14 + 40. The info header then gives its own size of 40, the width, the height, one
    // plane and the bits per pixel. The whole file is 14 + 40 + 8 = 62 bytes.
    Bytes b;
    b.text("BM").le32(0).le32(0).le32(54);
    b.le32(40).le32(width).le32(height).le16(1).le16(static_cast<std::uint32_t>(bitsPerPixel));
    b.le32(0).le32(0).le32(2835).le32(2835).le32(0).le32(0);
    return b.zeros(8);
}

// The 12-byte info header of OS/2 bitmaps: 16-bit width and height.
Bytes os2Bmp(std::uint32_t width, std::uint32_t height) {
    // The pixel data offset is 26 = 14 + 12.
    Bytes b;
    b.text("BM").le32(0).le32(0).le32(26);
    b.le32(12).le16(width).le16(height).le16(1).le16(24);
    return b.zeros(6);
}

// The 18-byte Targa header.
Bytes targa(int colourMapType, int imageType, std::uint32_t width, std::uint32_t height) {
    Bytes b;
    // Targa fields in order: ID length 0, colour map type and image type. A colour map of 256
    // entries of 24 bits is given only when the map type is 1. Then come the x and y origin,
    // width, height, 24 bits per pixel and a descriptor byte. The file is 18 header bytes plus 4.
    b.u8(0).u8(colourMapType).u8(imageType);
    b.le16(0).le16(colourMapType == 1 ? 256 : 0).u8(colourMapType == 1 ? 24 : 0);
    b.le16(0).le16(0).le16(width).le16(height).u8(24).u8(0);
    return b.zeros(4);
}

// Input that the Targa probe rejects and that detection cannot size.
const Bytes kJpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00, 0x01, 0x01,
                  0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x08};

// Expected progress line once a size is chosen, whether it was read or is the default.
std::string usingLine(const std::string& w, const std::string& h, const std::string& name) {
    return "Using pixel resolution " + w + "x" + h + " for the image file " + name + "\n";
}

// Expected progress line when no size could be read; it precedes the using line with the defaults.
std::string warningLine(const std::string& name) {
    return "Warning: Could not get resolution of the image file \"" + name + "\"\n";
}

// One detection run over a file holding the bytes, with the default 512 x 256.
struct Detection {
    double w, h;
    std::string progress;  // what reached the progress route
    std::string reports;   // what reached the report target
};

// A null bytes pointer leaves the file unwritten, so the name can point at a missing path or at a
// pipe or folder made beforehand. The true flag asks for detection, with 512 by 256 as the
// defaults.
Detection detect(const test::TempDir& dir, const std::string& leaf, const std::string* bytes) {
    std::string name = (dir / leaf).string();
    if (bytes) test::writeFileBytes(name, *bytes);
    StringOutput progressSink, reportSink;
    ProgressRoute progress;
    progress.setRoute(&progressSink);
    TargetCell target(target::ToStream{&reportSink});
    MeklValue r = makeImageResolution(progress, target, true, 512.0, 256.0, name);
    MeklFields f = r.asRecord();
    // The record must hold exactly w and h, in that order, because callers index fields 0 and 1.
    EXPECT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].name().view(), "w");
    EXPECT_EQ(f[1].name().view(), "h");
    return {f[0].value().asReal(), f[1].value().asReal(), progressSink.text(), reportSink.text()};
}

}  // namespace

TEST(ImageResolutions, HeadersGiveTheSize) {
    struct Case {
        const char* what;
        Bytes bytes;
        double w, h;
    };
    // A BMP height stored as a negative number, for a top-down image, comes back positive. Targa
    // types 2 and 10 are accepted with or without a colour map, but types 1 and 9 only with one.
    // The 16-byte Targa is 3 + 9 = 12 bytes followed by width and height, so nothing after the
    // height is needed.
    const Case cases[] = {
        {"24-bit BMP", bmp(640, 480), 640, 480},
        {"top-down BMP", bmp(640, static_cast<std::uint32_t>(-480)), 640, 480},
        {"8-bit BMP", bmp(220, 193, 8), 220, 193},
        {"OS/2 BMP", os2Bmp(300, 200), 300, 200},
        {"Targa type 2", targa(0, 2, 256, 128), 256, 128},
        {"Targa type 10", targa(0, 10, 1024, 64), 1024, 64},
        {"Targa type 1 with a colour map", targa(1, 1, 32, 16), 32, 16},
        {"Targa type 9 with a colour map", targa(1, 9, 8, 8), 8, 8},
        {"Targa type 2 with a colour map", targa(1, 2, 16, 16), 16, 16},
        {"Targa type 10 with a colour map", targa(1, 10, 65535, 1), 65535, 1},
        {"Targa of exactly 16 bytes", Bytes{0, 0, 2}.zeros(9).le16(5).le16(7), 5, 7},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Detection r = detect(dir, "image", &c.bytes.str());
        EXPECT_EQ(r.w, c.w);
        EXPECT_EQ(r.h, c.h);
        EXPECT_EQ(r.progress, usingLine(realToString(c.w), realToString(c.h), (dir / "image").string()));
        EXPECT_EQ(r.reports, "");
    }
}

TEST(ImageResolutions, UnreadableImagesGetTheDefaults) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each rejected case must both warn and fall back to 512 by 256 while leaving the report
    // target empty. The 15-byte Targa stops one byte into its height, and the BMP width is at or
    // above 2^31.
    const Case cases[] = {
        {"JPEG", kJpeg},
        {"Targa type 1 without a colour map", targa(0, 1, 32, 32)},
        {"Targa type 9 without a colour map", targa(0, 9, 32, 32)},
        {"Targa type 3 (grey)", targa(0, 3, 32, 32)},
        {"Targa type 3 with a colour map", targa(1, 3, 32, 32)},
        {"Targa type 11", targa(0, 11, 32, 32)},
        {"Targa of 15 bytes", Bytes{0, 0, 2}.zeros(9).le16(5).u8(7)},
        // Shorter than a BMP header; taken as a Targa its image type (the
        // low byte of the file size, 9) is not accepted either.
        {"short BMP", Bytes().text("BM").le32(9).le32(0).le32(54).le32(40).le16(64)},
        {"BMP with a width beyond 31 bits", bmp(0x80000000u, 16)},
        {"empty file", Bytes{}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Detection r = detect(dir, "image.x", &c.bytes.str());
        EXPECT_EQ(r.w, 512.0);
        EXPECT_EQ(r.h, 256.0);
        const std::string name = (dir / "image.x").string();
        EXPECT_EQ(r.progress, warningLine(name) + usingLine("512", "256", name));
        EXPECT_EQ(r.reports, "");
    }
}

TEST(ImageResolutions, ShortBMPFallsThroughToTarga) {
    // "BM" then a file size whose low byte is 2: as a Targa this is colour
    // map type 0x4D, image type 2, and its 16 bytes hold a size.
    Bytes b;
    // 2 + 1 + 9 = 12 bytes put the width at offset 12 and the height at 14, as in a Targa header.
    // 16 bytes are too few for the BMP info header, so only the Targa reading succeeds.
    b.text("BM").u8(2).zeros(9).le16(40).le16(30);
    ASSERT_EQ(b.size(), 16u);
    test::TempDir dir;
    Detection r = detect(dir, "odd.bmp", &b.str());
    EXPECT_EQ(r.w, 40.0);
    EXPECT_EQ(r.h, 30.0);
}

TEST(ImageResolutions, MissingFileIsReportedThenWarned) {
    test::TempDir dir;
    Detection r = detect(dir, "missing.bmp", nullptr);
    const std::string name = (dir / "missing.bmp").string();
    // The open failure goes to the report target with its cause, and detection then carries on to
    // the warning and the defaults.
    EXPECT_EQ(r.reports, "Could not open file " + name +
                             "\n\nThe exception which caused this:\n"
                             "No such file or directory\n");
    EXPECT_EQ(r.progress, warningLine(name) + usingLine("512", "256", name));
    EXPECT_EQ(r.w, 512.0);
}

// The detection's failures are the reports of the open and of the header
// readers, however the target raises them; a Bug is a fault of the program,
// not a missing resolution, and goes on up.
TEST(ImageResolutions, ReportsRaisedByTheTargetAreWarnedAndABugGoesOn) {
    test::TempDir dir;
    const std::string name = (dir / "missing.bmp").string();
    StringOutput reportSink;
    // Both targets raise an Error for the open failure. Detection catches it and still warns and
    // returns the defaults.
    const ReportTarget warned[] = {target::RaiseError{}, target::ToStreamLineRaiseError{&reportSink}};
    for (const ReportTarget& t : warned) {
        StringOutput progressSink;
        ProgressRoute progress;
        progress.setRoute(&progressSink);
        TargetCell target(t);
        MeklValue r = makeImageResolution(progress, target, true, 512.0, 256.0, name);
        EXPECT_EQ(r.asRecord()[0].value().asReal(), 512.0);
        EXPECT_EQ(progressSink.text(), warningLine(name) + usingLine("512", "256", name));
    }
    StringOutput progressSink;
    ProgressRoute progress;
    progress.setRoute(&progressSink);
    TargetCell bugs(target::RaiseBug{});
    // The Bug passes out before anything is written, so the progress route stays empty.
    EXPECT_THROW(makeImageResolution(progress, bugs, true, 512.0, 256.0, name), Bug);
    EXPECT_EQ(progressSink.text(), "");
}

// An object file may name anything as its image: a pipe (whose open would
// wait for a writer) or a folder is taken like a file that is missing.
TEST(ImageResolutions, OnlyRegularFilesAreOpened) {
    test::TempDir dir;
    // Makes a named pipe with owner read and write; the test needs this call to succeed.
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.bmp");
    for (auto [leaf, reason] :
         {std::pair{"pipe.bmp", "Not a regular file"}, std::pair{"folder.bmp", "Is a directory"}}) {
        SCOPED_TRACE(leaf);
        Detection r = detect(dir, leaf, nullptr);
        const std::string name = (dir / leaf).string();
        // The cause differs by kind: a pipe gives "Not a regular file" and a folder gives "Is a
        // directory", each chained under the same open message.
        EXPECT_EQ(r.reports, exnToTextOrCause("Could not open file " + name + "\n", Io(reason)));
        EXPECT_EQ(r.progress, warningLine(name) + usingLine("512", "256", name));
    }
}

TEST(ImageResolutions, GivenResolutionReadsNothing) {
    StringOutput progressSink, reportSink;
    ProgressRoute progress;
    progress.setRoute(&progressSink);
    TargetCell target(target::ToStream{&reportSink});
    // With detection off, the given 64.5 by 32 comes back unchanged and the path, which does not
    // exist, is never opened, so both sinks stay empty.
    MeklValue r = makeImageResolution(progress, target, false, 64.5, 32.0, "/no/such/file.bmp");
    EXPECT_EQ(r.asRecord()[0].value().asReal(), 64.5);
    EXPECT_EQ(r.asRecord()[1].value().asReal(), 32.0);
    EXPECT_EQ(progressSink.text(), "");
    EXPECT_EQ(reportSink.text(), "");
}

TEST(ImageResolutions, ResolutionOfANeutralName) {
    test::TempDir dir;
    test::writeFileBytes(dir / "t.tga", targa(0, 2, 20, 10).str());
    StringOutput progressSink, reportSink;
    ProgressRoute progress;
    progress.setRoute(&progressSink);
    TargetCell target(target::ToStream{&reportSink});
    ReportCells cells(reportSink);
    FieldAccess access(cells);
    const std::string path = (dir / "t.tga").string();
    // The neutral name is a record whose absolute flag is set and whose path lacks the leading
    // slash. The progress line names the full original path, so detection under the "Unix"
    // convention rebuilds that path from the record.
    MeklFields neutral({MeklField("absolute", MeklValue::BOOL(true)),
                        MeklField("path", MeklValue::STRING(path.substr(1))),
                        MeklField("volume", MeklValue::STRING(""))});
    // With defaults of 1 by 1, a width of 20 can only come from the Targa header.
    MeklValue r = makeImageResolution(progress, target, true, 1, 1, access, neutral, "Unix");
    EXPECT_EQ(r.asRecord()[0].value().asReal(), 20.0);
    EXPECT_EQ(progressSink.text(), usingLine("20", "10", path));
}

TEST(ImageResolutions, GuardedReadersChainTheirFailures) {
    StringOutput reportSink;
    TargetCell target(target::ToStream{&reportSink});
    InputPosition tga = InputPosition::ofBytes(targa(0, 2, 4, 4));
    InputPosition jpeg = InputPosition::ofBytes(kJpeg);

    // A guarded reader sends the target a context line naming the file, with the cause chained
    // under it, and then throws Error. The BMP reader rejects the Targa as NotBMPImage.
    EXPECT_THROW(readBMPResolution(tga, "a.tga", target), Error);
    EXPECT_EQ(reportSink.text(), exnToTextOrCause("Error: Could not read BMP image file a.tga\n", NotBMPImage()));
    reportSink.clear();

    EXPECT_THROW(readTargaResolution(jpeg, "b.jpg", target), Error);
    EXPECT_EQ(reportSink.text(), exnToTextOrCause("Error: Could not read Targa image file b.jpg\n", NotTargaImage()));
    reportSink.clear();

    // "BM" followed by 20 zero bytes passes the BMP probe but ends inside the header. The
    // SyntaxError from the word read becomes the cause under the BMP context.
    InputPosition shortBmp = InputPosition::ofBytes(Bytes().text("BM").zeros(20));
    EXPECT_THROW(readBMPResolution(shortBmp, "c.bmp", target), Error);
    EXPECT_EQ(reportSink.text(), exnToTextOrCause("Error: Could not read BMP image file c.bmp\n",
                                                  SyntaxError("Could not read 4 bytes as raw word32!", 18)));

    EXPECT_TRUE(probeBMPImage(InputPosition::ofBytes(bmp(1, 1))));
    EXPECT_FALSE(probeBMPImage(tga));
    EXPECT_FALSE(probeTargaImage(jpeg));
    // The probes read from the start whatever position they are given.
    EXPECT_TRUE(probeTargaImage(tga.advanced(5)));
}

TEST(ImageResolutions, RealImageFiles) {
    // The cases read image files from the fixtures directory, which this macro requires.
    MEKALO_REQUIRE_FIXTURES();
    struct Case {
        const char* file;
        double w, h;
    };
    // No expected size equals the 512 by 512 default, so falling back to the defaults would fail
    // every case.
    const Case cases[] = {
        {"images/white.bmp", 1, 1},         {"images/faerie2.bmp", 220, 193},
        {"images/m_rifl.bmp", 256, 256},    {"images/64.bmp", 64, 64},
        {"images/U2Texture.bmp", 128, 64},  {"images/rr-FRONTTEX.BMP", 64, 32},
        {"images/rr-Backtex.BMP", 16, 16},  {"images/gscr1.tga", 256, 256},
        {"images/water_can.tga", 256, 128}, {"images/euro_frnt_2.tga", 256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StringOutput progressSink, reportSink;
        ProgressRoute progress;
        progress.setRoute(&progressSink);
        TargetCell target(target::ToStream{&reportSink});
        const std::string name = (test::fixturesDir() / c.file).string();
        MeklValue r = makeImageResolution(progress, target, true, 512, 512, name);
        EXPECT_EQ(r.asRecord()[0].value().asReal(), c.w);
        EXPECT_EQ(r.asRecord()[1].value().asReal(), c.h);
        EXPECT_EQ(progressSink.text(), usingLine(realToString(c.w), realToString(c.h), name));
    }
}
