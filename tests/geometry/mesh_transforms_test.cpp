/*
 * Tests how transform steps reach a scene value: transformMeshObject rewrites the point of each
 * vertex in the scene's mesh, transformMeshTextures puts the step in front of each texture's
 * transforms list, and transformMeshObjectB moves a building layer's vertices by minus a pivot.
 * Test scenes carry extra fields (a tag among the coordinates, an sts array, faces, images), so
 * the tests can check that only x, y and z change and that field order holds. Every call returns a
 * new scene: untouched parts keep their storage and the input is left as it was. Failures are
 * matched by exact text through errorMessage, whose "Bug: " prefix separates bug reports from
 * errors.
 */
#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "geometry/mesh_transforms.h"
#include "geometry_test_support.h"
#include "values/mekl_print.h"

using namespace mekalo;
using namespace mekalo::geometry_test;

namespace {

MeklValue vertex(double x, double y, double z) {
    // The tag sits between x and y, so a rewrite that rebuilt the point record instead of
    // replacing fields in place would show up in the printed field order.
    return MeklValue::RECORD(
        {{"point", MeklValue::RECORD({{"x", R(x)}, {"tag", MeklValue::INT(7)}, {"y", R(y)}, {"z", R(z)}})},
         {"sts", MeklValue::ARRAY({})}});
}

MeklValue texture(MeklList transforms) {
    return MeklValue::RECORD(
        {{"projection", MeklValue::STRING("planar")}, {"transforms", MeklValue::LIST(transforms)}});
}

// Two vertices and a face; one surface with two textures, one without any.
MeklValue smallScene(MeklList vertices) {
    // A single face referring to surface 0; no step touches it, which the storage check relies on.
    MeklValue faces = MeklValue::LIST({MeklValue::RECORD({{"surface", MeklValue::INT(0)}})});
    return MeklValue::RECORD(
        {{"mesh", MeklValue::RECORD({{"vertices", MeklValue::LIST(vertices)}, {"faces", faces}})},
         {"surfaces",
          MeklValue::LIST(
              {MeklValue::RECORD({{"name", MeklValue::STRING("s0")},
                                  {"textures", MeklValue::LIST({texture({sum("RotateX", R(0.5))}), texture({})})}}),
               MeklValue::RECORD({{"textures", MeklValue::LIST({})}})})},
         {"images", MeklValue::LIST({})}});
}

// Look up a field by name and take it as a record or a list; the tests call these only on fields
// they know are present.
MeklFields field(const MeklValue& record, const char* name) { return record.asRecord().find(name)->value().asRecord(); }
MeklList listField(const MeklValue& record, const char* name) { return record.asRecord().find(name)->value().asList(); }

Point3 pointOf(const MeklValue& v) {
    MeklFields p = field(v, "point");
    return {p.find("x")->value().asReal(), p.find("y")->value().asReal(), p.find("z")->value().asReal()};
}

}  // namespace

