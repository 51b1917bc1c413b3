// Every importer holds the scene's mesh packed, and the columns the scene
// changes and writers read agree with the records every other reader sees,
// on every object of the fixtures folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "importers/importer_frame.h"
#include "scene_text_support.h"
#include "support/test_support.h"
#include "values/packed_mesh.h"
#include "values/scene_schema.h"

namespace mekalo {
namespace {

// Throws Match when the record lacks the field, so a missing field ends the test through an
// exception rather than a null dereference.
const MeklValue& fieldOf(const MeklValue& record, FieldName name) {
    const MeklField* f = record.asRecord().find(name);
    if (!f) throw Match();
    return f->value();
}

// The vertex's or corner's "sts" entries as the view gives them.
void expectSameSts(const MeklValue& record, const StView& view, std::size_t i, const std::string& where) {
    // The record has "sts" exactly when the view says the element carries it; when neither does,
    // there is nothing more to compare.
    const MeklField* sts = record.asRecord().find(MeklScene::kSts);
    ASSERT_EQ(sts != nullptr, view.carriesField(i)) << where;
    if (!sts) return;
    const MeklSeq entries = sts->value().asArray();
    ASSERT_EQ(entries.size(), view.entries(i).size()) << where;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(fieldOf(entries[k], MeklScene::kS).asReal(), view.entries(i)[k].s) << where;
        EXPECT_EQ(fieldOf(entries[k], MeklScene::kT).asReal(), view.entries(i)[k].t) << where;
    }
}

// Walks the boxed mesh record and the packed PlainMesh side by side. Counts are asserted first so
// every index into the view stays in range. Then it compares each point's x, y and z, each face's
// surface and corner vertices, and the sts entries of vertices and corners. Corner sts use
// firstCorner(f) + c because the view keeps the corners of all faces in one run.
void expectViewAgrees(const MeklValue& scene, const std::string& name) {
    const MeklValue& mesh = fieldOf(scene, MeklScene::kMesh);
    const std::optional<PlainMesh> view = plainMeshOf(mesh.asRecord());
    ASSERT_TRUE(view) << name << ": the mesh is not packed";
    const MeklSeq vertices = fieldOf(mesh, MeklScene::kVertices).asList();
    const MeklSeq faces = fieldOf(mesh, MeklScene::kFaces).asList();
    ASSERT_EQ(vertices.size(), view->vertexCount()) << name;
    ASSERT_EQ(faces.size(), view->faceCount()) << name;
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        const MeklValue& point = fieldOf(vertices[v], MeklScene::kPoint);
        ASSERT_EQ(fieldOf(point, MeklScene::kX).asReal(), view->points[v].x) << name;
        ASSERT_EQ(fieldOf(point, MeklScene::kY).asReal(), view->points[v].y) << name;
        ASSERT_EQ(fieldOf(point, MeklScene::kZ).asReal(), view->points[v].z) << name;
        expectSameSts(vertices[v], view->vertexSts, v, name + " vertex " + std::to_string(v));
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
        ASSERT_EQ(fieldOf(faces[f], MeklScene::kSurface).asInt(), view->faceSurfaces[f]) << name;
        const MeklSeq corners = fieldOf(faces[f], MeklScene::kCorners).asList();
        ASSERT_EQ(corners.size(), view->cornersOf(f).size()) << name;
        for (std::size_t c = 0; c < corners.size(); ++c) {
            ASSERT_EQ(fieldOf(corners[c], MeklScene::kVertex).asInt(), view->cornersOf(f)[c]) << name;
            expectSameSts(corners[c], view->cornerSts, view->firstCorner(f) + c, name + " face " + std::to_string(f));
        }
    }
}

// Each file of the three fixture folders goes through chooseImporter. The final count keeps the
// test from passing when most fixtures fail to load.
TEST(PackedScenes, EveryImporterHoldsItsMeshPacked) {
    MEKALO_REQUIRE_FIXTURES();
    std::size_t read = 0;
    for (const char* folder : {"lwo2", "lwob", "t3d"}) {
        for (const auto& entry : std::filesystem::directory_iterator(test::fixturesDir() / folder)) {
            test::ImportHarness h;
            MeklValue scene;
            try {
                scene = ImporterFrame::chooseImporter(entry.path().string(), h.ctx);
            } catch (const Exn&) {
                continue;  // the refused files are the readers' tests' concern
            }
            expectViewAgrees(scene, entry.path().filename().string());
            ++read;
        }
    }
    EXPECT_GT(read, 40u);
}

}  // namespace
}  // namespace mekalo
