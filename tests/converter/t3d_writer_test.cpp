// The T3D writer: exact texts of small scenes, polygon numbering and
// splitting, texture choice, warnings and failures.

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/t3d_writer.h"
#include "errors/exceptions.h"
#include "errors/out_stream.h"
#include "support/packed_records.h"
#include "support/test_support.h"
#include "t3d_writer_scenes.h"

using namespace mekalo;
using namespace mekalo::test::t3d;

namespace {

// Runs one write and returns the text of the Error it raises. If the write ends normally, the test
// is marked failed and an empty string is returned, so the caller's equality check fails as well.
// Exceptions of other types are not caught here and reach the test itself.
std::string errorMessage(Harness& h, const MeklValue& scene) {
    try {
        h.write(scene);
    } catch (const Error& e) {
        return e.message;
    }
    ADD_FAILURE() << "no Error";
    return "";
}

// ---------------------------------------------------------------------------
// Whole texts.

const char* const kDefaultQuad =
    "Begin PolyList\r\n"
    "   Begin Polygon Item=OUTSIDE Texture= Link=0\r\n"
    "      Origin   +00000.000000,+00000.001953,+00005.000000\r\n"
    "      Normal   +00000.000000,+00000.000000,-00001.000000\r\n"
    "      TextureU +00512.000000,+00000.000000,+00000.000000\r\n"
    "      TextureV +00000.000000,-00512.000000,+00000.000000\r\n"
    "      Vertex   +00000.000000,+00000.000000,+00005.000000\r\n"
    "      Vertex   +00001.000000,+00000.000000,+00005.000000\r\n"
    "      Vertex   +00001.000000,+00001.000000,+00005.000000\r\n"
    "      Vertex   +00000.000000,+00001.000000,+00005.000000\r\n"
    "   End Polygon\r\n"
    "End PolyList\r\n";

// Builds the four corners of the unit square in the plane at height z, in the order (0,0), (1,0),
// (1,1), (0,1). The faces below refer to them by the indices 0 to 3.
std::vector<MeklValue> unitSquareAt(double z) {
    return {vertex(0, 0, z), vertex(1, 0, z), vertex(1, 1, z), vertex(0, 1, z)};
}

// A scene with no vertices and no faces still gets the list's opening and closing lines, each
// ended by CR LF, and it raises no warning.
TEST(T3DWriter, EmptySceneIsTheBareList) {
    Harness h;
    EXPECT_EQ(h.write(sceneOf({}, {})), "Begin PolyList\r\nEnd PolyList\r\n");
    EXPECT_EQ(h.warnings.text(), "");
}

// Surface index -1 gives the face no texture record, so every texture field of kDefaultQuad comes
// from the writer's fallback mapping and the texture name after "Texture=" is empty.
TEST(T3DWriter, FaceWithoutSurfaceUsesTheDefaultMapping) {
    Harness h;
    EXPECT_EQ(h.write(sceneOf(unitSquareAt(5), {face(-1, {0, 1, 2, 3})})), kDefaultQuad);
}

TEST(T3DWriter, PlanarTexturePlacement) {
    // Scaled by 2 about the texture centre (the origin); a 256 x 128 image.
    Harness h;
    // The only step that is not an identity is the scale of 2. The expected TextureU of 128 is the
    // image width 256 divided by 2, and the TextureV of -64 is minus the height 128 divided by 2.
    // The name Brick is the image path with its directory and extension removed.
    std::vector<MeklValue> transforms = {step("TranslateXYZ", 0, 0, 0), rotation("RotateY", 0.0),
                                         rotation("RotateX", 0.0),      rotation("RotateZ", 0.0),
                                         step("ScaleXYZ", 2, 2, 2),     step("TranslateXYZ", -0.5, -0.5, 0)};
    MeklValue scene = sceneOf(unitSquareAt(3), {face(0, {0, 1, 2, 3})},
                              {surface({texture("color", "planar", 0, transforms)})},
                              {image(h.cells, "/tex/Brick.tga", 256, 128)});
    EXPECT_EQ(h.write(scene),
              "Begin PolyList\r\n"
              "   Begin Polygon Item=OUTSIDE Texture=Brick Link=0\r\n"
              "      Origin   -00001.000000,-00000.984375,+00003.000000\r\n"
              "      Normal   +00000.000000,+00000.000000,-00001.000000\r\n"
              "      TextureU +00128.000000,+00000.000000,+00000.000000\r\n"
              "      TextureV +00000.000000,-00064.000000,+00000.000000\r\n"
              "      Vertex   +00000.000000,+00000.000000,+00003.000000\r\n"
              "      Vertex   +00001.000000,+00000.000000,+00003.000000\r\n"
              "      Vertex   +00001.000000,+00001.000000,+00003.000000\r\n"
              "      Vertex   +00000.000000,+00001.000000,+00003.000000\r\n"
              "   End Polygon\r\n"
              "End PolyList\r\n");
    // A planar texture that has every field present writes without a single warning.
    EXPECT_EQ(h.warnings.text(), "");
}

// Builds a triangle with corners (0,0), (2,0) and (0,4) in z = 0. Its st pairs are (0,0), (1,0)
// and (s3,t3). It is textured by an st colour map that reads set 0 of each vertex, with a 64 x 32
// image.
MeklValue stTriangleScene(Harness& h, double s3, double t3) {
    return sceneOf({stVertex(0, 0, 0, 0, 0), stVertex(2, 0, 0, 1, 0), stVertex(0, 4, 0, s3, t3)}, {face(0, {0, 1, 2})},
                   {surface({texture("color", "st", 0, {}, 0)})}, {image(h.cells, "/maps/skin.bmp", 64, 32)});
}

TEST(T3DWriter, StTexturedTriangle) {
    Harness h;
    // With s3 = 0 and t3 = 1, s rises by 1 over 2 units of x, so TextureU is 0.5 x 64 = 32. t
    // rises by 1 over 4 units of y, so TextureV is 0.25 x 32 = 8, written with a minus sign as in
    // every case here.
    EXPECT_EQ(h.write(stTriangleScene(h, 0, 1)),
              "Begin PolyList\r\n"
              "   Begin Polygon Item=OUTSIDE Texture=skin Link=0\r\n"
              "      Origin   +00000.000000,+00000.125000,+00000.000000\r\n"
              "      Normal   +00000.000000,+00000.000000,-00001.000000\r\n"
              "      TextureU +00032.000000,+00000.000000,+00000.000000\r\n"
              "      TextureV +00000.000000,-00008.000000,+00000.000000\r\n"
              "      Vertex   +00000.000000,+00000.000000,+00000.000000\r\n"
              "      Vertex   +00002.000000,+00000.000000,+00000.000000\r\n"
              "      Vertex   +00000.000000,+00004.000000,+00000.000000\r\n"
              "   End Polygon\r\n"
              "End PolyList\r\n");
    EXPECT_EQ(h.warnings.text(), "");
}

TEST(T3DWriter, CollinearTextureCoordinatesWarnAndStillWrite) {
    Harness h;
    // The third corner gets st (2,0), which puts all three st points on the line t = 0. No mapping
    // from space onto the image can be solved from them, yet the triangle is still written with
    // all three corners.
    std::vector<WrittenPolygon> polygons = parseT3D(h.write(stTriangleScene(h, 2, 0)));
    EXPECT_EQ(h.warnings.text(), "Found badly UV-textured polygon!\n");
    // The notice is flushed on the warning stream at least once. It does not appear on the report
    // stream.
    EXPECT_GE(h.warnings.flushes(), 1);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].vertices.size(), 3u);
    EXPECT_EQ(h.reports.text(), "");  // nothing for the window
}

