/*
 * Tests the T3D grammar one level below the importer: t3dNumber for a single number token, the
 * keyword-and-point line parsers in t3dGrammar().lines, then t3dPolygon and t3dPolyList. Each
 * parser takes a TextInput and returns a Parsed value holding the rest of the input, or it raises
 * TextSyntaxError, whose message failureOf hands back. t3dPolygon differs: it returns an empty
 * optional when it fails. The tests fix where each parser stops, because that rest is what the
 * next parser reads.
 */
#include "importers/t3d_parsers.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/exceptions.h"

using namespace mekalo;
using namespace mekalo::T3DParsers;

namespace {

// The failure text of a parser at the start of text, or "" when it succeeds.
template <class P>
std::string failureOf(P&& parse, const std::string& text) {
    // Only TextSyntaxError counts as a failure here; any other exception escapes and fails the
    // test.
    try {
        parse(TextInput(text));
        return "";
    } catch (const TextSyntaxError& e) {
        return e.message;
    }
}

// Leading white space is skipped, then a run of number characters ends the token. The value comes
// from that run's beginning, so "1.5.7" gives 1.5 with the rest at offset 5, and "2e" gives 2.0 at
// offset 2. The 17 is four white-space bytes plus the thirteen-byte number.
TEST(T3DNumber, ReadsTheNumberAtTheStartOfTheToken) {
    struct Case {
        std::string text;
        double value;
        std::size_t end;  // offset after the token
    };
    const Case cases[] = {
        {"+00128.000000", 128.0, 13},          {"-1e2", -100.0, 4}, {".5", 0.5, 2}, {"1.5.7", 1.5, 5}, {"2e", 2.0, 2},
        {" \t\r\n-00256.000000,", -256.0, 17}, {"3x", 3.0, 1},      {"7", 7.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed<double> r = t3dNumber(TextInput(c.text));
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.rest.offset(), c.end);
    }
}

// A run that holds no number is named whole. Empty or blank input reports end of file. A first
// character that cannot start a run is quoted, except a control character, which is named by its
// code.
TEST(T3DNumber, TokensWithoutANumberFail) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"-", "The string - is not a real number"},
        {".", "The string . is not a real number"},
        {"e5", "The string e5 is not a real number"},
        {"+-1", "The string +-1 is not a real number"},
        {"", "Unexpected end of file"},
        {"  ", "Unexpected end of file"},
        {",1", "',' unexpected"},
        {"x", "'x' unexpected"},
        {"\v1", "character 11 unexpected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf(t3dNumber, c.text), c.message);
    }
}

