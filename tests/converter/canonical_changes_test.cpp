/*
 * Tests modifyCanonical, which rewrites the canonical scene record for output. Texture file names
 * get a new root and extension for the chosen platform, every image gets a resolution, and the
 * mesh and texture transforms get the scale followed by the parsed coordinate transformation. Its
 * single call is checked against the separate mesh-transform steps applied one after another, for
 * record meshes and packed meshes alike, down to the sign of zero. It also tests
 * moveCornerStsToVertices, which gives each corner carrying texture coordinates a vertex copy of
 * its own, appended after the existing vertices. The ConverterHarness collects messages, dialogs
 * and failures.
 */
#include "converter/canonical_changes.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "converter/converter_harness.h"
#include "geometry/mesh_transforms.h"
#include "geometry/point_records.h"
#include "importers/neutral_file_names.h"
#include "support/packed_records.h"
#include "support/test_support.h"
#include "values/mekl_print.h"

namespace mekalo::test {
namespace {

using MekaloConverter::CanonicalContext;
using MekaloConverter::ConversionSettings;
using MekaloConverter::modifyCanonical;
using MekaloConverter::moveCornerStsToVertices;

// Each test gets a fresh harness, and the settings default to the Unix platform.
struct CanonicalTest : ::testing::Test {
    ConverterHarness h;
    ConversionSettings settings;
    CanonicalTest() { settings.operatingSystemType = "Unix"; }