// ---------------------------------------------------------------------------
// Numbering, skipping and splitting.

TEST(T3DWriter, SkippedPolygonsKeepTheirNumbersAndDroppedOnesHaveNone) {
    // Four points lie along the x axis and two at y = 1, so some of the faces below have all their
    // corners on one line.
    Harness h;
    std::vector<MeklValue> vertices = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(2, 0, 0),
                                       vertex(3, 0, 0), vertex(0, 1, 0), vertex(1, 1, 0)};
    std::vector<MeklValue> faces = {
        face(-1, {0, 1, 2, 3}),  // all on one line: numbered 0, not written
        face(-1, {0, 1, 4}),     // 1
        face(-1, {1, 5}),        // two corners: reported and dropped, no number
        face(-1, {1, 5, 4}),     // 2
        face(-1, {4, 5}),        // dropped
    };
    // A face of three or more corners takes the next Link number even when it is collinear and
    // left out. A two-corner face is reported and takes no number. The two triangles that are
    // written therefore carry links 1 and 2.
    std::vector<WrittenPolygon> polygons = parseT3D(h.write(sceneOf(vertices, faces)));
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].link, 1);
    EXPECT_EQ(polygons[1].link, 2);
    // There is one report for each two-corner face. The all-collinear face adds nothing to either
    // stream.
    EXPECT_EQ(h.reports.text(), "Degenerate convex polygon found!\nDegenerate convex polygon found!\n");
    EXPECT_EQ(h.warnings.text(), "");
}

TEST(T3DWriter, FacesOfFewerThanTwoCornersAreNumberedButNotWritten) {
    Harness h;
    // The faces of zero and one corner use up numbers 0 and 1 without any report, unlike
    // two-corner faces, so the triangle is written with link 2.
    std::vector<MeklValue> faces = {face(-1, {}), face(-1, {0}), face(-1, {0, 1, 2})};
    std::vector<WrittenPolygon> polygons = parseT3D(h.write(sceneOf(unitSquareAt(0), faces)));
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].link, 2);
    EXPECT_EQ(h.reports.text(), "");
}

