/*
 * Checks the Unreal T3D brush importer end to end: readT3D turns the text of a PolyList into a
 * scene value, and the test compares that scene's whole printed form, with ImportHarness catching
 * progress, standard output and reports. polygon builds one Begin/End Polygon block with the four
 * axis lines in a fixed order, so each test varies only the rest of the first line and the vertex
 * lines. Failing reads are checked twice: the syntax message written to standard output, and the
 * chained Error message that reaches the caller. probeT3D is tested on its own, on raw starts of
 * text and with no context.
 */
#include "importers/t3d_import.h"

#include <gtest/gtest.h>

#include <string>

#include "scene_text_support.h"

using namespace mekalo;
using namespace mekalo::test;

namespace {

// eol ends every line this helper writes itself, but vertexLines go in exactly as given, so a
// caller that wants CR LF must end its own vertex lines with \r\n, as the CRLF test does.
std::string polygon(const std::string& firstLineRest, const std::string& vertexLines, const char* eol = "\n") {
    return std::string("   Begin Polygon") + firstLineRest + eol +
           "      Origin   +00000.000000,+00000.000000,+00000.000000" + eol +
           "      Normal   +00000.000000,+00000.000000,+00001.000000" + eol +
           "      TextureU +00001.000000,+00000.000000,+00000.000000" + eol +
           "      TextureV +00000.000000,+00001.000000,+00000.000000" + eol + vertexLines + "   End Polygon" + eol;
}

// CR LF line ends still read. The attributes after Begin Polygon leave no trace in the scene, each
// face prints with surface ~1 (faceText writes -1 with a tilde), and images and surfaces stay
// empty.
TEST(T3DImport, OneTriangleWithCrlfLineEnds) {
    const std::string text = "Begin PolyList\r\n" +
                             polygon(" Item=OUTSIDE Texture=Wall Flags=1073741824 Link=0",
                                     "      Vertex   +00000.000000,+00000.000000,+00000.000000\r\n"
                                     "      Vertex   +00001.000000,+00000.000000,+00000.000000\r\n"
                                     "      Vertex   +00000.000000,+00001.000000,+00000.000000\r\n",
                                     "\r\n") +
                             "End PolyList\r\n";
    ImportHarness h;
    MeklValue scene = T3DImport::readT3D("tri.t3d", text, h.ctx);
    EXPECT_EQ(sceneText(scene),
              "{\n"
              "  mesh: {\n"
              "    vertices: [\n" +
                  vertexText("0.0", "0.0", "0.0") + vertexText("1.0", "0.0", "0.0") + vertexText("0.0", "1.0", "0.0") +
                  "    ]\n"
                  "    faces: [\n" +
                  faceText({0, 1, 2}, -1) +
                  "    ]\n"
                  "  }\n"
                  "  images: []\n"
                  "  surfaces: []\n"
                  "}\n");
    // Progress gets one line naming the file, with a blank before its line end. A successful read
    // writes nothing to standard output or to the reports.
    EXPECT_EQ(h.progressText.text(), "Reading Unreal T3D Brush file tri.t3d \n");
    EXPECT_EQ(h.standardOutput.text(), "");
    EXPECT_EQ(h.reports.text(), "");
}

// Faces come last polygon first; vertices stay in file order, one per
// "Vertex" line, equal positions not shared; a polygon without vertices
// gives a face without corners.
TEST(T3DImport, SeveralPolygonsReverseTheFaceOrder) {
    // Blanks, tabs and line ends may stand before the list, and the Begin Junk after End PolyList
    // causes no error. In the second polygon, -2.5 prints as ~2.5 and 1e1 as 10.0.
    const std::string text = "\n\t Begin PolyList\n" +
                             polygon("", "Vertex 0,0,0\nVertex 1,0,0\nVertex 1,1,0\nVertex 0,1,0\n") +
                             polygon(" Texture=Floor", "Vertex 0,0,0\nVertex 1,0,0\nVertex -2.5,0,1e1\n") +
                             polygon("", "") + "End PolyList\nBegin Junk that is never read";
    ImportHarness h;
    MeklValue scene = T3DImport::readT3D("three.t3d", text, h.ctx);
    // There are seven vertices for seven Vertex lines, so the repeated positions of polygons one
    // and two appear again at indices 4 and 5. The faces run from the empty third polygon back to
    // the first.
    EXPECT_EQ(sceneText(scene), "{\n  mesh: {\n    vertices: [\n" + vertexText("0.0", "0.0", "0.0") +
                                    vertexText("1.0", "0.0", "0.0") + vertexText("1.0", "1.0", "0.0") +
                                    vertexText("0.0", "1.0", "0.0") + vertexText("0.0", "0.0", "0.0") +
                                    vertexText("1.0", "0.0", "0.0") + vertexText("~2.5", "0.0", "10.0") +
                                    "    ]\n    faces: [\n" + faceText({}, -1) + faceText({4, 5, 6}, -1) +
                                    faceText({0, 1, 2, 3}, -1) + "    ]\n  }\n  images: []\n  surfaces: []\n}\n");
}

// The unknown Pan line makes the second polygon fail as a whole, so the list reader then wants End
// PolyList at that point. The message is flushed to standard output exactly once before the
// wrapped Error reaches the caller.
TEST(T3DImport, AMalformedPolygonEndsTheListAndFailsTheRead) {
    // The second polygon holds a line the reader does not know.
    const std::string text = "Begin PolyList\n" + polygon("", "Vertex 0,0,0\n") +
                             polygon("", "Pan U=0 V=0\nVertex 1,2,3\n") + "End PolyList\n";
    ImportHarness h;
    std::string message = errorOf([&] { T3DImport::readT3D("bad.t3d", text, h.ctx); });
    EXPECT_EQ(h.standardOutput.text(), "Syntax error: End PolyList expected\n");
    EXPECT_EQ(h.standardOutput.flushes(), 1);
    EXPECT_EQ(message,
              "Error: Could not read input file bad.t3d\n\nThe error which caused this:\n"
              "Syntax error: End PolyList expected\n");
    EXPECT_EQ(h.progressText.text(), "Reading Unreal T3D Brush file bad.t3d \n");
}

// A bad separator, a missing end and a cut-off polygon all give End PolyList expected, because the
// polygons stop at the first one that fails. Only the lower-case header fails earlier, since
// keywords are matched with their case.
TEST(T3DImport, ReadFailuresOfEveryKindGiveTheSameChain) {
    const std::string cases[] = {
        "Begin PolyList\n" + polygon("", "Vertex 1;2;3\n") + "End PolyList\n",
        "Begin PolyList\n" + polygon("", "Vertex 1,2,3\n"),        // no End PolyList
        "Begin PolyList\n   Begin Polygon\n      Origin 0,0,0\n",  // cut off
        "begin polylist\n" + polygon("", "") + "end polylist\n",   // lower case
    };
    const std::string expectedHead[] = {
        "Syntax error: End PolyList expected\n",
        "Syntax error: End PolyList expected\n",
        "Syntax error: End PolyList expected\n",
        "Syntax error: Begin PolyList expected\n",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Each case gets a new harness, so one case's output cannot show up in the next case's
        // expectations.
        ImportHarness h;
        std::string message = errorOf([&] { T3DImport::readT3D("x.t3d", cases[i], h.ctx); });
        EXPECT_EQ(h.standardOutput.text(), expectedHead[i]);
        EXPECT_EQ(message,
                  "Error: Could not read input file x.t3d\n\nThe error which caused this:\n" + expectedHead[i]);
    }
}

// Accepted text begins with Begin PolyList and then Begin Polygon, case kept. Blanks, tabs and CR
// LF may stand before and between the two, and nothing need separate them, so Begin Polygonal
// passes. Words after PolyList, a leading vertical tab, an empty text and a cut-off keyword are
// all refused.
TEST(T3DImport, ProbeNeedsTheListAndAPolygonAtTheStart) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"Begin PolyList\nBegin Polygon", true},
        {" \r\n\tBegin PolyList \r\n  Begin Polygon Item=X", true},
        {"Begin PolyListBegin Polygonal", true},
        {"Begin PolyList\nEnd PolyList\n", false},
        {"Begin PolyList Num=35 Max=20000\nBegin Polygon", false},
        {"begin polylist\nbegin polygon", false},
        {"BEGIN POLYLIST\nBEGIN POLYGON", false},
        {"Begin Map\nBegin PolyList\nBegin Polygon", false},
        {"\vBegin PolyList\nBegin Polygon", false},
        {"", false},
        {"Begin Poly", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(T3DImport::probeT3D(c.text), c.accepted);
    }
}

}  // namespace
