/*
 * Tests of ExportRIB through the test Harness, which exports a built scene into its own temporary
 * folder and keeps the RIB text, the progress, message and internal streams and the route slots
 * for checking. Expected files are assembled from the fixed strings below, with each case's own
 * lines placed between them, and compared in full. Every successful case is also exported from the
 * packed form of its mesh and must give the same bytes. Failures are caught by errorText and
 * compared by their whole chained message, together with the files, open streams and slots they
 * leave. The last tests cover the RIB checker itself and the size refusal.
 */
#include "renderman/rib_scene.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "errors/out_stream.h"
#include "renderman/rib_scene_test_support.h"
#include "support/packed_records.h"

using namespace mekalo;
using namespace mekalo::test::rib;

namespace {

// Written first in every export, even for the empty scene; any texture Declare and MakeTexture
// lines come right after it, ahead of kFrameBegin. The break inside the LightSource statement is
// part of the expected bytes, as are the wrapped polygon lines in the cases below.
const std::string kHeader =
    "version 3.03\n"
    "LightSource \"pointlight\" 0 \"to\" [0.0 0.0 0.0] \"intensity\" [50] \n"
    "\"lightcolor\" [ 1 1 1]\n"
    "Format 480 480 1\n"
    "Projection \"perspective\" \"fov\" [90]\n"
    "Translate 0.0 0.0 10\n";

// Opens the frame, the world and the object transform; every surface and polygon statement falls
// between this and kFrameEnd.
const std::string kFrameBegin =
    "FrameBegin 0\n"
    "WorldBegin\n"
    "TransformBegin\n"
    "Translate 0.0 0.0 0.0\n"
    "Rotate -30 1 0.0 0.0\n"
    "Rotate 10 0.0 1 0.0\n"
    "Scale 1 1 1\n";

// Closes what kFrameBegin opened, in reverse order.
const std::string kFrameEnd =
    "TransformEnd\n"
    "WorldEnd\n"
    "FrameEnd\n";

// Repeated ahead of each surface's Color, Opacity and Surface lines, not written once per file, as
// the two-surface case shows.
const std::string kSurfaceDeclarations =
    "Declare \"Kd\" \"float\"\n"
    "Declare \"Ks\" \"float\"\n"
    "Declare \"luminosity\" \"float\"\n";

// The unit square's corners, without texture coordinates.
std::vector<MeklValue> squareCorners() { return {vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0), vertex(1, 1, 0)}; }

// The files in the export's folder: the RIB file, the shaders and anything
// left behind.
std::size_t filesIn(const Harness& h) {
    // The default-constructed iterator is the end, so the distance counts the folder's entries;
    // directory_iterator does not descend, so only the top level counts.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(h.dir.path()), {}));
}

// Returns the message of the Error that f throws; an exception of another type passes through and
// fails the test.
std::string errorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message;
    }
    // Reached only when f returns normally; the empty result then also fails the caller's
    // comparison.
    ADD_FAILURE() << "no Error raised";
    return "";
}

}  // namespace

// The scene of the worked example: one textured triangle of surface wood.
// Its 30 lines are the example's, except that the texture's Declare and
// MakeTexture lines stand ahead of the frame, where a renderer accepts them,
// rather than after Scale.
TEST(RibScene, WorkedExample) {
    Harness h;
    // Three vertices with one coordinate set each, one face on surface 0, and wood carrying one
    // texture on image 0, so exactly one fileTex, one s/t pair and one shader file result.
    const MeklValue s = scene({vertex(0, 0, 0, {{0, 0}}), vertex(1, 0, 0, {{1, 0}}), vertex(0, 1, 0, {{0, 1}})},
                              {face(0, {0, 1, 2})}, {surface("wood", {texture("color", "st", 0, {}, 0)})},
                              {image("wood.bmp")});
    // fileTex0 is named after image index 0; the nine P numbers wrap onto a second line in the
    // same way as the LightSource statement.
    EXPECT_EQ(h.exportScene(s), kHeader +
                                    "Declare \"fileTex0\" \"string\"\n"
                                    "MakeTexture \"wood.bmp\" \"fileTex0\" \"periodic\" \"periodic\" \"gaussian\" \n"
                                    "2 2\n" +
                                    kFrameBegin + kSurfaceDeclarations +
                                    "Color [ 0.8 0.6 0.4]\n"
                                    "Opacity [ 1 1 1]\n"
                                    "Surface \"wood\" \"Kd\" [0.8] \"Ks\" [0.2] \"luminosity\" [0.0] \"fileTex0\" \n"
                                    "[\"fileTex0\"]\n"
                                    "Declare \"s0\" \"vertex float\"\n"
                                    "Declare \"t0\" \"vertex float\"\n"
                                    "PointsGeneralPolygons [ 1] [ 3] [ 0 1 2] \"P\" [ 0.0 0.0 0.0 1 \n"
                                    "0.0 0.0 0.0 1 0.0] \"s0\" [ 0.0 1 0.0] \"t0\" [ 0.0 0.0 1]\n" +
                                    kFrameEnd);
    // One progress line for the RIB file, then one for each shader file written.
    EXPECT_EQ(h.progressText.text(),
              "Writing RenderMan RIB file " + h.ribPath() + "\nWriting RenderMan shader file wood.sl\n");
    EXPECT_EQ(h.messages.text(), "");
    EXPECT_EQ(h.internal.text(), "");
    EXPECT_TRUE(std::filesystem::exists(h.dir / "wood.sl"));
    // After a successful export no route slot is current and slot 0 is free again, the same state
    // the failure tests demand.
    EXPECT_EQ(h.routes.currentSlot(), -1);
    EXPECT_FALSE(h.routes.slotTaken(0));
}