TEST(T3DWriter, NormalSkipsCollinearLeadingCornersAndEveryCornerIsWritten) {
    Harness h;
    // Corners 0, 1 and 2 lie on the x axis. The normal has to come from corner 3 at (1,1), the
    // first corner that leaves that line.
    std::vector<MeklValue> vertices = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(2, 0, 0), vertex(1, 1, 0)};
    const std::string& text = h.write(sceneOf(vertices, {face(-1, {0, 1, 2, 3})}));
    EXPECT_NE(text.find("      Normal   +00000.000000,+00000.000000,-00001.000000\r\n"), std::string::npos) << text;
    std::vector<WrittenPolygon> polygons = parseT3D(text);
    ASSERT_EQ(polygons.size(), 1u);
    ASSERT_EQ(polygons[0].vertices.size(), 4u);
    // The collinear corner (2,0) is still written, in its own place at index 2.
    EXPECT_EQ(polygons[0].vertices[0].x, 0.0);
    EXPECT_EQ(polygons[0].vertices[2].x, 2.0);
}

// Places n points evenly on a circle of radius 10 at height z = 1, counter-clockwise by angle, so
// they form a convex n-gon.
std::vector<MeklValue> circle(int n) {
    std::vector<MeklValue> v;
    for (int k = 0; k < n; ++k) {
        double a = 2 * 3.141592653589793 * k / n;
        v.push_back(vertex(10 * std::cos(a), 10 * std::sin(a), 1));
    }
    return v;
}

TEST(T3DWriter, LargeConvexFacesAreCutIntoPiecesOfAtMost16Corners) {
    // Each case pairs a corner count with the corner counts expected for the written pieces. In
    // every case the sizes add up to the corner count plus 2 for each piece after the first. For
    // example, 17 gives 16 + 3 = 19 = 17 + 2, and 31 gives 16 + 16 + 3 = 35 = 31 + 4.
    struct Case {
        int corners;
        std::vector<std::size_t> pieces;
    } cases[] = {{16, {16}}, {17, {16, 3}}, {20, {16, 6}}, {31, {16, 16, 3}}};
    for (const Case& c : cases) {
        Harness h;
        std::vector<std::int32_t> corners;
        for (int k = 0; k < c.corners; ++k) corners.push_back(k);
        std::vector<WrittenPolygon> polygons = parseT3D(h.write(sceneOf(circle(c.corners), {faceOf(-1, corners)})));
        ASSERT_EQ(polygons.size(), c.pieces.size()) << c.corners;
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            EXPECT_EQ(polygons[i].vertices.size(), c.pieces[i]) << c.corners;
            // Each piece takes its own Link number, counted from 0, so a face that is cut uses as
            // many numbers as it has pieces.
            EXPECT_EQ(polygons[i].link, static_cast<long>(i));
        }
    }
}

// A face whose projection shows no turn can still have a normal in space:
// vertices stacked in pairs (the same x and y, z apart), or a coordinate that
// is not a number. It is written, and cut like a convex face when it has more
// than 16 corners, since Unreal takes no polygon of more.
TEST(T3DWriter, LargeFaceWithoutTurnsThatHasANormalIsCutToo) {
    // Both faces below have 20 corners, so neither can be written as one polygon under the
    // 16-corner limit.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<MeklValue> vertices;
    };
    std::vector<MeklValue> stacked;
    std::vector<MeklValue> notANumber;
    // At each of ten angles, the stacked face gets two points with the same x and y, 0.001 apart
    // in z. Its outline seen along z therefore never turns.
    for (int k = 0; k < 10; ++k) {
        const double a = 2 * 3.141592653589793 * k / 10;
        stacked.push_back(vertex(10 * std::cos(a), 10 * std::sin(a), 0));
        stacked.push_back(vertex(10 * std::cos(a), 10 * std::sin(a), 0.001));
        // The second face has NaN for x at every corner. Its y and z trace a circle in pairs, the
        // second point of each pair 0.1 rad further round.
        notANumber.push_back(vertex(nan, 10 * std::cos(a), 10 * std::sin(a)));
        notANumber.push_back(vertex(nan, 10 * std::cos(a + 0.1), 10 * std::sin(a + 0.1)));
    }
    const std::vector<Case> cases = {{"stacked pairs", stacked}, {"x not a number", notANumber}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        std::vector<std::int32_t> corners;
        for (std::int32_t k = 0; k < 20; ++k) corners.push_back(k);
        std::vector<WrittenPolygon> polygons = parseT3D(h.write(sceneOf(c.vertices, {faceOf(-1, corners)})));
        ASSERT_FALSE(polygons.empty());
        // Only the limit of 16 corners per piece is checked. The number of pieces is left open for
        // both cases.
        for (const WrittenPolygon& p : polygons) EXPECT_LE(p.vertices.size(), 16u);
    }
}

