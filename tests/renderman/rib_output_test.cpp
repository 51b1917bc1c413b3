/*
 * Tests the RIB writer: number texts, the outF/outSPF/outNLF/countF routes, quoting, arrays and
 * parameter lists, and writeRIBFile, which reports progress, opens a file in a numbered slot, runs
 * a body and ends the file. The Export fixture sends the routes' internal reports to a string sink
 * and raises Error on failure, and write runs one body and reads back the file it produced. With
 * no file open, each route writes a report instead of output. Slots and open output streams are
 * shared state, and the tests check that no failed export keeps either.
 */
#include "renderman/rib_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>

#include "errors/out_stream.h"
#include "support/test_support.h"

using namespace mekalo;

namespace {

// The routes with their report cells, a token set and a progress sink.
struct Export {
    StringOutput internal, progressText;
    // The routes' internal reports are collected as text in the internal sink.
    TargetCell internalTarget{target::ToStream{&internal}};
    // errorTarget raises Error, so a failed write reaches the test as an exception.
    TargetCell errorTarget{target::RaiseError{}};
    ProgressRoute progress;
    RibTokenSet tokens;
    // routes is built from internalTarget; members are constructed in declaration order, so
    // internalTarget must be declared before routes.
    RibRoutes routes{internalTarget};

    Export() { progress.setRoute(&progressText); }

    // Writes one RIB file with body and returns its text.
    std::string write(const std::string& fileName, const std::function<void(RibRoutes&)>& body) {
        // The body runs inside writeRIBFile while the file is open, and the whole file is read
        // back afterwards.
        writeRIBFile(routes, progress, tokens, errorTarget, fileName, "", [&] { body(routes); });
        return test::readFileBytes(fileName);
    }
};

// This is the report each route writes when it is called with no file open, naming the route.
std::string noFile(const char* primitive) {
    return std::string("ERROR in RIB generator: No RIB file is open! (") + primitive + ")\n";
}

}  // namespace