TEST(RibScene, SmallScenes) {
    struct Case {
        const char* what;
        MeklValue scene;
        std::string platform;
        std::string rib;
    };
    // The expected texts show how points are renumbered. In the two-surface case wood's only face
    // {2, 1, 3} uses vertices 1, 2 and 3, which become points 0, 1 and 2 in ascending order, so it
    // is written [ 1 0 2] with P listing vertices 1, 2, 3. Stone's faces use all four vertices, so
    // its indices stay as they are.
    const Case cases[] = {
        {"the empty scene", scene({}, {}, {}, {}), "Unix", kHeader + kFrameBegin + kFrameEnd},
        {"faces without a surface; a surface index past the end is written nowhere",
         scene(squareCorners(), {face(-1, {0, 1, 2}), face(3, {0, 1, 3}), face(-1, {2, 1, 3})}, {}, {}), "Unix",
         kHeader + kFrameBegin +
             "PointsGeneralPolygons [ 1 1] [ 3 3] [ 0 1 2 2 1 3] \"P\" [ 0.0 \n"
             "0.0 0.0 1 0.0 0.0 0.0 1 0.0 1 1 0.0]\n" +
             kFrameEnd},
        {"a surface no face uses keeps its statements and has no polygon statement",
         scene({vertex(1, 2, 3, {{0.5, 0.5}})}, {}, {surface("wood")}, {}), "Unix",
         kHeader + kFrameBegin + kSurfaceDeclarations +
             "Color [ 0.8 0.6 0.4]\n"
             "Opacity [ 1 1 1]\n"
             "Surface \"wood\" \"Kd\" [0.8] \"Ks\" [0.2] \"luminosity\" [0.0]\n" +
             kFrameEnd},
        {"two surfaces, each with its declarations and the points its faces use, renumbered",
         scene(squareCorners(), {face(1, {0, 1, 2}), face(0, {2, 1, 3}), face(1, {0, 2, 3})},
               {surface("wood"), surface("stone", {}, 0.5, 0.25)}, {}),
         "Unix",
         kHeader + kFrameBegin + kSurfaceDeclarations +
             "Color [ 0.8 0.6 0.4]\n"
             "Opacity [ 1 1 1]\n"
             "Surface \"wood\" \"Kd\" [0.8] \"Ks\" [0.2] \"luminosity\" [0.0]\n"
             "PointsGeneralPolygons [ 1] [ 3] [ 1 0 2] \"P\" [ 1 0.0 0.0 0.0 \n"
             "1 0.0 1 1 0.0]\n" +
             kSurfaceDeclarations +
             "Color [ 0.8 0.6 0.4]\n"
             "Opacity [ 1 1 1]\n"
             "Surface \"stone\" \"Kd\" [0.5] \"Ks\" [0.25] \"luminosity\" [0.0]\n"
             "PointsGeneralPolygons [ 1 1] [ 3 3] [ 0 1 2 0 2 3] \"P\" [ 0.0 \n"
             "0.0 0.0 1 0.0 0.0 0.0 1 0.0 1 1 0.0]\n" +
             kFrameEnd},
        {"the texture coordinates of the points a statement lists, in the order of the points",
         scene({vertex(0, 0, 0, {{0.5, 0.25}}), vertex(1, 0, 0, {{0.125, 0.75}}), vertex(0, 1, 0, {{0.375, 0.625}}),
                vertex(1, 1, 0, {{1, 0.5}})},
               {face(-1, {3, 1, 2})}, {}, {}),
         "Unix",
         kHeader + kFrameBegin +
             "Declare \"s0\" \"vertex float\"\n"
             "Declare \"t0\" \"vertex float\"\n"
             "PointsGeneralPolygons [ 1] [ 3] [ 2 0 1] \"P\" [ 1 0.0 0.0 0.0 \n"
             "1 0.0 1 1 0.0] \"s0\" [ 0.125 0.375 1] \"t0\" [ 0.75 0.625 0.5]\n" +
             kFrameEnd},
        {"texture coordinate sets of different lengths; missing entries are 0",
         scene({vertex(0, 0, 0, {{0.5, 0.25}}), vertex(1, 0, 0, {{0.125, 0.75}, {0.375, 0.625}}), vertex(0, 1, 0)},
               {face(-1, {0, 1, 2})}, {}, {}),
         "Unix",
         kHeader + kFrameBegin +
             "Declare \"s0\" \"vertex float\"\n"
             "Declare \"s1\" \"vertex float\"\n"
             "Declare \"t0\" \"vertex float\"\n"
             "Declare \"t1\" \"vertex float\"\n"
             "PointsGeneralPolygons [ 1] [ 3] [ 0 1 2] \"P\" [ 0.0 0.0 0.0 1 \n"
             "0.0 0.0 0.0 1 0.0] \"s0\" [ 0.5 0.125 0.0] \"s1\" [ 0.0 0.375 0.0] \n"
             "\"t0\" [ 0.25 0.75 0.0] \"t1\" [ 0.0 0.625 0.0]\n" +
             kFrameEnd},
        {"Windows texture paths, escaped once; images no surface uses",
         scene({}, {}, {}, {image("tex/wood \"grain\".bmp", true, "C"), image("maps/stone.tga")}), "Windows",
         kHeader +
             "Declare \"fileTex0\" \"string\"\n"
             "MakeTexture \"C:\\\\tex\\\\wood \\\"grain\\\".bmp\" \"fileTex0\" \"periodic\" \n"
             "\"periodic\" \"gaussian\" 2 2\n"
             "Declare \"fileTex1\" \"string\"\n"
             "MakeTexture \"maps\\\\stone.tga\" \"fileTex1\" \"periodic\" \"periodic\" \n"
             "\"gaussian\" 2 2\n" +
             kFrameBegin + kFrameEnd},
        {"a control byte and bytes past 126 in a texture path, escaped once",
         scene({}, {}, {}, {image("tex/a\tb\xC3\xA9.bmp", true)}), "Unix",
         kHeader +
             "Declare \"fileTex0\" \"string\"\n"
             "MakeTexture \"/tex/a\\tb\\303\\251.bmp\" \"fileTex0\" \"periodic\" \"periodic\" \n"
             "\"gaussian\" 2 2\n" +
             kFrameBegin + kFrameEnd},
        {"an image without a file name is declared and makes no texture",
         scene({}, {}, {}, {image(""), image("maps/stone.tga")}), "Unix",
         kHeader +
             "Declare \"fileTex0\" \"string\"\n"
             "Declare \"fileTex1\" \"string\"\n"
             "MakeTexture \"maps/stone.tga\" \"fileTex1\" \"periodic\" \"periodic\" \n"
             "\"gaussian\" 2 2\n" +
             kFrameBegin + kFrameEnd},
        {"an absolute Unix path", scene({}, {}, {}, {image("tex/wood.bmp", true)}), "Unix",
         kHeader +
             "Declare \"fileTex0\" \"string\"\n"
             "MakeTexture \"/tex/wood.bmp\" \"fileTex0\" \"periodic\" \"periodic\" \n"
             "\"gaussian\" 2 2\n" +
             kFrameBegin + kFrameEnd},
        {"negative, tiny and large coordinates",
         scene({vertex(-1.5, 0.00001, 2.0), vertex(-0.0, 1e-20, -1e20), vertex(123456789012.0, 0.1 + 0.2, -2.5e-7)},
               {face(-1, {0, 1, 2})}, {}, {}),
         "Unix",
         kHeader + kFrameBegin +
             "PointsGeneralPolygons [ 1] [ 3] [ 0 1 2] \"P\" [ -1.5 1e-05 2 0.0 \n"
             "1e-20 -1e+20 123456789012 0.3 -2.5e-07]\n" +
             kFrameEnd},
    };
    // Each case also has to pass the structural checker and leave the message and internal streams
    // empty, so a text that matches but is malformed is still caught.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        const std::string rib = h.exportScene(c.scene, c.platform);
        EXPECT_EQ(rib, c.rib);
        checkRib(rib);
        EXPECT_EQ(h.messages.text(), "");
        EXPECT_EQ(h.internal.text(), "");
        // The mesh held packed, as the importers hold it, writes the same file.
        Harness packed;
        // A fresh Harness is used so that nothing left by the first export, such as the file or
        // registered tokens, can affect the second.
        EXPECT_EQ(packed.exportScene(test::withPackedMesh(c.scene), c.platform), c.rib);
    }
}