TEST(T3DWriter, ConcaveFaceIsSplitIntoConvexPieces) {
    // The L-shaped hexagon: first cut along the diagonal from corner 0 to corner 2.
    Harness h;
    std::vector<MeklValue> vertices = {vertex(0, 0, 0), vertex(2, 0, 0), vertex(2, 1, 0),
                                       vertex(1, 1, 0), vertex(1, 2, 0), vertex(0, 2, 0)};
    // The six corners trace an L whose inner corner is (1,1). The face is written with no surface
    // and compared as pieces rather than as text.
    std::vector<WrittenPolygon> polygons = parseT3D(h.write(sceneOf(vertices, {face(-1, {0, 1, 2, 3, 4, 5})})));
    std::vector<std::vector<double>> pieces;
    for (const WrittenPolygon& p : polygons) {
        pieces.emplace_back();
        for (const Point3& v : p.vertices) pieces.back().push_back(v.x + 10 * v.y);
    }
    // Corners are named x + 10 y: the piece before the diagonal is concave
    // again and is cut from corner 0 to corner 3.
    EXPECT_EQ(pieces, (std::vector<std::vector<double>>{{0, 11, 21, 20}, {0, 12, 11}, {0, 2, 12}}));
    // The three pieces of the one face take links 0, 1 and 2, so the last piece has link 2.
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[2].link, 2);
}

TEST(T3DWriter, FaceThatNoDiagonalSplitsIsWrittenWholeWithANoticeOnTheWarningStream) {
    // A self-intersecting sliver as real objects have them: concave, and no
    // diagonal lies inside it.
    Harness h;
    // All four corners share the same z, and the x and y values are given to ten places so that
    // the face keeps its exact shape.
    std::vector<MeklValue> vertices = {vertex(87.7474594116, 84.6088886261, -21.8955922127),
                                       vertex(88.7623596191, 84.7878813744, -21.8955922127),
                                       vertex(90.9526205063, 85.8240413666, -21.8955922127),
                                       vertex(91.0171175003, 85.835416317, -21.8955922127)};
    std::vector<WrittenPolygon> polygons = parseT3D(h.write(sceneOf(vertices, {face(-1, {0, 1, 2, 3})})));
    // The face is written once, whole, with its four corners, even though it could not be split.
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].vertices.size(), 4u);
    // rfind with a start of 0 can only match at position 0, so this checks that the warning text
    // begins with the notice followed by the first corner. In that corner the minus sign of z is
    // printed as ~.
    EXPECT_EQ(h.warnings.text().rfind("Possible bug: Could not split concave polygon!\n"
                                      "Try to remove polygons with more than 16 vertices in your object.\n"
                                      "As a debugging reference, here are the vertex coordinates:\n"
                                      "{x = 87.7474594116, y = 84.6088886261, z = ~21.8955922127}, ",
                                      0),
              0u)
        << h.warnings.text();
    EXPECT_EQ(h.reports.text(), "");
}

TEST(T3DWriter, LargeFaceThatNoDiagonalSplitsIsCutIntoPiecesOfAtMost16Corners) {
    // A self-intersecting face of 23 corners in which no diagonal qualifies.
    const double xy[23][2] = {{16, 5}, {13, 14}, {5, 19}, {15, 4},  {6, 20}, {19, 15}, {0, 1},   {9, 8},
                              {19, 1}, {9, 4},   {10, 3}, {1, 16},  {8, 6},  {15, 1},  {18, 19}, {6, 19},
                              {2, 3},  {16, 13}, {8, 3},  {13, 10}, {0, 11}, {6, 5},   {1, 18}};
    Harness h;
    std::vector<MeklValue> vertices;
    std::vector<std::int32_t> corners;
    // Corner k of the face is vertex k, so the face lists all 23 vertices in the order of the
    // table.
    for (const auto& p : xy) {
        corners.push_back(static_cast<std::int32_t>(vertices.size()));
        vertices.push_back(vertex(p[0], p[1], 0));
    }
    std::vector<WrittenPolygon> polygons = parseT3D(h.write(sceneOf(vertices, {faceOf(-1, corners)})));
    ASSERT_EQ(polygons.size(), 2u);
    // The pieces have 16 and 9 corners, which add up to 25 = 23 + 2, just as a convex face of 23
    // corners would be cut.
    EXPECT_EQ(polygons[0].vertices.size(), 16u);
    EXPECT_EQ(polygons[1].vertices.size(), 9u);
    // As in the sliver case, a starts-with check. The notice appears even though the face was then
    // cut.
    EXPECT_EQ(h.warnings.text().rfind("Possible bug: Could not split concave polygon!\n", 0), 0u);
}