// Integral values print without a fraction, and zero of either sign prints as 0.0. The cases match
// rounding to twelve significant digits, so 0.1+0.2 prints 0.3 and 2/3 prints 0.666666666667. 1e11
// still fits in full, while 1e12 switches to exponent form.
TEST(RibOutput, RealAndIntegerTexts) {
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {-30.0, "-30"},
        {90.0, "90"},
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {0.1 + 0.2, "0.3"},
        {1.0e-5, "1e-05"},
        {1.0e20, "1e+20"},
        {2.0 / 3.0, "0.666666666667"},
        {1.0e11, "100000000000"},
        {1.0e12, "1e+12"},
        {-2.5e-7, "-2.5e-07"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(ribReal(c.x), c.text) << c.text;
    EXPECT_EQ(ribInt(0), "0");
    EXPECT_EQ(ribInt(-5), "-5");
    // The most negative 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit
    // in an int.
    EXPECT_EQ(ribInt(-2147483647 - 1), "-2147483648");
}

// Each of outF, outSPF, outNLF and countF reports once per call, countF then returns 0, and
// ribQuoted writes through outF. endRIBFile has its own report, and no progress appears because no
// file was begun.
TEST(RibOutput, WithoutAFileEveryRouteReports) {
    Export e;
    outF(e.routes, "Format 480 480 1");
    outSPF(e.routes);
    outNLF(e.routes);
    EXPECT_EQ(countF(e.routes), 0);
    ribQuoted(e.routes, "x");  // three outF calls, three reports
    EXPECT_EQ(e.internal.text(), noFile("outF") + noFile("outSPF") + noFile("outNLF") + noFile("countF") +
                                     noFile("outF") + noFile("outF") + noFile("outF"));
    e.internal.clear();
    endRIBFile(e.routes);
    EXPECT_EQ(e.internal.text(), "No RIB file has been opened! (End)\n");
    EXPECT_EQ(e.progressText.text(), "");
}

// outSPF writes a blank, then a line end once the line has passed 60 bytes, so lightcolor starts a
// new line. countF gives 0 because it is the file's first call. numberOf gives 0 for the file
// after writing.
TEST(RibOutput, TheLightStatementBreaksAfterTheSeparatorPast60Bytes) {
    test::TempDir dir;
    Export e;
    const std::string name = (dir / "scene.rib").string();
    std::string text = e.write(name, [](RibRoutes& r) {
        outF(r, "LightSource");
        outSPF(r);
        ribQuoted(r, "pointlight");
        outSPF(r);
        outF(r, ribInt(countF(r)));
        ribParameterList(r, {{"to", RIBPoint{{0.0, 0.0, 0.0}}},
                             {"intensity", RIBFloat{50.0}},
                             {"lightcolor", RIBColor{{1.0, 1.0, 1.0}}}});
        outNLF(r);
    });
    EXPECT_EQ(text,
              "LightSource \"pointlight\" 0 \"to\" [0.0 0.0 0.0] \"intensity\" [50] \n"
              "\"lightcolor\" [ 1 1 1]\n");
    EXPECT_EQ(e.progressText.text(), "Writing RenderMan RIB file " + name + "\n");
    EXPECT_EQ(e.internal.text(), "");
    EXPECT_EQ(e.tokens.numberOf(name), 0);
}

TEST(RibOutput, LineLength) {
    test::TempDir dir;
    Export e;
    std::string text = e.write((dir / "a.rib").string(), [](RibRoutes& r) {
        outF(r, std::string(59, 'a'));
        outSPF(r);  // 60 bytes: no break yet
        outF(r, "b");
        outSPF(r);                                                    // 62: break
        outF(r, std::string(30, 'c') + "\n" + std::string(29, 'd'));  // the "\n" does not reset the count
        outSPF(r);
        outF(r, "e");
        outNLF(r);
        // Sixty bytes plus the blank make 61, past 60, so this line breaks straight after its
        // separator.
        outF(r, std::string(60, 'f'));
        outSPF(r);
    });
    EXPECT_EQ(text, std::string(59, 'a') + " b \n" + std::string(30, 'c') + "\n" + std::string(29, 'd') + " \ne\n" +
                        std::string(60, 'f') + " \n");
}

// countF numbers its calls from 0 within one file, and each new file starts again at 0. After
// write, currentSlot is -1 and the routes report as they do without a file.
TEST(RibOutput, CountRestartsInEveryFile) {
    test::TempDir dir;
    Export e;
    auto counts = [](RibRoutes& r) {
        for (int i = 0; i < 3; ++i) outF(r, ribInt(countF(r)));
    };
    EXPECT_EQ(e.write((dir / "a.rib").string(), counts), "012");
    EXPECT_EQ(e.write((dir / "b.rib").string(), counts), "012");
    EXPECT_EQ(e.routes.currentSlot(), -1);
    outF(e.routes, "after");  // the file is closed again
    EXPECT_EQ(e.internal.text(), noFile("outF"));
}

// Text sent with outF to the progress route lands only in the progress sink, after the line that
// writeRIBFile wrote itself.
TEST(RibOutput, ProgressNeverReachesTheRibFile) {
    test::TempDir dir;
    Export e;
    const std::string name = (dir / "a.rib").string();
    std::string text = e.write(name, [&](RibRoutes& r) {
        outF(r, "WorldBegin");
        outF(e.progress, "Writing RenderMan shader file wood.sl\n");
        outNLF(r);
    });
    EXPECT_EQ(text, "WorldBegin\n");
    EXPECT_EQ(e.progressText.text(),
              "Writing RenderMan RIB file " + name + "\nWriting RenderMan shader file wood.sl\n");
}

// Quote and backslash get a backslash, the seven C control characters their letter escapes, and
// other bytes below 32 or from 127 up three octal digits. Blank, tilde and apostrophe pass
// unchanged. Each case rewrites q.rib.
TEST(RibOutput, Quoting) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"a\"b", "\"a\\\"b\""},
        {"C:\\x.bmp", "\"C:\\\\x.bmp\""},
        {"\a\b\t\n\v\f\r", "\"\\a\\b\\t\\n\\v\\f\\r\""},
        {std::string("\0\x01\x1b\x1f", 4), "\"\\000\\001\\033\\037\""},
        {"\x7f\x80\xc8\xff", "\"\\177\\200\\310\\377\""},
        {" ~'", "\" ~'\""},
        {"", "\"\""},
    };
    test::TempDir dir;
    Export e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(e.write((dir / "q.rib").string(), [&](RibRoutes& r) { ribQuoted(r, c.in); }), c.out);
    }
}