    // The context borrows the harness's cells, access and progress, so messages and dialogs raised
    // by the change end up in the harness.
    CanonicalContext context() { return CanonicalContext{h.cells, h.access, h.progress}; }
    MeklValue change(const MeklValue& s, double scale = 1.0) {
        // The two 512.0 arguments are the default texture width and height;
        // EveryImageGetsTheDefaultResolution shows them written as w and h in each image's
        // resolution.
        return modifyCanonical(context(), s, settings, scale, 512.0, 512.0);
    }
    // An image record with a single field, a neutral file name built from the given text.
    MeklValue image(const std::string& name) {
        return MeklValue::RECORD(
            {{"fileName",
              neutralFileNameRecord(anyFileNameToMeklNeutral(h.cells.textTarget, h.cells.textTarget, name))}});
    }
    // The file name of image k rendered for the settings' platform.
    std::string imageName(const MeklValue& s, std::size_t k) {
        // Image k of the scene's images list; its neutral name is rendered for
        // settings.operatingSystemType, so the expected texts are platform names.
        MeklFields image = s.asRecord().find("images")->value().asList()[k].asRecord();
        return neutralToPlatform(h.access, image.find("fileName")->value().asRecord(), settings.operatingSystemType,
                                 h.cells.errorTarget);
    }
    Point3 vertexAt(const MeklValue& s, std::size_t k) {
        MeklValue v = s.asRecord().find("mesh")->value().asRecord().find("vertices")->value().asList()[k];
        // Reads vertex k's point field back as coordinates, used to compare positions and the
        // signs of zeros.
        return RecordToXYZ(h.cells.errorTarget, getPointField(h.cells.errorTarget, v));
    }
    // The texts do not show the sign of a zero; the bits do.
    void expectSameSigns(const MeklValue& a, const MeklValue& b, std::size_t vertices) {
        // Compares signbit for each coordinate of the first `vertices` vertices, because equality
        // on doubles treats -0.0 and 0.0 as equal.
        for (std::size_t v = 0; v < vertices; ++v) {
            Point3 p = vertexAt(a, v);
            Point3 q = vertexAt(b, v);
            EXPECT_EQ(std::signbit(p.x), std::signbit(q.x)) << "vertex " << v;
            EXPECT_EQ(std::signbit(p.y), std::signbit(q.y)) << "vertex " << v;
            EXPECT_EQ(std::signbit(p.z), std::signbit(q.z)) << "vertex " << v;
        }
    }
};

// Scales and user transformations that move points of every kind.
struct TransformCase {
    // The uniform scale passed to modifyCanonical and put first as a ScaleXYZ step.
    double scale;
    // The coordinate transformation text, such as rx90 for a 90-degree turn about X; an empty text
    // adds no rotation.
    const char* transformation;
};
// Covers no change, a plain scale, a rotation that is not a whole number of degrees (45.5), and a
// large scale with two Z turns of -90 and 270.
const std::vector<TransformCase> kTransformCases = {{1.0, ""}, {2.5, ""}, {1.0, "rx90,ry45.5"}, {40.0, "rz-90,rz270"}};

TEST_F(CanonicalTest, TextureNamesGetTheirNewRootAndExtension) {
    struct Case {
        const char* os;
        const char* from;
        const char* to;
        const char* extension;
        const char* name;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Unix", "/home/a/", "/data/", "", "/home/a/wood.bmp", "/data/wood.bmp"},
        {"Unix", "/home/a/", "/data/", "", "/other/wood.bmp", "/other/wood.bmp"},
        {"Unix", "/home/a/", "/data/", "", "/HOME/a/wood.bmp", "/HOME/a/wood.bmp"},
        {"Unix", "", "/data/", "", "images/wood.bmp", "/data/images/wood.bmp"},
        {"Unix", "", "", "tga", "/home/a/wood.bmp", "/home/a/wood.tga"},
        {"Unix", "/home/", "/srv/", "png", "/home/wood", "/srv/wood.png"},
        {"Windows", "/home/a/", "/data/", "", "/home/a/wood.bmp", "C:\\home\\a\\wood.bmp"},
        {"Windows", "C:\\home\\", "D:\\tex\\", "tga", "/home/a/wood.bmp", "D:\\tex\\a\\wood.tga"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.os) + " " + k.name);
        settings.operatingSystemType = k.os;
        settings.fromTextureRoot = k.from;
        settings.toTextureRoot = k.to;
        settings.textureExtension = k.extension;
        // An empty mesh and no surfaces, so only the image list is affected.
        MeklValue changed = change(scene(mesh({}, {}), {}, {image(k.name)}));
        EXPECT_EQ(imageName(changed, 0), k.expected);
    }
    // None of these rewrites shows a message or a dialog.
    EXPECT_TRUE(h.messageDialogs.shown.empty());
    EXPECT_EQ(h.messages.text(), "");
}

TEST_F(CanonicalTest, ARewrittenNameTheNeutralFormCannotHoldIsShownAndKept) {
    // A to-root of C: with no separator gives C:wood.bmp, which the neutral form cannot hold: an
    // internal dialog names it, and the image keeps a name that renders as /C/wood.bmp.
    settings.toTextureRoot = "C:";
    MeklValue changed = change(scene(mesh({}, {}), {}, {image("wood.bmp")}));
    ASSERT_EQ(h.internalDialogs.shown.size(), 2u);
    EXPECT_EQ(h.internalDialogs.shown[0], "The filename C:wood.bmp is not supported!\n");
    EXPECT_EQ(imageName(changed, 0), "/C/wood.bmp");
    EXPECT_TRUE(h.messageDialogs.shown.empty());
}

TEST_F(CanonicalTest, EveryImageGetsTheDefaultResolutionWithoutDetection) {
    // Without detection, each image ends up with two fields, the second a resolution of 512 by
    // 512, and nothing is printed.
    MeklValue changed = change(scene(mesh({}, {}), {}, {image("/a.bmp"), image("b.tga")}));
    MeklList images = changed.asRecord().find("images")->value().asList();
    ASSERT_EQ(images.size(), 2u);
    for (const MeklValue& img : images) {
        MeklFields f = img.asRecord();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[1].name().view(), "resolution");
        EXPECT_EQ(printMeklValue(f[1].value()), "{\n  w: 512.0\n  h: 512.0\n}\n");
    }
    EXPECT_EQ(h.messages.text(), "");
}

TEST_F(CanonicalTest, AMissingImageWithDetectionShowsOnlyTheWarningLine) {
    TempDir dir;
    std::string missing = (dir / "gone.bmp").string();
    settings.autoDetectTextureResolution = true;
    // Detection on a missing file prints a warning and falls back to 512x512 without any dialog.
    change(scene(mesh({}, {}), {}, {image(missing)}));
    EXPECT_EQ(h.messages.text(), "Warning: Could not get resolution of the image file \"" + missing +
                                     "\"\nUsing pixel resolution 512x512 for the image file " + missing + "\n");
    EXPECT_TRUE(h.messageDialogs.shown.empty());
    EXPECT_TRUE(h.internalDialogs.shown.empty());
}