TEST(MeshTransforms, UserStepsApplyInListOrder) {
    Cells c;
    const MeklValue original = smallScene({vertex(1, 0, 0), vertex(0, 2, -1)});
    MeklValue scene = original;
    // The driver applies each step to the vertices and then to the textures.
    for (const MeklValue& step : {sum("ScaleXYZ", point(2, 1, 1)), sum("TranslateXYZ", point(1, 0, 0))}) {
        // Scale, then translate: (1, 0, 0) becomes (2, 0, 0) and then (3, 0, 0), while (0, 2, -1)
        // is unchanged by the scale and moves to (1, 2, -1).
        scene = MeklTransformMesh::transformMeshObject(scene, c.error, c.access, step);
        scene = MeklTransformMesh::transformMeshTextures(scene, c.error, step);
    }

    MeklList vertices = listField(MeklValue::RECORD(field(scene, "mesh")), "vertices");
    ASSERT_EQ(vertices.size(), 2u);
    Point3 p0 = pointOf(vertices[0]);
    Point3 p1 = pointOf(vertices[1]);
    EXPECT_EQ(p0.x, 3.0);  // scaled first, then moved
    EXPECT_EQ(p1.x, 1.0);
    EXPECT_EQ(p1.y, 2.0);
    EXPECT_EQ(p1.z, -1.0);
    // Other fields stay where they were.
    EXPECT_EQ(printFieldNames(field(vertices[0], "point")), "{x, tag, y, z}\n");
    EXPECT_EQ(printFieldNames(vertices[0].asRecord()), "{point, sts}\n");

    // Every texture gets the steps in front, the latest first.
    MeklList surfaces = listField(scene, "surfaces");
    MeklList textures = listField(surfaces[0], "textures");
    // Each step goes to the front, so after scale and then translate the list reads translate,
    // scale, and then the original RotateX.
    EXPECT_EQ(printMeklValue(MeklValue::LIST(listField(textures[0], "transforms"))),
              "[\n  TranslateXYZ(POINT(1.0, 0.0, 0.0))\n  ScaleXYZ(POINT(2.0, 1.0, 1.0))\n  RotateX(0.5)\n]\n");
    // A texture that started with no steps gets both. A surface with no textures stays empty.
    EXPECT_EQ(listField(textures[1], "transforms").size(), 2u);
    EXPECT_TRUE(listField(surfaces[1], "textures").empty());

    // What no step touches is shared; the original scene is unchanged.
    EXPECT_TRUE(listField(MeklValue::RECORD(field(scene, "mesh")), "faces")
                    .sameStorage(listField(MeklValue::RECORD(field(original, "mesh")), "faces")));
    EXPECT_TRUE(listField(scene, "images").sameStorage(listField(original, "images")));
    EXPECT_EQ(pointOf(listField(MeklValue::RECORD(field(original, "mesh")), "vertices")[0]).x, 1.0);
    EXPECT_EQ(listField(listField(listField(original, "surfaces")[0], "textures")[0], "transforms").size(), 1u);
}

TEST(MeshTransforms, StepIsLookedAtOnlyWhenThereAreVertices) {
    Cells c;
    const MeklValue bad = sum("Twist", R(1));
    // With no vertices, the unknown "Twist" step is never decoded, and transformMeshTextures puts
    // it into the list as it stands without decoding it.
    MeklValue scene = MeklTransformMesh::transformMeshObject(smallScene({}), c.error, c.access, bad);
    scene = MeklTransformMesh::transformMeshTextures(scene, c.error, bad);
    MeklList transforms = listField(listField(listField(scene, "surfaces")[0], "textures")[1], "transforms");
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].sumName().view(), "Twist");

    // One vertex is enough to make the step decode and fail under transformToMatrix4x4.
    EXPECT_EQ(
        errorMessage(
            [&] { MeklTransformMesh::transformMeshObject(smallScene({vertex(0, 0, 0)}), c.error, c.access, bad); }),
        "Internal Error: Invalid SUMVALUE constructor Twist in function MeklCoordTransforms.transformToMatrix4x4\n");
}