// Real arrays put a blank before each element, so with brackets they read "[ 1 0.5 0.0]". A single
// float, string or point parameter has no blank after its bracket, while colours, float lists and
// point lists use the array form. Each parameter begins with a blank and its quoted name.
TEST(RibOutput, ArraysPointsAndParameters) {
    struct Case {
        const char* what;
        std::function<void(RibRoutes&)> write;
        std::string text;
    };
    const double reals[] = {1.0, 0.5, 0.0};
    const std::int32_t ints[] = {3, -1, 0};
    // clang-format off
    const Case cases[] = {
        {"array with brackets", [&](RibRoutes& r) { ribRealArray(r, reals, true); }, "[ 1 0.5 0.0]"},
        {"array without", [&](RibRoutes& r) { ribRealArray(r, reals, false); }, " 1 0.5 0.0"},
        {"empty array", [&](RibRoutes& r) { ribRealArray(r, {}, true); }, "[]"},
        {"integers", [&](RibRoutes& r) { ribIntList(r, ints); }, " 3 -1 0"},
        {"point", [](RibRoutes& r) { ribPoint(r, {0.0, -1.5, 2.0}); }, "0.0 -1.5 2"},
        {"float", [](RibRoutes& r) { ribParameterList(r, {{"Kd", RIBFloat{0.8}}}); }, " \"Kd\" [0.8]"},
        {"string", [](RibRoutes& r) { ribParameterList(r, {{"fileTex0", RIBString{"wood.bmp"}}}); },
         " \"fileTex0\" [\"wood.bmp\"]"},
        {"point parameter", [](RibRoutes& r) { ribParameterList(r, {{"to", RIBPoint{{0, 0, 0}}}}); },
         " \"to\" [0.0 0.0 0.0]"},
        {"colour", [](RibRoutes& r) { ribParameterList(r, {{"Cs", RIBColor{{1, 1, 1}}}}); }, " \"Cs\" [ 1 1 1]"},
        {"floats", [](RibRoutes& r) { ribParameterList(r, {{"s0", RIBFloats{{0.5, 0.25}}}}); },
         " \"s0\" [ 0.5 0.25]"},
        {"points", [](RibRoutes& r) { ribParameterList(r, {{"P", RIBPoints{{{0, 1, 0}, {1, 0, 0}}}}}); },
         " \"P\" [ 0.0 1 0.0 1 0.0 0.0]"},
        {"two parameters",
         [](RibRoutes& r) { ribParameterList(r, {{"Kd", RIBFloat{1}}, {"Ks", RIBFloat{0.2}}}); },
         " \"Kd\" [1] \"Ks\" [0.2]"},
    };
    // clang-format on
    test::TempDir dir;
    Export e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e.write((dir / "p.rib").string(), c.write), c.text);
    }
}