// Every failure discards the file, so an older file of its name stays as it
// was, frees its slot and reaches the caller as one Error whose text chains
// the cause.
TEST(RibScene, FailuresDiscardTheFileAndChainTheCause) {
    const std::string shapeError =
        "Internal Error: Scene does not contain expected mesh and surface data in function exportPackedMesh!\n";
    struct Case {
        const char* what;
        MeklValue scene;
        std::string cause;  // after the header line
    };
    // noMesh lacks the mesh field, while noFaces has a mesh whose only field is vertices; the
    // expected cause for noFaces ends with that field list.
    const MeklValue noMesh = MeklValue::RECORD({{"surfaces", list({})}, {"images", list({})}});
    const MeklValue noFaces = MeklValue::RECORD(
        {{"mesh", MeklValue::RECORD({{"vertices", list({})}})}, {"surfaces", list({})}, {"images", list({})}});
    // A texture record that has a projection but no image index.
    const MeklValue noImage = MeklValue::RECORD({{"projection", MeklValue::STRING("planar")}});
    const Case cases[] = {
        {"a scene without mesh", noMesh, "\nThe error which caused this:\n" + shapeError},
        {"a scene that is no record", MeklValue::INT(3),
         "\nThe error which caused this:\n"
         "Internal Error: Expected RECORD type not found in ExportRIB.exportPackedMesh!\n"},
        {"a mesh without faces", noFaces,
         "\nThe error which caused this:\n"
         "Internal Error: Scene does not contain expected face and vertex data in function exportPackedMesh!\n"
         "{vertices}\n"},
        {"a texture without image", scene({}, {}, {surface("wood", {noImage})}, {}),
         "\nThe error which caused this:\n"
         "Internal Error: Expected texture image index not found in ExportRI.makeTextureParam!\n"},
        {"a surface that is no record", scene({}, {}, {MeklValue::INT(1)}, {}),
         "\nThe error which caused this:\n"
         "Internal error: Expected RECORD type not found in ExportRI.generateSurface!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        // An older file of the same name exists first, so the test can see that a failed export
        // leaves it byte for byte unchanged.
        test::writeFileBytes(h.ribPath(), "older");
        // Compared afterwards, so every stream the failed export opened must have been closed.
        const std::size_t openBefore = openOutStreamCount();
        const std::string text = errorText([&] { h.exportScene(c.scene); });
        EXPECT_EQ(text, "Error: Could not write output file " + h.ribPath() + "\n" + c.cause);
        EXPECT_EQ(test::readFileBytes(h.ribPath()), "older");
        // Only the older RIB file remains: no shader file and nothing else is left in the folder.
        EXPECT_EQ(filesIn(h), 1u);
        EXPECT_EQ(openOutStreamCount(), openBefore);
        // The slot is released on failure as well as on success.
        EXPECT_EQ(h.routes.currentSlot(), -1);
        EXPECT_FALSE(h.routes.slotTaken(0));
        // The next export takes the freed slot and runs as usual.
        EXPECT_EQ(h.exportScene(scene({}, {}, {}, {}), "Unix", "next.rib"), kHeader + kFrameBegin + kFrameEnd);
    }
}

// Face {0, 1, 0} names vertex 1 in a one-vertex scene; both mesh forms must end the export with a
// chained exception whose text contains Subscript.
TEST(RibScene, ACornerNamingNoPointEndsTheExport) {
    for (bool packed : {false, true}) {
        Harness h;
        const MeklValue s = scene({vertex(0, 0, 0)}, {face(-1, {0, 1, 0})}, {}, {});
        const std::string text = errorText([&] { h.exportScene(packed ? test::withPackedMesh(s) : s); });
        // rfind with start 0 returning 0 is a prefix test: only the header and the cause line are
        // fixed.
        EXPECT_EQ(text.rfind("Error: Could not write output file " + h.ribPath() +
                                 "\n"
                                 "\nThe exception which caused this:\n",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find("Subscript"), std::string::npos) << text;
        // No RIB file existed before, and none is left behind.
        EXPECT_EQ(filesIn(h), 0u);
    }
}

// A surface without a name: the shader name is missed once, and then the
// export fails before any shader file; the RIB file is discarded.
TEST(RibScene, ASurfaceWithoutNameFailsBeforeItsShaderFile) {
    Harness h;
    // A surface record with a diffusion value but no name.
    const MeklValue nameless = MeklValue::RECORD({{"diffusion", real(0.5)}});
    const std::string text = errorText([&] { h.exportScene(scene({}, {}, {nameless}, {})); });
    EXPECT_EQ(text, "Error: Could not write output file " + h.ribPath() +
                        "\n\nThe error which caused this:\n"
                        "Internal Error: Expected name not found for surface description!\n");
    // The missing shader name is reported once on the message stream before the Error itself is
    // thrown.
    EXPECT_EQ(h.messages.text(), "Internal Error: Expected surface name not found!\n");
    // Zero files: both the RIB file and the shader file for this surface are absent.
    EXPECT_EQ(filesIn(h), 0u);
}

TEST(RibScene, AFileThatCannotBeOpenedTakesNoSlot) {
    Harness h;
    ExportRIB::RIBExportContext c = h.context();
    // The folder named missing is never created, so the file cannot be opened.
    const std::string name = (h.dir / "missing" / "x.rib").string();
    // Calls exportRIB directly with the Harness context, since the path is outside what
    // exportScene writes.
    const std::string text = errorText([&] { ExportRIB::exportRIB(scene({}, {}, {}, {}), name, c); });
    EXPECT_EQ(text.rfind("Error: Could not write output file " + name + "\n\nThe exception which caused this:\n", 0),
              0u)
        << text;
    // A failed open leaves the slots as they were before the call.
    EXPECT_EQ(h.routes.currentSlot(), -1);
    EXPECT_FALSE(h.routes.slotTaken(0));
}

// Shader files go beside the RIB file unless the context names a folder.
TEST(RibScene, ShaderFilesGoBesideTheRibFileByDefault) {
    Harness h;
    std::filesystem::create_directory(h.dir / "out");
    ExportRIB::RIBExportContext c = h.context();
    // With no shader folder named in the context, the folder of the RIB path is used instead.
    c.shaderDirectory.reset();
    ExportRIB::exportRIB(scene({}, {}, {surface("wood")}, {}), (h.dir / "out" / "a.rib").string(), c);
    EXPECT_TRUE(std::filesystem::exists(h.dir / "out" / "wood.sl"));
    EXPECT_FALSE(std::filesystem::exists(h.dir / "wood.sl"));
}

TEST(RibScene, DeclaredNamesAndTheSurfaceNameBecomeTokens) {
    Harness h;
    // Numbers are counted from the counter before the export, so the test does not rely on how
    // many tokens were already registered.
    const std::int32_t before = h.tokens.counter();
    h.exportScene(scene({vertex(0, 0, 0, {{0, 0}}), vertex(1, 0, 0, {{1, 0}}), vertex(0, 1, 0, {{0, 1}})},
                        {face(0, {0, 1, 2})}, {surface("wood", {texture("color", "st", 0, {}, 0)})},
                        {image("wood.bmp")}));
    // The file name first, then fileTex0, the surface's texture parameter
    // (known by then), the shader name, s0 and t0; Kd and Ks are predefined.
    EXPECT_EQ(h.tokens.numberOf(h.ribPath()), before + 1);
    EXPECT_EQ(h.tokens.numberOf("fileTex0"), before + 2);
    EXPECT_EQ(h.tokens.numberOf("luminosity"), before + 3);
    EXPECT_EQ(h.tokens.numberOf("wood"), before + 4);
    EXPECT_EQ(h.tokens.numberOf("s0"), before + 5);
    EXPECT_EQ(h.tokens.numberOf("t0"), before + 6);
    // The counter has moved by exactly six, so the predefined names and any repeated names reuse
    // their existing numbers.
    EXPECT_EQ(h.tokens.counter(), before + 6);
}

TEST(RibScene, ReaderRefusesMalformedRib) {
    // The checker itself must catch what it is there for.
    const char* bad[] = {
        "Surface \"wood\n",                                                             // unclosed string
        "Color [ 1 1 1\n",                                                              // unclosed bracket
        "Color [ 1 [ 1] 1]\n",                                                          // nested bracket
        "Colour [ 1 1 1]\n",                                                            // unknown statement
        "PointsGeneralPolygons [ 1] [ 3] [ 0 1 3] \"P\" [ 0 0 0 1 0 0 0 1 0]\n",        // index past the points
        "PointsGeneralPolygons [ 1] [ 3] [ 0 1 2] \"P\" [ 0 0 0 1 0 0 0 1 0 1 1 0]\n",  // a point no index names
        "PointsGeneralPolygons [] [] [] \"P\" [ 1 2 3]\n",                              // no faces
        "Surface \"wood\" \"Kx\" [1]\n",                                                // undeclared parameter
        "Translate 0.0 0.0 1x\n",                                                       // not a number
    };
    // Each text must make checkRib record at least one failure; the fake reporter intercepts those
    // failures, so they count here rather than failing this test.
    for (const char* text : bad) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            checkRib(text);
        }
        EXPECT_GT(failures.size(), 0) << text;
    }
}