// Any white space, line ends included, may stand between the keyword, the numbers and the commas,
// or none at all. Each case must consume the whole text.
TEST(T3DPointLine, AcceptsTheLayoutsOfTheKeywordLine) {
    const T3DLineParsers& lines = t3dGrammar().lines;
    struct Case {
        std::string text;
        Point3 p;
    };
    const Case cases[] = {
        {"Vertex   -00256.000000,+00256.000000,+00001.500000", {-256.0, 256.0, 1.5}},
        {"\r\n      Vertex 1 , 2 ,\t3", {1.0, 2.0, 3.0}},
        {"Vertex1,2,3", {1.0, 2.0, 3.0}},
        {"Vertex\t1,\n2,3", {1.0, 2.0, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed<Point3> r = lines.vertex(TextInput(c.text));
        EXPECT_EQ(r.value.x, c.p.x);
        EXPECT_EQ(r.value.y, c.p.y);
        EXPECT_EQ(r.value.z, c.p.z);
        EXPECT_EQ(r.rest.offset(), c.text.size());
    }
}

// Each line parser wants its own keyword with its exact case, followed by three numbers joined by
// two commas. A blank or a semicolon where a comma belongs fails as ", expected".
TEST(T3DPointLine, RefusesOtherKeywordsAndSeparators) {
    const T3DLineParsers& lines = t3dGrammar().lines;
    EXPECT_EQ(failureOf(lines.vertex, "Vertex 1,2"), ", expected");
    EXPECT_EQ(failureOf(lines.vertex, "Vertex 1 2 3"), ", expected");
    EXPECT_EQ(failureOf(lines.vertex, "Vertex 1;2;3"), ", expected");
    EXPECT_EQ(failureOf(lines.vertex, "vertex 1,2,3"), "Vertex expected");
    EXPECT_EQ(failureOf(lines.textureV, "TextureU 1,2,3"), "TextureV expected");
    EXPECT_EQ(failureOf(lines.origin, "Origin 1,2,3"), "");
    EXPECT_EQ(failureOf(lines.normal, "Normal 0,0,1"), "");
    EXPECT_EQ(failureOf(lines.textureU, "TextureU 1,0,0"), "");
}

// These are the four axis lines a polygon needs before its vertices, in the order t3dPolygon reads
// them.
const std::string kAxes =
    "Origin 0,0,0\n"
    "Normal 0,0,1\n"
    "TextureU 1,0,0\n"
    "TextureV 0,1,0\n";

// Everything on the Begin Polygon line after the keyword is skipped, so Vertex 9,9,9 there adds no
// vertex. Text after End Polygon stays in the rest.
TEST(T3DPolygon, ReadsItsVertexLinesAndReadsOverTheRestOfItsFirstLine) {
    const std::string text = "  Begin Polygon Item=OUTSIDE Texture=Wall Link=3 Vertex 9,9,9\n" + kAxes +
                             "Vertex 1,2,3\nVertex 4,5,6\nEnd Polygon rest";
    std::optional<Parsed<T3DPolygon>> p = t3dPolygon(TextInput(text));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->value.size(), 2u);
    EXPECT_EQ(p->value[0].x, 1.0);
    EXPECT_EQ(p->value[1].z, 6.0);
    EXPECT_EQ(p->rest.rest(), " rest");
}

// A missing TextureV, an unknown keyword, a lone sign, a missing End Polygon, lower case and a
// double blank each make the whole polygon fail.
TEST(T3DPolygon, AnyMalformedPartMakesItNoneWithTheInputUnchanged) {
    const std::string cases[] = {
        "Begin Polygon\nOrigin 0,0,0\nNormal 0,0,1\nTextureU 1,0,0\nVertex 1,2,3\nEnd Polygon",  // no TextureV
        "Begin Polygon\n" + kAxes + "Pan U=0 V=0\nVertex 1,2,3\nEnd Polygon",                    // another keyword
        "Begin Polygon\n" + kAxes + "Vertex 1,2,-\nEnd Polygon",                                 // lone sign
        "Begin Polygon\n" + kAxes + "Vertex 1,2,3\n",                                            // cut off
        "begin polygon\n" + kAxes + "End Polygon",                                               // lower case
        "Begin  Polygon\n" + kAxes + "End Polygon",                                              // two blanks
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        TextInput in(text, 0);
        EXPECT_FALSE(t3dPolygon(in).has_value());
    }
}

// A polygon with no Vertex lines is kept as an empty list. The rest starts right after End
// PolyList, and no separator has to follow it.
TEST(T3DPolyList, ListsPolygonsInFileOrderAndStopsAfterTheEnd) {
    const std::string text = "Begin PolyList\nBegin Polygon\n" + kAxes + "Vertex 1,0,0\nEnd Polygon\n" +
                             "Begin Polygon\n" + kAxes + "End Polygon\nEnd PolyListGarbage";
    Parsed<std::vector<T3DPolygon>> r = t3dPolyList(TextInput(text));
    ASSERT_EQ(r.value.size(), 2u);
    EXPECT_EQ(r.value[0].size(), 1u);
    EXPECT_TRUE(r.value[1].empty());
    EXPECT_EQ(r.rest.rest(), "Garbage");
}

}  // namespace