TEST(T3DWriter, NaNCoordinateIsWrittenInTheNonFiniteForm) {
    Harness h;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The sign is the NaN's sign bit, as fixed-point printing shows it.
    std::vector<MeklValue> vertices = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(-nan, 1, nan)};
    const std::string& text = h.write(sceneOf(vertices, {face(-1, {0, 1, 2})}));
    // The zero padding sits between the sign and "nan", exactly where it would sit for a number.
    // That is why the text "-nan" never appears, which the next check confirms.
    EXPECT_NE(text.find("      Vertex   -00nan.000000,+00001.000000,+00nan.000000\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("-nan"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Texture choice.

TEST(T3DWriter, TextureChoice) {
    // Each case gives the texture list of the one surface, the name expected after "Texture=" and
    // the exact warning text. A cylindrical texture or a bump channel leaves the name empty, and
    // of two planar colour textures the first one wins.
    struct Case {
        const char* what;
        std::vector<MeklValue> textures;
        const char* name;
        const char* warnings;
    } cases[] = {
        {"cylindrical colour", {texture("color", "cylindrical", 0)}, "", ""},
        {"planar bump", {texture("bump", "planar", 0)}, "", ""},
        {"first of two", {texture("color", "planar", 0), texture("color", "planar", 1)}, "Brick", ""},
        {"passed-over texture with a broken image",
         {texture("bump", "planar", -1), texture("diffusion", "st", 7), texture("color", "planar", 1)},
         "Wall",
         ""},
        {"not a record first",
         {MeklValue::INT(3), texture("color", "planar", 0)},
         "",
         "Internal error: Expected RECORD type not found in ExportUnrealT3D.getFirstColorTexture!\n"},
        {"without channel",
         {MeklValue::RECORD({{"projection", MeklValue::STRING("planar")}, {"image", MeklValue::INT(0)}}),
          texture("color", "planar", 1)},
         "Wall",
         "Internal Error: Expected field textureChannel not found in texture data!\n"},
        {"without projection",
         {MeklValue::RECORD({{"textureChannel", MeklValue::STRING("color")}, {"image", MeklValue::INT(0)}})},
         "",
         "Internal Error: Expected field projection not found in texture data!\n"},
        {"accepted without transforms",
         {MeklValue::RECORD({{"textureChannel", MeklValue::STRING("color")},
                             {"projection", MeklValue::STRING("planar")},
                             {"image", MeklValue::INT(1)}})},
         "Wall",
         "Internal Error: Expected field transforms not found in texture data!\n"},
    };
    // A non-record entry ends the search with a warning, even though a usable texture follows it.
    // A record without a channel is warned about and passed over. A record without transforms is
    // still chosen. Textures that are passed over never have their image looked up, so image
    // indices of -1 and 7 cause no failure.
    for (const Case& c : cases) {
        Harness h;
        // Image 0 uses backslashes and image 1 uses slashes. The names Brick and Wall show that
        // both separators are stripped, along with the extension.
        std::vector<MeklValue> images = {image(h.cells, "C:\\textures\\Brick.bmp", 512, 512),
                                         image(h.cells, "/tex/Wall.tga", 512, 512)};
        MeklValue scene = sceneOf(unitSquareAt(0), {face(0, {0, 1, 2, 3})}, {surface(c.textures)}, images);
        std::vector<WrittenPolygon> polygons = parseT3D(h.write(scene));
        ASSERT_EQ(polygons.size(), 1u) << c.what;
        EXPECT_EQ(polygons[0].texture, c.name) << c.what;
        EXPECT_EQ(h.warnings.text(), c.warnings) << c.what;
    }
}

// A surface that is not a record, or a record without textures, is warned about. The face then
// gets exactly the text of a face that has no surface.
TEST(T3DWriter, SurfaceProblemsThatLeaveTheDefault) {
    struct Case {
        MeklValue surface;
        const char* warnings;
    } cases[] = {
        {MeklValue::STRING("not a surface"),
         "Internal Error: Expected RECORD type not found in ExportUnrealT3D.prepareSurface!\n"},
        {MeklValue::RECORD({{"name", MeklValue::STRING("bare")}}),
         "Internal Error: Expected field textures not found in ExportUnlrealT3D.prepareSurface!\n"},
    };
    for (const Case& c : cases) {
        Harness h;
        std::string text = h.write(sceneOf(unitSquareAt(5), {face(0, {0, 1, 2, 3})}, {c.surface}));
        EXPECT_EQ(text, kDefaultQuad);
        EXPECT_EQ(h.warnings.text(), c.warnings);
    }
}

TEST(T3DWriter, CornersWithoutCoordinatesOfTheSetStandAtZero) {
    // Vertex 0 of the golden st triangle has (0, 0): leaving its coordinates
    // out gives the same polygon.
    Harness h;
    // This is the st triangle with s3 = 0 and t3 = 1, whose text is fixed in StTexturedTriangle.
    const std::string golden = h.write(stTriangleScene(h, 0, 1));
    // Vertex 0 is built with plain vertex(), so it has no st sets. Reading it as (0,0) must give
    // the golden text byte for byte, with no warning.
    MeklValue scene = sceneOf({vertex(0, 0, 0), stVertex(2, 0, 0, 1, 0), stVertex(0, 4, 0, 0, 1)}, {face(0, {0, 1, 2})},
                              {surface({texture("color", "st", 0, {}, 0)})},
                              {image(h.cells, "/maps/skin.bmp", 64, 32)});
    EXPECT_EQ(h.write(scene), golden);
    EXPECT_EQ(h.warnings.text(), "");
}

TEST(T3DWriter, StTextureWithoutUsableSetIsWrittenAsBadlyTextured) {
    // This texture has every field that an st texture needs except stIndex.
    MeklValue noSetIndex = MeklValue::RECORD({{"textureChannel", MeklValue::STRING("color")},
                                              {"projection", MeklValue::STRING("st")},
                                              {"transforms", MeklValue::LIST({})},
                                              {"image", MeklValue::INT(0)}});
    struct Case {
        const char* what;
        MeklValue texture;
        const char* warnings;
    } cases[] = {
        {"no stIndex", noSetIndex,
         "Internal Error: Expected field stIndex not found in texture data!\nFound badly UV-textured polygon!\n"},
        {"set without a map", texture("color", "st", 0, {}, -1), "Found badly UV-textured polygon!\n"},
        {"set beyond the vertices' sets", texture("color", "st", 0, {}, 1), "Found badly UV-textured polygon!\n"},
    };
    // In each case the warnings end with the badly-textured notice, and the triangle is still
    // written with its three corners. The missing stIndex also adds its own notice before that
    // one.
    for (const Case& c : cases) {
        Harness h;
        MeklValue scene = sceneOf({stVertex(0, 0, 0, 0, 0), stVertex(1, 0, 0, 1, 0), stVertex(0, 1, 0, 0, 1)},
                                  {face(0, {0, 1, 2})}, {surface({c.texture})}, {image(h.cells, "a.bmp", 8, 8)});
        std::vector<WrittenPolygon> polygons = parseT3D(h.write(scene));
        EXPECT_EQ(h.warnings.text(), c.warnings) << c.what;
        ASSERT_EQ(polygons.size(), 1u) << c.what;
        EXPECT_EQ(polygons[0].vertices.size(), 3u) << c.what;
    }
}

TEST(T3DWriter, MalformedTextureCoordinatesEndTheFileAfterTheHeader) {
    Harness h;
    // The third vertex's only set has an s but no t, so reading it as an st pair fails.
    MeklValue broken = MeklValue::RECORD(
        {{"point", point(0, 1, 0)}, {"sts", MeklValue::ARRAY({MeklValue::RECORD({{"s", MeklValue::REAL(0)}})})}});
    MeklValue scene = sceneOf({stVertex(0, 0, 0, 0, 0), stVertex(1, 0, 0, 1, 0), broken}, {face(0, {0, 1, 2})},
                              {surface({texture("color", "st", 0, {}, 0)})}, {image(h.cells, "a.bmp", 8, 8)});
    EXPECT_EQ(errorMessage(h, scene),
              "Internal error: Record does not contain expected ST data in function RecordToST!\n");
    // The opening line and the polygon's Begin line are already out when the st pair is read. The
    // failure therefore leaves the text cut off right after them.
    EXPECT_EQ(h.text.text(), "Begin PolyList\r\n   Begin Polygon Item=OUTSIDE Texture=a Link=0\r\n");
}

// ---------------------------------------------------------------------------
// Failures.

// A packed mesh, as the importers give it, is written from its columns: the
// same text, warnings and failures as its records.
TEST(T3DWriter, APackedMeshWritesWhatItsRecordsWrite) {
    struct Case {
        const char* what;
        std::vector<MeklValue> vertices;
        std::vector<MeklValue> faces;
        std::vector<MeklValue> surfaces;
    };
    // Forty corners alternate between radius 3 and radius 1, at steps of 0.157 rad, at height z =
    // 0.5. The result is a concave star above the 16-corner limit, so both splitting and cutting
    // run on it.
    std::vector<MeklValue> star;
    std::vector<std::int32_t> starCorners;
    for (int k = 0; k < 40; ++k) {
        const double r = k % 2 ? 1.0 : 3.0;
        star.push_back(vertex(r * std::cos(k * 0.157), r * std::sin(k * 0.157), 0.5));
        starCorners.push_back(k);
    }
    // The cases cover plain, dropped, split, st-textured and planar-textured faces, plus the two
    // index failures. Every outcome must agree between the packed and the record form.
    const std::vector<Case> cases = {
        {"a quad", unitSquareAt(5), {face(-1, {0, 1, 2, 3})}, {}},
        {"two-corner and degenerate faces",
         unitSquareAt(0),
         {face(-1, {0, 1}), face(-1, {0, 0, 0}), face(-1, {2})},
         {}},
        {"a concave star of 40 corners", star, {faceOf(-1, starCorners)}, {}},
        {"st texture",
         {stVertex(0, 0, 0, 0, 0), stVertex(1, 0, 0, 1, 0), stVertex(0, 1, 0, 0, 1), vertex(1, 1, 0)},
         {face(0, {0, 1, 2}), face(0, {1, 3, 2})},
         {surface({texture("color", "st", 0, {}, 0)})}},
        {"planar texture",
         unitSquareAt(2),
         {face(0, {0, 1, 2, 3}), face(-1, {3, 2, 1})},
         {surface({texture("color", "planar", 0, {rotation("RotateX", 0.5)})})}},
        {"corner outside the vertices", unitSquareAt(0), {face(-1, {0, 1, 2}), face(-1, {0, 4, 2})}, {}},
        {"surface beyond the surfaces", unitSquareAt(0), {face(1, {0, 1, 2})}, {surface({})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns the written text, the warnings, the reports and the text of any Exn, in that
        // order. A fresh Harness on each call keeps the streams of the two forms apart.
        auto outcome = [&](bool packed) {
            Harness h;
            const std::vector<MeklValue> images = {image(h.cells, "a.bmp", 8, 8)};
            const MeklValue records = sceneOf(c.vertices, c.faces, c.surfaces, images);
            // The packed form is made from the same records, so any difference in the results
            // comes from the writer's two ways of reading a mesh.
            const MeklValue s = packed ? test::withPackedMesh(records) : records;
            std::string failure;
            try {
                h.write(s);
            } catch (const Exn& e) {
                failure = exnToText(e);
            }
            return std::vector<std::string>{h.text.text(), h.warnings.text(), h.reports.text(), failure};
        };
        EXPECT_EQ(outcome(true), outcome(false));
    }
}

TEST(T3DWriter, SceneChecks) {
    Harness h;
    const std::string noMesh =
        "Internal Error: Scene does not contain expected mesh and surface data in function unpackPolygonMeshTop!\n";
    // A mesh record with no fields and a bare integer both fail the first check with the same
    // message.
    EXPECT_EQ(errorMessage(h, MeklValue::RECORD({{"mesh", MeklValue::RECORD({})}})), noMesh);
    EXPECT_EQ(errorMessage(h, MeklValue::INT(1)), noMesh);
    MeklValue mesh = MeklValue::RECORD({{"vertices", MeklValue::LIST({})}});
    MeklValue scene = MeklValue::RECORD(
        {{"mesh", mesh}, {"surfaces", MeklValue::LIST({})}, {"images", MeklValue::LIST({})}});
    // Once the mesh, surfaces and images are present but the mesh has no faces, the message goes
    // on to print the mesh record itself.
    EXPECT_EQ(errorMessage(h, scene),
              "Internal Error: Scene does not contain expected face and vertex data in function "
              "unpackPolygonMeshTop!\n{\n  vertices: []\n}\n");
    // The same Harness took all three failures and its text is still empty, so these checks end
    // before any line is written.
    EXPECT_EQ(h.text.text(), "");
}

TEST(T3DWriter, CornerOutsideTheVerticesFailsWithAClearMessage) {
    struct Case {
        std::int32_t vertex;
        // Index 4 equals the vertex count and -1 lies below zero. Both are rejected, and -1 is
        // printed as ~1. The face number counts from 0, so face 1 is the second face.
        const char* message;
    } cases[] = {
        {4, "Error: Face 1 refers to the vertex 4, which does not exist (the object has 4 vertices)!\n"},
        {-1, "Error: Face 1 refers to the vertex ~1, which does not exist (the object has 4 vertices)!\n"},
    };
    for (const Case& c : cases) {
        Harness h;
        MeklValue scene = sceneOf(unitSquareAt(0), {face(-1, {0, 1, 2}), face(-1, {0, c.vertex, 2})});
        EXPECT_EQ(errorMessage(h, scene), c.message);
        // Nothing is written, unlike the st and transform failures, which stop after a polygon's
        // opening lines.
        EXPECT_EQ(h.text.text(), "");
    }
}

// Only the exception types are fixed here. The first write uses surface index 1 with one surface,
// and the second uses image index 2 with one image.
TEST(T3DWriter, IndexFailuresThatEndTheFile) {
    Harness h;
    // A surface index beyond the surfaces.
    EXPECT_THROW(h.write(sceneOf(unitSquareAt(0), {face(1, {0, 1, 2})}, {surface({})})), Subscript);
    // The accepted texture's image is missing.
    EXPECT_THROW(h.write(sceneOf(unitSquareAt(0), {face(0, {0, 1, 2})}, {surface({texture("color", "planar", 2)})},
                                 {image(h.cells, "a.bmp", 8, 8)})),
                 Subscript);
    // An image without resolution.
    MeklValue bare = MeklValue::RECORD(
        {{"fileName",
          neutralFileNameRecord(anyFileNameToMeklNeutral(h.cells.lineTarget, h.cells.lineTarget, "a.bmp"))}});
    // The image record has only a file name and no resolution, so choosing its planar texture
    // raises Error.
    EXPECT_THROW(h.write(sceneOf(unitSquareAt(0), {face(0, {0, 1, 2})}, {surface({texture("color", "planar", 0)})},
                                 {bare})),
                 Error);
}

TEST(T3DWriter, VertexWithoutPointFailsOnlyWhenAWrittenPolygonUsesIt) {
    Harness h;
    std::vector<MeklValue> vertices = unitSquareAt(0);
    // The fifth vertex keeps its coordinates under "position" rather than "point".
    vertices.push_back(MeklValue::RECORD({{"position", point(0, 0, 0)}}));
    // Used only by a two-corner face: dropped, never read.
    EXPECT_NO_THROW(h.write(sceneOf(vertices, {face(-1, {0, 4}), face(-1, {0, 1, 2})})));
    // In a triangle, the vertex is read and the missing field raises Error.
    EXPECT_EQ(errorMessage(h, sceneOf(vertices, {face(-1, {0, 1, 4})})),
              "Internal error: Expected record field \"point\" not found!\n");
}

TEST(T3DWriter, MalformedTextureStepEndsTheFileAfterTheHeader) {
    Harness h;
    // The step name "rotatex" differs from the accepted "RotateX" only in case, and it is refused.
    MeklValue scene = sceneOf(unitSquareAt(0), {face(0, {0, 1, 2})},
                              {surface({texture("color", "planar", 0, {rotation("rotatex", 1.0)})})},
                              {image(h.cells, "a.bmp", 8, 8)});
    EXPECT_EQ(errorMessage(h, scene),
              "Internal Error: Invalid SUMVALUE constructor rotatex in function "
              "MeklCoordTransforms.transformToMatrix4x4\n");
    // The texture steps are turned into a matrix only after the polygon's opening lines are out,
    // so the text stops right after them.
    EXPECT_EQ(h.text.text(), "Begin PolyList\r\n   Begin Polygon Item=OUTSIDE Texture=a Link=0\r\n");
}

// ---------------------------------------------------------------------------
// The file.

TEST(T3DTranslate, WritesTheFileAndClosesIt) {
    test::TempDir dir;
    Harness h;
    // The count of open out-streams is taken before and after translate, to show that translate
    // closes its stream once it has written the file.
    const std::size_t open = openOutStreamCount();
    std::string name = (dir / "quad.t3d").string();
    ExportUnrealT3D::translate(h.context(), sceneOf(unitSquareAt(5), {face(-1, {0, 1, 2, 3})}), name);
    EXPECT_EQ(test::readFileBytes(name), kDefaultQuad);
    EXPECT_EQ(openOutStreamCount(), open);
}

// A failed check, or a failure half-way, discards the file: an older file
// of its name stays as it was, and nothing is left beside it.
TEST(T3DTranslate, AFailureLeavesTheOlderFile) {
    std::vector<MeklValue> vertices = unitSquareAt(0);
    struct Case {
        const char* what;
        MeklValue scene;
    };
    // An empty record fails the scene check before anything is written. The second scene writes
    // its first triangle, then fails on surface index 3, which matches no surface.
    const Case cases[] = {
        {"a failed check", MeklValue::RECORD({})},
        {"a face of a missing surface after a written one",
         sceneOf(vertices, {face(-1, {0, 1, 2}), face(3, {0, 1, 2})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Harness h;
        std::string name = (dir / "old.t3d").string();
        // This file stands in the path before translate runs, so the test can see whether
        // translate replaced it.
        test::writeFileBytes(name, "old contents");
        const std::size_t open = openOutStreamCount();
        EXPECT_ANY_THROW(ExportUnrealT3D::translate(h.context(), c.scene, name));
        EXPECT_EQ(test::readFileBytes(name), "old contents");
        // Exactly one entry remains in the directory, the old file. No partial or extra file is
        // left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        // The stream is closed on failure as well as on success.
        EXPECT_EQ(openOutStreamCount(), open);
    }
}

TEST(T3DTranslate, UnopenableFileRaisesIo) {
    test::TempDir dir;
    Harness h;
    // Opening a file inside a directory that does not exist fails with Io.
    EXPECT_THROW(ExportUnrealT3D::translate(h.context(), sceneOf({}, {}), (dir / "no/such/dir.t3d").string()), Io);
    // A name with a NUL inside would open the file named by its first part.
    const std::string first = (dir / "first.t3d").string();
    EXPECT_THROW(ExportUnrealT3D::translate(h.context(), sceneOf({}, {}), first + std::string("\0.bak", 5)), Io);
    // No file named by the part before the NUL exists afterwards.
    EXPECT_FALSE(std::filesystem::exists(first));
}

}  // namespace