// Every point of a polygon statement lists every texture-coordinate set any
// vertex has: a scene whose statements would repeat far more numbers than it
// holds is refused before any texture or polygon. Many surfaces no longer
// multiply the points: each statement lists only those its faces use.
TEST(RibScene, OutputFarLargerThanTheSceneIsRefused) {
    // Begins with a blank line after the header line, like the other chained causes.
    const std::string refusal =
        "\n\nThe error which caused this:\n"
        "Error: The RIB file would be far larger than this object: every point of a polygon statement lists every "
        "texture-coordinate set!\n";
    // 3000 vertices, 1000 triangles each on three points of its own.
    std::vector<MeklValue> vertices;
    std::vector<MeklValue> faces;
    for (int k = 0; k < 3000; ++k) vertices.push_back(vertex(k, 0, 0));
    // Face k uses vertices 3k to 3k+2 and surface k % 200, so each surface gets five faces on
    // fifteen points that no other surface uses.
    for (int k = 0; k < 1000; ++k) faces.push_back(face(k % 200, {3 * k, 3 * k + 1, 3 * k + 2}));
    // 200 surfaces over them: once the whole point list each (7 MB of RIB),
    // now their 3000 points in all.
    {
        Harness h;
        const std::string rib = h.exportScene(scene(vertices, faces, std::vector<MeklValue>(200, surface("wood")), {}));
        // The bound is far below the 7 MB that listing every point for each surface would give.
        EXPECT_LT(rib.size(), 200'000u);
        checkRib(rib);
    }
    // One vertex with 20,000 coordinate sets gives all 3000 points of the
    // statements 20,000: 120 million numbers where the scene holds 52,000.
    const std::vector<std::pair<double, double>> many(20000, {0.5, 0.5});
    {
        std::vector<MeklValue> padded = vertices;
        // Only vertex 0 carries the sets, yet every point of every statement has to list all
        // 20,000 of them.
        padded[0] = vertex(0, 0, 0, many);
        for (bool packed : {false, true}) {
            Harness h;
            const MeklValue s = scene(padded, faces, std::vector<MeklValue>(200, surface("wood")), {});
            // The refusal happens whether the mesh is plain or packed.
            const std::string text = errorText([&] { h.exportScene(packed ? test::withPackedMesh(s) : s); });
            EXPECT_EQ(text, "Error: Could not write output file " + h.ribPath() + refusal);
            // Because the refusal comes before any texture or polygon, no RIB file and no shader
            // file is left.
            EXPECT_EQ(filesIn(h), 0u);
        }
    }
    // The same sets over one triangle: 120,009 numbers, well allowed.
    {
        Harness h;
        // The same number of sets passes here, so the refusal depends on how many numbers would be
        // written compared with the scene's size, not on the number of sets alone.
        checkRib(h.exportScene(
            scene({vertex(0, 0, 0, many), vertex(1, 0, 0), vertex(0, 1, 0)}, {face(-1, {0, 1, 2})}, {}, {})));
    }
}