TEST_F(CanonicalTest, DetectionReadsTheRewrittenName) {
    MEKALO_REQUIRE_FIXTURES();
    settings.autoDetectTextureResolution = true;
    // The name is first rewritten to the fixtures' images folder with a bmp extension; detection
    // then reads 64.bmp rather than 64.png and finds 64x64.
    settings.fromTextureRoot = "/nowhere/";
    settings.toTextureRoot = (fixturesDir() / "images").string() + "/";
    settings.textureExtension = "bmp";
    MeklValue changed = change(scene(mesh({}, {}), {}, {image("/nowhere/64.png")}));
    const std::string name = (fixturesDir() / "images" / "64.bmp").string();
    EXPECT_EQ(imageName(changed, 0), name);
    EXPECT_EQ(h.messages.text(), "Using pixel resolution 64x64 for the image file " + name + "\n");
}

TEST_F(CanonicalTest, ScaleAndRotationsMoveTheMeshAndTheTextures) {
    MeklValue texture = MeklValue::RECORD(
        {{"transforms", MeklValue::LIST({MeklValue::SUMVALUE("RotateX", MeklValue::REAL(0.5))})}});
    MeklValue surface = MeklValue::RECORD({{"name", MeklValue::STRING("s")}, {"textures", MeklValue::LIST({texture})}});
    settings.coordinateTransformationText = "rx90,ry90";
    // Traced: (0, 1, 0) scaled by 2.5 is (0, 2.5, 0); rx90 takes (x, y, z) to (x, -z, y), giving
    // (0, 0, 2.5); ry90 takes (x, y, z) to (z, y, -x), giving (2.5, 0, 0). Likewise (1, 2, -3)
    // becomes (2.5, 5, -7.5), then (2.5, 7.5, 5), then (5, 7.5, -2.5).
    MeklValue changed = change(scene(mesh({vertex(0, 1, 0), vertex(1, 2, -3)}, {faceOf({0, 1})}), {surface}), 2.5);

    Point3 a = vertexAt(changed, 0);
    EXPECT_EQ(a.x, 2.5);
    EXPECT_EQ(a.y, 0.0);
    EXPECT_EQ(a.z, 0.0);
    Point3 b = vertexAt(changed, 1);
    EXPECT_EQ(b.x, 5.0);
    EXPECT_EQ(b.y, 7.5);
    EXPECT_EQ(b.z, -2.5);

    MeklValue t = changed.asRecord().find("surfaces")->value().asList()[0].asRecord().find("textures")->value();
    // The texture's own RotateX stays last; the scale and the two rotations go in front of it,
    // with the last rotation first.
    EXPECT_EQ(printMeklValue(t.asList()[0].asRecord().find("transforms")->value()),
              "[\n  IntDegRotateY(90)\n  IntDegRotateX(90)\n  ScaleXYZ(POINT(2.5, 2.5, 2.5))\n  RotateX(0.5)\n]\n");
}

// The scene as the mesh transforms give it, one step after the other.
MeklValue stepByStep(ConverterHarness& h, MeklValue s, const std::vector<MeklValue>& steps) {
    // Applies each step to the mesh and then to the surfaces' textures before moving to the next
    // step; modifyCanonical's single call must match this reference.
    for (const MeklValue& step : steps) {
        s = MeklTransformMesh::transformMeshObject(s, h.cells.errorTarget, h.access, step);
        s = MeklTransformMesh::transformMeshTextures(s, h.cells.errorTarget, step);
    }
    return s;
}

TEST_F(CanonicalTest, TransformsGiveWhatTheStepsGiveOneAfterTheOther) {
    const double inf = std::numeric_limits<double>::infinity();
    MeklValue texture = MeklValue::RECORD({{"transforms", MeklValue::LIST({})}});
    MeklValue surface = MeklValue::RECORD({{"textures", MeklValue::LIST({texture})}});
    MeklValue extra = MeklValue::RECORD({{"tag", MeklValue::INT(7)},
                                         {"point", MeklValue::RECORD({{"z", MeklValue::REAL(3)},
                                                                      {"w", MeklValue::REAL(9)},
                                                                      {"x", MeklValue::REAL(1)},
                                                                      {"y", MeklValue::REAL(2)}})}});
    // Signed zeros, an infinity, a value near the double limit, and a vertex record with a tag and
    // a point whose fields come out of order with an extra w.
    const std::vector<MeklValue> vertices = {vertex(1, 2, 3), vertex(-0.0, 0.0, -0.0), vertex(inf, 1, 1),
                                             vertex(0.1, -1e300, 7), extra};
    for (const TransformCase& k : kTransformCases) {
        SCOPED_TRACE(std::to_string(k.scale) + " " + k.transformation);
        settings.coordinateTransformationText = k.transformation;
        MeklValue s = scene(mesh(vertices, {faceOf({0, 1, 2})}), {surface});
        // The reference steps start with the scale and then the parsed rotations in their order.
        std::vector<MeklValue> steps{MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({k.scale, k.scale, k.scale}))};
        for (const MeklValue& step : MekaloConverter::parseCoordinateTransformation(k.transformation, ""))
            steps.push_back(step);
        MeklValue fast = change(s, k.scale);
        MeklValue slow = stepByStep(h, s, steps);
        // Both the printed scene and the signs of the zeros must agree.
        EXPECT_EQ(printMeklValue(fast), printMeklValue(slow));
        expectSameSigns(fast, slow, vertices.size());
    }
}