TEST(RibOutput, AFailedExportLeavesTheOlderFileAndFreesItsSlot) {
    test::TempDir dir;
    Export e;
    const std::string name = (dir / "broken.rib").string();
    test::writeFileBytes(name, "older\n");
    // The stream count is taken first, so the later checks compare against it rather than against
    // zero.
    const std::size_t streamsBefore = openOutStreamCount();
    try {
        e.write(name, [](RibRoutes& r) {
            outF(r, "version 3.03");
            outNLF(r);
            throw Error(1.0, "Internal error: boom\n");
        });
        ADD_FAILURE() << "no failure";
    } catch (const Error& err) {
        // The body's Error is wrapped as the cause of a write error, and its severity 1.0 is
        // carried over.
        EXPECT_EQ(err.message, "Error: Could not write output file " + name +
                                   "\n\nThe error which caused this:\nInternal error: boom\n");
        EXPECT_EQ(err.severity, 1.0);
    }
    EXPECT_EQ(e.routes.currentSlot(), -1);
    EXPECT_FALSE(e.routes.slotTaken(0));
    EXPECT_EQ(openOutStreamCount(), streamsBefore);
    // The half-written file is discarded; the older one stays, alone.
    EXPECT_EQ(test::readFileBytes(name), "older\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // The next export takes the same slot and works normally.
    EXPECT_EQ(e.write((dir / "next.rib").string(), [](RibRoutes& r) { outF(r, ribInt(countF(r))); }), "0");

    // More failed exports than there are slots, ending in every way the body
    // can end: none keeps a slot or a stream, so the next export still
    // writes its file.
    for (int i = 0; i <= RibRoutes::kSlots; ++i) {
        // i % 3 throws Error, Bug or Subscript in turn, over kSlots + 1 runs, one more than there
        // are slots.
        EXPECT_ANY_THROW(e.write(name, [i](RibRoutes& r) {
            outF(r, "x");
            if (i % 3 == 0) throw Error(1.0, "Internal error: boom\n");
            if (i % 3 == 1) throw Bug(1.0, "FOUND BUG: boom");
            throw Subscript();
        }));
    }
    EXPECT_EQ(e.routes.currentSlot(), -1);
    EXPECT_FALSE(e.routes.slotTaken(0));
    EXPECT_EQ(openOutStreamCount(), streamsBefore);
    // countF gives 0 again, so this file counts afresh in a free slot.
    EXPECT_EQ(e.write((dir / "last.rib").string(), [](RibRoutes& r) { outF(r, ribInt(countF(r))); }), "0");
}

TEST(RibOutput, AFileThatCannotBeOpenedUsesNoSlot) {
    test::TempDir dir;
    Export e;
    const std::string name = (dir / "no/such/dir.rib").string();
    bool bodyRan = false;
    try {
        // The parent directory does not exist, so the file cannot be opened.
        writeRIBFile(e.routes, e.progress, e.tokens, e.errorTarget, name, "", [&] { bodyRan = true; });
        ADD_FAILURE() << "no failure";
    } catch (const Error& err) {
        // The cause is given as an exception carrying the system's message, not as an error.
        EXPECT_EQ(err.message, "Error: Could not write output file " + name +
                                   "\n\nThe exception which caused this:\nNo such file or directory\n");
    }
    // The body never runs and no slot is taken, yet the progress line has already been written.
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(e.routes.currentSlot(), -1);
    EXPECT_FALSE(e.routes.slotTaken(0));
    EXPECT_EQ(e.progressText.text(), "Writing RenderMan RIB file " + name + "\n");
}

TEST(RibOutput, SlotsAreTakenLowestFirstAndCanRunOut) {
    // Files begun and never ended (only possible without writeRIBFile) keep
    // their slots; with all 100 taken, no file is made and the routes report.
    test::TempDir dir;
    Export e;
    // Each begin takes the lowest free slot, so the slots fill from 0 to kSlots - 1 in order.
    for (int i = 0; i < RibRoutes::kSlots; ++i) {
        beginRIBFile(e.routes, e.tokens, (dir / ("f" + std::to_string(i) + ".rib")).string());
        EXPECT_EQ(e.routes.currentSlot(), i);
    }
    // With no slot free, currentSlot is -1 and no file is created. outF, countF and endRIBFile
    // then report as though no file were open.
    beginRIBFile(e.routes, e.tokens, (dir / "full.rib").string());
    EXPECT_EQ(e.routes.currentSlot(), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "full.rib"));
    outF(e.routes, "x");
    EXPECT_EQ(countF(e.routes), 0);
    endRIBFile(e.routes);
    EXPECT_EQ(e.internal.text(), noFile("outF") + noFile("countF") + "No RIB file has been opened! (End)\n");
}
