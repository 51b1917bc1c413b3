// Every LWO2 object of the fixtures folder read through the importer. The
// counts are those the fixtures' README lists (points of the PNTS chunks,
// polygons of the FACE chunks), which an independent importer agrees with
// wherever it reads the same polygons.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "importers/lwo2_file_builder.h"
#include "support/test_support.h"
#include "values/mekl_print.h"

namespace mekalo {
namespace {

using test::lwo2::field;
using test::lwo2::Lwo2Reading;

std::string readFixture(const std::string& name) { return test::readFileBytes(test::fixturesDir() / "lwo2" / name); }

// The scene's indices point where they should: corners at vertices, faces
// at surfaces (or -1), textures at images; every corner and every vertex of
// a layer with coordinate sets has one "sts".
void expectConsistent(const MeklValue& scene, const std::string& name) {
    const MeklSeq vertices = field(field(scene, "mesh"), "vertices").asList();
    const MeklSeq faces = field(field(scene, "mesh"), "faces").asList();
    const auto surfaces = static_cast<std::int32_t>(field(scene, "surfaces").asList().size());
    const auto images = static_cast<std::int32_t>(field(scene, "images").asList().size());
    for (const MeklValue& f : faces) {
        const std::int32_t s = field(f, "surface").asInt();
        ASSERT_TRUE(s >= -1 && s < surfaces) << name;
        for (const MeklValue& c : field(f, "corners").asList()) {
            const std::int32_t v = field(c, "vertex").asInt();
            ASSERT_TRUE(v >= 0 && static_cast<std::size_t>(v) < vertices.size()) << name;
            ASSERT_TRUE(field(c, "sts").isArray()) << name;
        }
    }
    for (const MeklValue& s : field(scene, "surfaces").asList())
        for (const MeklValue& t : field(s, "textures").asList()) {
            const std::int32_t i = field(t, "image").asInt();
            ASSERT_TRUE(i >= 0 && i < images) << name;
            ASSERT_EQ(field(t, "transforms").asList().size() >= 6, true) << name;
        }
}

struct Fixture {
    const char* file;
    std::size_t vertices, faces, surfaces, images, textures;
    std::string warnings;  // the line target
    std::string notices;   // the text target
};

std::string noImage(const std::string& surface) {
    return "Warning: A texture of the surface named \"" + surface + "\" has no image and is left out!\n\n";
}

TEST(LWO2Fixtures, EveryObjectReadsWithTheCountsOfItsChunks) {
    MEKALO_REQUIRE_FIXTURES();
    const std::string ngon3 = noImage("inc_hull") + noImage("inc_hull") + noImage("inc_hull_dark") +
                              noImage("inc_hull_dark") + noImage("inc_hull_light") + noImage("inc_hull_light") +
                              noImage("inc_lifepod");
    const std::vector<Fixture> fixtures = {
        {"CellShader.lwo", 16, 12, 1, 0, 0, "", ""},  // its SHDR block is no texture
        {"Juno-composite.lwo", 32427, 13547, 24, 4, 14, noImage("GPMcore-SolarFaces4"), ""},
        {"ModoExport_vertNormals.lwo", 266, 288, 1, 0, 0, "", ""},
        {"QuickDraw--CabinPortals.lwo", 256, 136, 3, 0, 0, "", ""},
        {"QuickDraw--Chasis.lwo", 4018, 2657, 6, 1, 0, "", ""},
        // Only sub-patches: the independent importer reads its 24 patches as
        // faces; this program reads polygon meshes only and says so.
        {"Subdivision.lwo", 26, 0, 1, 0, 0, "",
         "Mekalo Converter currently only supports polygon meshes - not curved surfaces!\n"
         "Debug info: POLSTypeTag encountered = PTCH\n"},
        {"UglyVertexColors.lwo", 1628, 1735, 3, 1, 1, "", ""},
        {"box2-uv.lwo", 806, 870, 7, 1, 1, "", ""},
        {"box3-uv-layers.lwo", 1360, 1446, 7, 1, 1, "", ""},
        {"box5-ngon.lwo", 10, 7, 3, 0, 0, "", ""},
        {"box_2uv_1unused.lwo", 8, 6, 1, 1, 1, "", ""},
        {"box_2vc_1unused.lwo", 218, 195, 1, 1, 1, "", ""},
        {"boxuv.lwo", 24, 6, 1, 1, 1, "", ""},
        {"concave_polygon.lwo", 64, 1, 1, 0, 0,
         "Warning: The surface named \"test_Smoothing\" has parent surface \"test\" and the surface \"test\" does "
         "not exist in the object!\n\n",
         ""},
        {"concave_self_intersecting.lwo", 14, 1, 1, 0, 0, "", ""},
        {"cube.lwo", 8, 6, 1, 0, 0, "", ""},
        {"earth_planar_z.lwo", 266, 288, 1, 1, 1, "", ""},
        {"earth_spherical_x.lwo", 266, 288, 1, 1, 1, "", ""},
        {"earth_uv_cylindrical_y.lwo", 266, 288, 1, 1, 1, "", ""},
        {"formatDetection", 24, 1, 1, 0, 0, "", ""},
        {"hierarchy.lwo", 290, 306, 3, 0, 0, "", ""},
        {"lowtest.lwo", 4, 1, 1, 0, 0, "", ""},
        // One point and no polygons: the independent importer refuses it.
        {"lwo2.lwo", 1, 0, 0, 0, 0, "", ""},
        // Its image-map blocks name clip 0, LightWave's "no image", and the
        // file has no clips.
        {"ngon3.lwo", 4630, 3492, 7, 0, 0, ngon3, ""},
        {"rifle.lwo", 337, 572, 1, 1, 1, "", ""},
        // The independent importer fails on its padded odd-length block sub-chunks.
        {"sign.lwo", 65288, 66671, 20, 5, 11, "", ""},
        {"sphere_with_gradient.lwo", 266, 288, 1, 0, 0, "", ""},
        {"swingSet.lwo", 62006, 63234, 19, 3, 9, "", ""},  // one of its ten image maps is disabled
        {"transparency.lwo", 274, 294, 1, 0, 0, "", ""},
        {"uvtest.lwo", 64, 16, 16, 1, 16, "", ""},
    };
    std::set<std::string> listed;
    for (const Fixture& f : fixtures) {
        listed.insert(f.file);
        Lwo2Reading r;
        MeklValue scene;
        try {
            scene = r.read(readFixture(f.file), f.file);
        } catch (const Error& e) {
            ADD_FAILURE() << f.file << ": " << e.message;
            continue;
        }
        const MeklValue& mesh = field(scene, "mesh");
        EXPECT_EQ(field(mesh, "vertices").asList().size(), f.vertices) << f.file;
        EXPECT_EQ(field(mesh, "faces").asList().size(), f.faces) << f.file;
        EXPECT_EQ(field(scene, "surfaces").asList().size(), f.surfaces) << f.file;
        EXPECT_EQ(field(scene, "images").asList().size(), f.images) << f.file;
        std::size_t textures = 0;
        for (const MeklValue& s : field(scene, "surfaces").asList()) textures += field(s, "textures").asList().size();
        EXPECT_EQ(textures, f.textures) << f.file;
        EXPECT_EQ(r.lines.text(), f.warnings) << f.file;
        EXPECT_EQ(r.texts.text(), f.notices) << f.file;
        expectConsistent(scene, f.file);
    }
    for (const auto& entry : std::filesystem::directory_iterator(test::fixturesDir() / "lwo2"))
        EXPECT_TRUE(listed.count(entry.path().filename().string())) << "not in the table: " << entry.path();
}

// The smallest real file, whole: a quad on one surface, as LightWave wrote it.
TEST(LWO2Fixtures, ASmallObjectWhole) {
    MEKALO_REQUIRE_FIXTURES();
    Lwo2Reading r;
    EXPECT_EQ(printMeklValue(r.read(readFixture("lowtest.lwo"), "lowtest.lwo")), R"({
  mesh: {
    vertices: [
      {
        point: {
          x: ~0.449999988079
          y: 0.0
          z: 1.19209291327e~08
        }
      }
      {
        point: {
          x: 0.34999999404
          y: 0.0
          z: 1.19209291327e~08
        }
      }
      {
        point: {
          x: ~0.449999988079
          y: 0.75
          z: 1.19209291327e~08
        }
      }
      {
        point: {
          x: 0.34999999404
          y: 0.75
          z: 1.19209291327e~08
        }
      }
    ]
    faces: [
      {
        corners: [
          {
            vertex: 0
            sts: #[]
          }
          {
            vertex: 2
            sts: #[]
          }
          {
            vertex: 3
            sts: #[]
          }
          {
            vertex: 1
            sts: #[]
          }
        ]
        surface: 0
      }
    ]
  }
  images: []
  surfaces: [
    {
      name: "Default"
      source: ""
      color: COLOR(0.784313738346, 0.784313738346, 0.784313738346)
      diffusion: 1.0
      textures: []
      opacity: COLOR(1.0, 1.0, 1.0)
    }
  ]
}
)");
    EXPECT_EQ(r.progressText.text(), "Reading IFF LWO2 (LightWave3D Object after [6]) file lowtest.lwo \n");
}

}  // namespace
}  // namespace mekalo