TEST_F(CanonicalTest, AScaleOfOneKeepsTheVertices) {
    std::vector<MeklValue> vertices = {vertex(1, 2, 3), vertex(-4, 5.5, 0)};
    // With a scale of 1 and no transformation, each vertex keeps its identity.
    MeklValue changed = change(scene(mesh(vertices, {faceOf({0, 1})})), 1.0);
    MeklList kept = changed.asRecord().find("mesh")->value().asRecord().find("vertices")->value().asList();
    EXPECT_EQ(kept[0].identity(), vertices[0].identity());
    EXPECT_EQ(kept[1].identity(), vertices[1].identity());
}

// The importers' packed meshes move as their records would, zeros' signs
// included; a scale of 1 keeps the vertices as they are.
TEST_F(CanonicalTest, PackedMeshesMoveAsTheirRecordsDo) {
    const double inf = std::numeric_limits<double>::infinity();
    MeklValue texture = MeklValue::RECORD({{"transforms", MeklValue::LIST({})}});
    MeklValue surface = MeklValue::RECORD({{"textures", MeklValue::LIST({texture})}});
    const MeklValue records = mesh({vertex(1, 2, 3), vertex(-0.0, 0.0, -0.0), vertex(inf, 1, 1),
                                    vertex(0.1, -1e300, 7)},
                                   {faceOf({0, 1, 2}), faceOf({3, 2, 1})});
    // The packed form of the same mesh; after the change it must print exactly like the record
    // mesh.
    const MeklValue packed = packedMesh(records);
    for (const TransformCase& k : kTransformCases) {
        SCOPED_TRACE(std::to_string(k.scale) + " " + k.transformation);
        settings.coordinateTransformationText = k.transformation;
        MeklValue fromRecords = change(scene(records, {surface}), k.scale);
        MeklValue fromColumns = change(scene(packed, {surface}), k.scale);
        EXPECT_EQ(printMeklValue(fromColumns), printMeklValue(fromRecords));
        expectSameSigns(fromColumns, fromRecords, 4);
    }
    const MeklValue keeps = packedMesh(mesh({vertex(1, 2, 3), vertex(-4, 5.5, 0)}, {faceOf({0, 1})}));
    settings.coordinateTransformationText = "";
    const MeklValue changed = change(scene(keeps), 1.0);
    // With a scale of 1 and no transformation, the packed vertex column itself comes back
    // unchanged.
    EXPECT_EQ(changed.asRecord().find("mesh")->value().asRecord().find("vertices")->value().identity(),
              keeps.asRecord().find("vertices")->value().identity());
}

TEST_F(CanonicalTest, AMalformedVertexFailsAsTheMeshTransformSays) {
    // A point record with no y field.
    MeklValue noY = MeklValue::RECORD(
        {{"point", MeklValue::RECORD({{"x", MeklValue::REAL(1)}, {"z", MeklValue::REAL(1)}})}});
    MeklValue s = scene(mesh({vertex(1, 1, 1), noY}, {}));
    std::string expected;
    // The Bug message from the reference step is captured first; modifyCanonical must then raise a
    // Bug carrying the same message.
    try {
        stepByStep(h, s, {MeklValue::SUMVALUE("ScaleXYZ", MeklValue::POINT({1, 1, 1}))});
    } catch (const Bug& b) {
        expected = b.message;
    }
    ASSERT_NE(expected, "");
    try {
        change(s, 1.0);
        FAIL() << "no failure";
    } catch (const Bug& b) {
        EXPECT_EQ(b.message, expected);
    }
}

TEST_F(CanonicalTest, ANonRecordSceneIsShownThenFailsInTheMeshTransform) {
    try {
        // For a plain integer scene, modifyCanonical first shows an internal dialog naming itself;
        // the Error is then raised by the mesh transform.
        change(MeklValue::INT(1));
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Expected RECORD type not found in function MeklTransformMesh.transformMeshObject!\n");
    }
    EXPECT_EQ(h.internalDialogs.shown,
              std::vector<std::string>{
                  "Internal error: Expected RECORD type not found in MekaloConverter.modifyCanonical!\n"});
}