TEST(MeshTransforms, Failures) {
    Cells c;
    const MeklValue step = sum("TranslateXYZ", point(1, 1, 1));
    const MeklValue noZ = MeklValue::RECORD({{"point", MeklValue::RECORD({{"x", R(1)}, {"y", R(2)}})}});
    struct Case {
        const char* what;
        MeklValue scene;
        std::string message;
    };
    // A scene that is not a record is an error. A missing mesh or z field, or a mesh that is not a
    // record, is reported as a bug.
    const Case objectCases[] = {
        {"scene not a record", MeklValue::LIST({}),
         "Expected RECORD type not found in function MeklTransformMesh.transformMeshObject!\n"},
        // z reads as 0.0, then its write finds no field to replace.
        {"point without z", smallScene({noZ}), "Bug: Expected field z not found in Mekl record!\n{x, y}\n"},
        {"scene without mesh", MeklValue::RECORD({{"surfaces", MeklValue::LIST({})}}),
         "Bug: Expected field mesh not found in Mekl record!\n{surfaces}\n"},
        {"mesh not a record", MeklValue::RECORD({{"mesh", MeklValue::LIST({})}}),
         "Bug: record match error: function updateRecordField"},
    };
    for (const Case& k : objectCases)
        EXPECT_EQ(errorMessage([&] { MeklTransformMesh::transformMeshObject(k.scene, c.error, c.access, step); }),
                  k.message)
            << k.what;
    // A vertex that is not a record escapes as a Match exception rather than through the report
    // cells.
    EXPECT_THROW(MeklTransformMesh::transformMeshObject(smallScene({R(1)}), c.error, c.access, step), Match);

    auto withSurfaces = [](MeklList surfaces) { return MeklValue::RECORD({{"surfaces", MeklValue::LIST(surfaces)}}); };
    // Each level (scene, surface, texture) reports a non-record under its own function name. A
    // texture without transforms lists the fields it has.
    const Case textureCases[] = {
        {"scene not a record", MeklValue::REAL(1),
         "Expected RECORD type not found in function MeklTransformMesh.transformMeshTextures!\n"},
        {"surface not a record", withSurfaces({MeklValue::LIST({})}),
         "Expected RECORD type not found in function MeklTransformMesh.transformTextures\n"},
        {"texture not a record", withSurfaces({MeklValue::RECORD({{"textures", MeklValue::LIST({R(1)})}})}),
         "Expected RECORD type not found in function MeklTransformMesh.transformTexture!\n"},
        {"texture without transforms",
         withSurfaces(
             {MeklValue::RECORD({{"textures", MeklValue::LIST({MeklValue::RECORD({{"image", MeklValue::INT(0)}})})}})}),
         "Expected field transforms not found in Mekl record!\n{image}\n"},
    };
    for (const Case& k : textureCases)
        EXPECT_EQ(errorMessage([&] { MeklTransformMesh::transformMeshTextures(k.scene, c.error, step); }), k.message)
            << k.what;
}

TEST(MeshTransforms, BuildingLayerMovedByMinusPivot) {
    Cells c;
    BFields v0 = addRealField(addRealField(BFields(), "x", 1.0), "y", 2.0);  // no z
    BFields v1 = addRealField(addRealField(addRealField(BFields(), "x", -1.0), "y", 0.0), "z", 4.0);
    BFields mesh = addListField(BFields(), "vertices", BList{BLV::BUILDINGRECORD(v0), BLV::BUILDINGRECORD(v1)});
    BLV layer = BLV::BUILDINGRECORD(addRecordField(addStringField(BFields(), "name", "layer"), "mesh", mesh));

    // The pivot (1, 1, 1) is subtracted from every vertex. The first vertex has no z, which reads
    // as 0, so (1, 2, 0) becomes (0, 1, -1), and (-1, 0, 4) becomes (-2, -1, 3).
    BLV moved = transformMeshObjectB(c.error, Point3{1, 1, 1}, layer);
    MeklValue done = buildingValueToMekl(moved);
    MeklList vertices = listField(MeklValue::RECORD(field(done, "mesh")), "vertices");
    ASSERT_EQ(vertices.size(), 2u);
    auto xyz = [](const MeklValue& v) {
        return Point3{v.asRecord().find("x")->value().asReal(), v.asRecord().find("y")->value().asReal(),
                      v.asRecord().find("z")->value().asReal()};
    };
    Point3 a = xyz(vertices[0]);
    Point3 b = xyz(vertices[1]);
    EXPECT_EQ(a.x, 0.0);
    EXPECT_EQ(a.y, 1.0);
    EXPECT_EQ(a.z, -1.0);
    EXPECT_EQ(b.x, -2.0);
    EXPECT_EQ(b.z, 3.0);
    // Fields outside the mesh, such as name, come through unchanged.
    EXPECT_EQ(done.asRecord().find("name")->value().asString().view(), "layer");

    // With no pivot, the very same layer value is returned, as its identity shows.
    EXPECT_EQ(transformMeshObjectB(c.error, std::nullopt, layer).identity(), layer.identity());
    // The lower-level call takes the pivot as its last argument and reports a non-record layer as
    // an error, not a bug.
    EXPECT_EQ(errorMessage([&] {
                  BMeklTransformMesh::transformMeshObject(c.error, BLV::REAL(1), {0, 0, 0});
              }),
              "Expected BUILDINGRECORD type not found in function BMeklTransformMesh.transformMeshObject!\n");
}
