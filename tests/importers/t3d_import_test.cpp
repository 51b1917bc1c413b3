#include "importers/t3d_import.h"

#include <gtest/gtest.h>

#include <string>

#include "scene_text_support.h"

using namespace mekalo;
using namespace mekalo::test;

namespace {

std::string polygon(const std::string& firstLineRest, const std::string& vertexLines, const char* eol = "\n") {
    return std::string("   Begin Polygon") + firstLineRest + eol + "      Origin   +00000.000000,+00000.000000,+00000.000000" +
           eol + "      Normal   +00000.000000,+00000.000000,+00001.000000" + eol +
           "      TextureU +00001.000000,+00000.000000,+00000.000000" + eol +
           "      TextureV +00000.000000,+00001.000000,+00000.000000" + eol + vertexLines +
           "   End Polygon" + eol;
}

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
              "    vertices: [\n"
              "      {\n        point: {\n          x: 0.0\n          y: 0.0\n          z: 0.0\n        }\n      }\n"
              "      {\n        point: {\n          x: 1.0\n          y: 0.0\n          z: 0.0\n        }\n      }\n"
              "      {\n        point: {\n          x: 0.0\n          y: 1.0\n          z: 0.0\n        }\n      }\n"
              "    ]\n"
              "    faces: [\n"
              "      {\n"
              "        corners: [\n"
              "          {\n            vertex: 0\n          }\n"
              "          {\n            vertex: 1\n          }\n"
              "          {\n            vertex: 2\n          }\n"
              "        ]\n"
              "        surface: ~1\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "  images: []\n"
              "  surfaces: []\n"
              "}\n");
    EXPECT_EQ(h.progressText.text(), "Reading Unreal T3D Brush file tri.t3d \n");
    EXPECT_EQ(h.standardOutput.text(), "");
    EXPECT_EQ(h.reports.text(), "");
}

// Faces come last polygon first; vertices stay in file order, one per
// "Vertex" line, equal positions not shared; a polygon without vertices
// gives a face without corners.
TEST(T3DImport, SeveralPolygonsReverseTheFaceOrder) {
    const std::string text = "\n\t Begin PolyList\n" +
                             polygon("", "Vertex 0,0,0\nVertex 1,0,0\nVertex 1,1,0\nVertex 0,1,0\n") +
                             polygon(" Texture=Floor", "Vertex 0,0,0\nVertex 1,0,0\nVertex -2.5,0,1e1\n") +
                             polygon("", "") + "End PolyList\nBegin Junk that is never read";
    ImportHarness h;
    MeklValue scene = T3DImport::readT3D("three.t3d", text, h.ctx);
    auto vertexLine = [](const char* x, const char* y, const char* z) {
        return std::string("      {\n        point: {\n          x: ") + x + "\n          y: " + y +
               "\n          z: " + z + "\n        }\n      }\n";
    };
    auto face = [](std::initializer_list<int> corners) {
        std::string s = "      {\n        corners: ";
        if (corners.size() == 0) {
            s += "[]\n";
        } else {
            s += "[\n";
            for (int c : corners) s += "          {\n            vertex: " + std::to_string(c) + "\n          }\n";
            s += "        ]\n";
        }
        return s + "        surface: ~1\n      }\n";
    };
    EXPECT_EQ(sceneText(scene), "{\n  mesh: {\n    vertices: [\n" + vertexLine("0.0", "0.0", "0.0") +
                                    vertexLine("1.0", "0.0", "0.0") + vertexLine("1.0", "1.0", "0.0") +
                                    vertexLine("0.0", "1.0", "0.0") + vertexLine("0.0", "0.0", "0.0") +
                                    vertexLine("1.0", "0.0", "0.0") + vertexLine("~2.5", "0.0", "10.0") +
                                    "    ]\n    faces: [\n" + face({}) + face({4, 5, 6}) + face({0, 1, 2, 3}) +
                                    "    ]\n  }\n  images: []\n  surfaces: []\n}\n");
}

TEST(T3DImport, AMalformedPolygonEndsTheListAndFailsTheRead) {
    // The second polygon holds a line the reader does not know.
    const std::string text = "Begin PolyList\n" + polygon("", "Vertex 0,0,0\n") +
                             polygon("", "Pan U=0 V=0\nVertex 1,2,3\n") + "End PolyList\n";
    ImportHarness h;
    std::string message = errorOf([&] { T3DImport::readT3D("bad.t3d", text, h.ctx); });
    EXPECT_EQ(h.standardOutput.text(), "Syntax error: End PolyList expected\n");
    EXPECT_EQ(h.standardOutput.flushes(), 1);
    EXPECT_EQ(message, "Error: Could not read input file bad.t3d\n\nThe exception which caused this:\n" +
                           kSyntaxErrorText);
    EXPECT_EQ(h.progressText.text(), "Reading Unreal T3D Brush file bad.t3d \n");
}

TEST(T3DImport, ReadFailuresOfEveryKindGiveTheSameChain) {
    const std::string cases[] = {
        "Begin PolyList\n" + polygon("", "Vertex 1;2;3\n") + "End PolyList\n",
        "Begin PolyList\n" + polygon("", "Vertex 1,2,3\n"),                       // no End PolyList
        "Begin PolyList\n   Begin Polygon\n      Origin 0,0,0\n",                  // cut off
        "begin polylist\n" + polygon("", "") + "end polylist\n",                   // lower case
    };
    const std::string expectedHead[] = {
        "Syntax error: End PolyList expected\n",
        "Syntax error: End PolyList expected\n",
        "Syntax error: End PolyList expected\n",
        "Syntax error: Begin PolyList expected\n",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ImportHarness h;
        std::string message = errorOf([&] { T3DImport::readT3D("x.t3d", cases[i], h.ctx); });
        EXPECT_EQ(h.standardOutput.text(), expectedHead[i]);
        EXPECT_EQ(message, "Error: Could not read input file x.t3d\n\nThe exception which caused this:\n" +
                               kSyntaxErrorText);
    }
}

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