// A vertex of an LWO2 layer with a texture-coordinate set: a point and an
// "sts" array.
MeklValue stVertex(double x, std::vector<MeklValue> sts = {}) {
    // The sts array holds the given entries and is empty by default.
    return MeklValue::RECORD({{"point", point(x, 0, 0)}, {"sts", MeklValue::ARRAY(MeklSeq(sts))}});
}
MeklValue stCorner(std::int32_t v, std::vector<MeklValue> sts) {
    // A corner naming vertex v by index, with sts entries of its own.
    return MeklValue::RECORD({{"vertex", MeklValue::INT(v)}, {"sts", MeklValue::ARRAY(MeklSeq(sts))}});
}

std::vector<std::int32_t> cornerVertices(const MeklValue& meshValue, std::size_t faceIndex) {
    // The vertex indices of face faceIndex's corners, in order.
    std::vector<std::int32_t> out;
    MeklValue f = meshValue.asRecord().find("faces")->value().asList()[faceIndex];
    for (const MeklValue& c : f.asRecord().find("corners")->value().asList())
        out.push_back(c.asRecord().find("vertex")->value().asInt());
    return out;
}
MeklList verticesOf(const MeklValue& meshValue) { return meshValue.asRecord().find("vertices")->value().asList(); }

TEST_F(CanonicalTest, EveryTexturedCornerGetsAVertexOfItsOwn) {
    std::vector<MeklValue> v = {stVertex(0), stVertex(1), stVertex(2), stVertex(3)};
    MeklValue m = mesh(v, {face({stCorner(0, {st(0, 0)}), stCorner(1, {st(1, 0)}), stCorner(2, {st(1, 1)}),
                                 stCorner(3, {st(0, 1)})})});
    // All four corners carry an st, so four copies are appended as vertices 4 to 7 and the corners
    // point to them; the first four records are the original ones.
    MeklValue moved = moveCornerStsToVertices(h.access, h.cells.bugTarget, m);
    MeklList vertices = verticesOf(moved);
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_EQ(cornerVertices(moved, 0), (std::vector<std::int32_t>{4, 5, 6, 7}));
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(vertices[k].asRecord().sameStorage(v[k].asRecord()));
        EXPECT_EQ(printMeklValue(vertices[4 + k].asRecord().find("point")->value()),
                  printMeklValue(v[k].asRecord().find("point")->value()));
    }
    // Copy 6 is of vertex 2 and carries corner 2's st (1, 1) in place of the vertex's empty sts.
    EXPECT_EQ(printMeklValue(vertices[6].asRecord().find("sts")->value()), "#[\n  {\n    s: 1.0\n    t: 1.0\n  }\n]\n");
    // The corners keep their own "sts".
    MeklValue c = moved.asRecord().find("faces")->value().asList()[0].asRecord().find("corners")->value().asList()[2];
    EXPECT_EQ(c.asRecord().find("sts")->value().asArray().size(), 1u);
}

TEST_F(CanonicalTest, SharedVerticesGetOneCopyPerCornerInFaceOrder) {
    // Only corners with entries get copies, in face order: face 0's second corner copies vertex 2
    // as vertex 3, and face 2's first corner copies vertex 2 as vertex 4; corners without entries
    // keep their index.
    MeklValue m = mesh({stVertex(0), stVertex(1), stVertex(2)},
                       {face({stCorner(0, {}), stCorner(2, {st(0.25, 0)})}), face({stCorner(1, {}), stCorner(2, {})}),
                        face({stCorner(2, {st(0.5, 0)}), stCorner(1, {})})});
    MeklValue moved = moveCornerStsToVertices(h.access, h.cells.bugTarget, m);
    ASSERT_EQ(verticesOf(moved).size(), 5u);
    EXPECT_EQ(cornerVertices(moved, 0), (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(cornerVertices(moved, 1), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(cornerVertices(moved, 2), (std::vector<std::int32_t>{4, 1}));
    EXPECT_EQ(verticesOf(moved)[3].asRecord().find("sts")->value().asArray()[0].asRecord().find("s")->value().asReal(),
              0.25);
    EXPECT_EQ(verticesOf(moved)[4].asRecord().find("sts")->value().asArray()[0].asRecord().find("s")->value().asReal(),
              0.5);
}

// With no corner holding entries, the mesh comes back as the same value, whether its vertices have
// no sts (lwob) or have entries of their own (lwo2).
TEST_F(CanonicalTest, CornersWithoutEntriesLeaveTheMeshAsItIs) {
    MeklValue lwob = mesh({vertex(0, 0, 0), vertex(1, 0, 0)}, {faceOf({0, 1})});
    EXPECT_EQ(moveCornerStsToVertices(h.access, h.cells.bugTarget, lwob).identity(), lwob.identity());
    MeklValue lwo2 = mesh({stVertex(0, {st(1, 1)})}, {face({stCorner(0, {})})});
    EXPECT_EQ(moveCornerStsToVertices(h.access, h.cells.bugTarget, lwo2).identity(), lwo2.identity());
}

TEST_F(CanonicalTest, TexturedCornerFailures) {
    // The vertex a textured corner names has no "sts" to replace.
    MeklValue m = mesh({vertex(0, 0, 0)}, {face({stCorner(0, {st(0, 0)})})});
    try {
        moveCornerStsToVertices(h.access, h.cells.bugTarget, m);
        FAIL() << "no failure";
    } catch (const Bug& b) {
        EXPECT_EQ(b.message, "Expected field sts not found in Mekl record!\n{point}\n");
    }
    // It names a vertex the mesh does not have.
    MeklValue outside = mesh({stVertex(0)}, {face({stCorner(1, {st(0, 0)})})});
    // Index 1 in a one-vertex mesh raises Subscript.
    EXPECT_THROW(moveCornerStsToVertices(h.access, h.cells.bugTarget, outside), Subscript);
}

// A packed mesh gives the mesh its records give, and fails as they fail.
TEST_F(CanonicalTest, PackedCornersMoveAsTheirRecordsDo) {
    // The second mesh has a corner with two entries and a face built with a fourth argument; the
    // third has no textured corner and a vertex without sts.
    const std::vector<MeklValue> meshes = {
        mesh({stVertex(0), stVertex(1), stVertex(2), stVertex(3)},
             {face({stCorner(0, {st(0, 0)}), stCorner(1, {st(1, 0)}), stCorner(2, {st(1, 1)}),
                    stCorner(3, {st(0, 1)})})}),
        mesh({stVertex(0), stVertex(1), stVertex(2)},
             {face({stCorner(0, {}), stCorner(2, {st(0.25, 0)})}), face({stCorner(1, {}), stCorner(2, {})}),
              face({stCorner(2, {st(0.5, 0), st(2, 3)}), stCorner(1, {})}, 4)}),
        mesh({stVertex(0, {st(1, 1)}), vertex(5, 5, 5)}, {face({stCorner(0, {}), stCorner(1, {})})}),
    };
    for (const MeklValue& records : meshes) {
        const MeklValue packed = packedMesh(records);
        EXPECT_EQ(printMeklValue(moveCornerStsToVertices(h.access, h.cells.bugTarget, packed)),
                  printMeklValue(moveCornerStsToVertices(h.access, h.cells.bugTarget, records)));
    }
    // The third mesh has no textured corner, so its packed form also comes back as the same value.
    const MeklValue unchanged = packedMesh(meshes[2]);
    EXPECT_EQ(moveCornerStsToVertices(h.access, h.cells.bugTarget, unchanged).identity(), unchanged.identity());

    const MeklValue noSts = packedMesh(mesh({vertex(0, 0, 0)}, {face({stCorner(0, {st(0, 0)})})}));
    try {
        moveCornerStsToVertices(h.access, h.cells.bugTarget, noSts);
        FAIL() << "no failure";
    } catch (const Bug& b) {
        EXPECT_EQ(b.message, "Expected field sts not found in Mekl record!\n{point}\n");
    }
    const MeklValue outside = packedMesh(mesh({stVertex(0)}, {face({stCorner(1, {st(0, 0)})})}));
    EXPECT_THROW(moveCornerStsToVertices(h.access, h.cells.bugTarget, outside), Subscript);
}

TEST_F(CanonicalTest, TheCopiesCarryTheTransformedPositions) {
    // One vertex at x = 1 with a textured corner; at scale 3 the appended copy, vertex 1, is at 1
    // × 3 = 3.
    MeklValue s = scene(mesh({stVertex(1)}, {face({stCorner(0, {st(0, 0)})})}));
    MeklValue changed = change(s, 3.0);
    EXPECT_EQ(vertexAt(changed, 1).x, 3.0);
}

}  // namespace
}  // namespace mekalo::test
