// Whole scenes read from small LWO2 files built here: the layer hierarchy
// with its pivots, texture coordinates from vertex maps, surfaces named by
// polygon tags across layers, image clips and texture blocks.

#include <gtest/gtest.h>

#include "errors/number_text.h"
#include "importers/lwo2_file_builder.h"
#include "importers/scene_text_support.h"
#include "values/mekl_print.h"

namespace mekalo {
namespace {

using namespace test::lwo2;
using test::Bytes;

// Three layers: "Root" (number 1, pivot (1, 0, 0)), "Child" below it
// (number 2, pivot (0, 2, 0)) and "Loose" (number 3, no parent). The
// surfaces follow the last layer, as LightWave writes them; the tags of the
// first two layers name them across the layers.
TEST(LWO2Scene, LayersJoinLastFirstMovedByTheirPivotsWithSurfacesNamedAcrossLayers) {
    Lwo2Reading r;
    std::string file = form({tags({"Skin", "Bone"}), layr(1, {1, 0, 0}, "Root"),
                             pnts({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}), pols("FACE", {{0, 1, 2}}), ptag("SURF", {{0, 1}}),
                             layr(2, {0, 2, 0}, "Child", 1), pnts({{0, 2, 0}, {0, 3, 0}, {0, 2, 1}}),
                             pols("FACE", {{2, 1, 0}}), ptag("SURF", {{0, 0}}), layr(3, {0, 0, 0}, "Loose"),
                             pnts({{5, 5, 5}}), surf("Bone", "", {realSub("DIFF", 0.5f)}),
                             surf("Skin", "", {colr(1, 0.5f, 0)})});
    EXPECT_EQ(printMeklValue(r.read(file)),
              "{\n  mesh: {\n    vertices: [\n" + test::vertexText("5.0", "5.0", "5.0") +
                  test::vertexText("~1.0", "0.0", "0.0") + test::vertexText("~1.0", "1.0", "0.0") +
                  test::vertexText("~1.0", "0.0", "1.0") + test::vertexText("0.0", "0.0", "0.0") +
                  test::vertexText("1.0", "0.0", "0.0") + test::vertexText("0.0", "1.0", "0.0") + R"(    ]
    faces: [
      {
        corners: [
          {
            vertex: 3
            sts: #[]
          }
          {
            vertex: 2
            sts: #[]
          }
          {
            vertex: 1
            sts: #[]
          }
        ]
        surface: 1
      }
      {
        corners: [
          {
            vertex: 4
            sts: #[]
          }
          {
            vertex: 5
            sts: #[]
          }
          {
            vertex: 6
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
      name: "Bone"
      source: ""
      diffusion: 0.5
      textures: []
      opacity: COLOR(1.0, 1.0, 1.0)
    }
    {
      name: "Skin"
      source: ""
      color: COLOR(1.0, 0.5, 0.0)
      textures: []
      opacity: COLOR(1.0, 1.0, 1.0)
    }
  ]
}
)");
    EXPECT_EQ(r.lines.text(), "");
    EXPECT_EQ(r.progressText.text(), "Reading IFF LWO2 (LightWave3D Object after [6]) file test.lwo \n");
}

// Two TXUV maps: "uv" names points 0 and 1, "detail" only point 2, so point
// 2 has a gap where "uv" gave it nothing. A TXUV VMAD gives point 0 other
// coordinates in polygon 1 only: that corner alone carries its own "sts".
TEST(LWO2Scene, VertexMapsGiveVerticesTheirCoordinatesAndAVMADOneCorner) {
    Lwo2Reading r;
    std::string file = form({layr(0, {0, 0, 0}, ""), pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                             vmap("TXUV", 2, "uv", {{0, {0.25f, 0.75f}}, {1, {0.5f, 0.5f}}}),
                             vmap("TXUV", 2, "detail", {{2, {1, 1}}}), pols("FACE", {{0, 1, 2}, {0, 2, 1}}),
                             vmad("TXUV", 2, "uv", {{0, {0.9f, 0.125f}, 1}})});
    EXPECT_EQ(printMeklValue(field(r.read(file), "mesh")), R"({
  vertices: [
    {
      point: {
        x: 0.0
        y: 0.0
        z: 0.0
      }
      sts: #[
        {
          s: 0.25
          t: 0.75
        }
      ]
    }
    {
      point: {
        x: 1.0
        y: 0.0
        z: 0.0
      }
      sts: #[
        {
          s: 0.5
          t: 0.5
        }
      ]
    }
    {
      point: {
        x: 0.0
        y: 1.0
        z: 0.0
      }
      sts: #[
        {
          s: 0.0
          t: 0.0
        }
        {
          s: 1.0
          t: 1.0
        }
      ]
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
          vertex: 1
          sts: #[]
        }
        {
          vertex: 2
          sts: #[]
        }
      ]
      surface: ~1
    }
    {
      corners: [
        {
          vertex: 0
          sts: #[
            {
              s: 0.899999976158
              t: 0.125
            }
          ]
        }
        {
          vertex: 2
          sts: #[]
        }
        {
          vertex: 1
          sts: #[]
        }
      ]
      surface: ~1
    }
  ]
}
)");
}

// Clips 3 and 1, in that order; an image-map block that uses clip 1, the
// "uv" map, a texture map with every value, projection "st" on the Y axis.
TEST(LWO2Scene, ClipsBecomeImagesAndAnImageMapBlockATexture) {
    Lwo2Reading r;
    std::string file = form(
        {layr(0, {0, 0, 0}, ""), pnts({{0, 0, 0}}), vmap("TXUV", 2, "uv", {{0, {0.5f, 0.5f}}}),
         clip(3, "Images/wood.png"), clip(1, "C:maps/stone.tga"),
         surf("Skin", "",
              {colr(1, 0.5f, 0), realSub("TRAN", 0.25f),
               blok("IMAP", 0x80,
                    {idSub("CHAN", "COLR"), opac(0.5f),
                     tmap({pointSub("CNTR", {0.5f, 0, 0}), pointSub("SIZE", {2, 2, 2}),
                           pointSub("ROTA", {0.5f, 0.25f, 0}), nameSub("OREF", "(none)"), u16Sub("CSYS", 1)}),
                     u16Sub("PROJ", 5), u16Sub("AXIS", 1), u16Sub("IMAG", 1), nameSub("VMAP", "uv")})})});
    MeklValue scene = r.read(file);
    EXPECT_EQ(printMeklValue(field(scene, "images")), R"([
  {
    fileName: {
      absolute: false
      path: "Images/wood.png"
    }
  }
  {
    fileName: {
      absolute: true
      path: "C/maps/stone.tga"
    }
  }
]
)");
    EXPECT_EQ(printMeklValue(field(scene, "surfaces")), R"([
  {
    name: "Skin"
    source: ""
    color: COLOR(1.0, 0.5, 0.0)
    textures: [
      {
        transforms: [
          TranslateXYZ(POINT(0.5, 0.0, 0.0))
          RotateY(0.5)
          RotateX(0.25)
          RotateZ(0.0)
          ScaleXYZ(POINT(2.0, 2.0, 2.0))
          RotateX(1.57079632679)
          TranslateXYZ(POINT(~0.5, ~0.5, 0.0))
        ]
        coordinateSystem: "world"
        textureChannel: "color"
        image: 1
        opacity: 0.5
        projection: "st"
        stIndex: 0
        value: 1.0
      }
    ]
    opacity: COLOR(0.75, 0.75, 0.75)
  }
]
)");
}

// ---------------------------------------------------------------------------
// Faults the importer mends: each would make a valid file fail or lose
// geometry.

// Points and polygons before the first LAYR: an implicit first layer (number
// 0, no parent, pivot at the origin) holds them.
TEST(LWO2Scene, GeometryBeforeAnyLayerChunkFormsAFirstLayer) {
    Lwo2Reading r;
    std::string file = form(
        {pnts({{2, 0, 0}}), pols("FACE", {{0}}), layr(1, {1, 1, 1}, "Second"), pnts({{1, 1, 1}}), pols("FACE", {{0}})});
    EXPECT_EQ(printMeklValue(field(r.read(file), "mesh")), "{\n  vertices: [\n" +
                                                               test::vertexText("0.0", "0.0", "0.0", 4) +
                                                               test::vertexText("2.0", "0.0", "0.0", 4) +
                                                               R"(  ]
  faces: [
    {
      corners: [
        {
          vertex: 0
          sts: #[]
        }
      ]
      surface: ~1
    }
    {
      corners: [
        {
          vertex: 1
          sts: #[]
        }
      ]
      surface: ~1
    }
  ]
}
)");
    EXPECT_EQ(r.lines.text(), "");
}

// Polygon 1 has no SURF tag (a COLR tag does not count), polygon 2 the empty
// tag name: neither has a surface.
TEST(LWO2Scene, FacesThatNoSurfaceTagNamesHaveNoSurface) {
    Lwo2Reading r;
    std::string file = form({tags({"", "S"}), layr(0, {0, 0, 0}, ""), pnts({{0, 0, 0}}), pols("FACE", {{0}, {0}, {0}}),
                             ptag("SURF", {{0, 1}, {2, 0}}), ptag("COLR", {{1, 1}}), surf("S", "", {})});
    EXPECT_EQ(printMeklValue(field(field(r.read(file), "mesh"), "faces")), R"([
  {
    corners: [
      {
        vertex: 0
        sts: #[]
      }
    ]
    surface: 0
  }
  {
    corners: [
      {
        vertex: 0
        sts: #[]
      }
    ]
    surface: ~1
  }
  {
    corners: [
      {
        vertex: 0
        sts: #[]
      }
    ]
    surface: ~1
  }
]
)");
}

// Three image maps: one without IMAG and one with IMAG 0 (LightWave's "no
// image") where no clip has number 0 are left out, each with a warning; the
// third, without a VMAP sub-chunk, uses no texture-coordinate set.
TEST(LWO2Scene, TexturesWithoutAnImageAreLeftOutAndOneWithoutAMapUsesNoSet) {
    Lwo2Reading r;
    std::string file = form({layr(0, {0, 0, 0}, ""), pnts({{0, 0, 0}}), vmap("TXUV", 2, "uv", {{0, {1, 1}}}),
                             clip(2, "a.png"),
                             surf("S", "",
                                  {blok("IMAP", 0x80, {idSub("CHAN", "COLR")}),
                                   blok("IMAP", 0x81, {idSub("CHAN", "DIFF"), u16Sub("IMAG", 0)}),
                                   blok("IMAP", 0x82, {idSub("CHAN", "SPEC"), u16Sub("IMAG", 2)})})});
    EXPECT_EQ(printMeklValue(field(r.read(file), "surfaces")), R"([
  {
    name: "S"
    source: ""
    textures: [
      {
        transforms: [
          TranslateXYZ(POINT(0.0, 0.0, 0.0))
          RotateY(0.0)
          RotateX(0.0)
          RotateZ(0.0)
          ScaleXYZ(POINT(0.0, 0.0, 0.0))
          RotateY(~1.57079632679)
          TranslateXYZ(POINT(~0.5, ~0.5, 0.0))
        ]
        coordinateSystem: "object"
        textureChannel: "specularity"
        image: 0
        opacity: 1.0
        projection: "unknown"
        stIndex: ~1
        value: 1.0
      }
    ]
    opacity: COLOR(1.0, 1.0, 1.0)
  }
]
)");
    EXPECT_EQ(r.lines.text(),
              "Warning: A texture of the surface named \"S\" has no image and is left out!\n\n"
              "Warning: A texture of the surface named \"S\" has no image and is left out!\n\n");
}

// The faces as "[v v v]/surface" texts; a corner with coordinates of its own
// shows its first entry: "v=s,t".
std::string faceSummary(const MeklValue& scene) {
    std::string text;
    for (const MeklValue& f : field(field(scene, "mesh"), "faces").asList()) {
        std::string corners;
        for (const MeklValue& c : field(f, "corners").asList()) {
            corners += (corners.empty() ? "" : " ") + std::to_string(field(c, "vertex").asInt());
            const MeklSeq sts = field(c, "sts").asArray();
            if (!sts.empty())
                corners += "=" + realToString(field(sts[0], "s").asReal()) + "," +
                           realToString(field(sts[0], "t").asReal());
        }
        text += "[" + corners + "]/" + std::to_string(field(f, "surface").asInt());
    }
    return text;
}

// A layer of several POLS chunks keeps the polygons of its first "FACE"
// chunk, with the notice; the other chunks are left out. Each polygon tag and
// discontinuous map numbers the polygons of the chunk read last before it
// (the layer's first chunk when it comes before any): those of a chunk left
// out touch no face. In every file below the kept faces are the triangles
// [0 1 2] on surface "A" and [0 2 1] on "B", whose corner at point 0 has the
// coordinates (0.5, 0.5) of its own; the tags and maps of the chunks left
// out would give face 0 the surface "C" or corner coordinates (0.25, 0.25).
TEST(LWO2Scene, ALayerOfSeveralPolygonChunksKeepsItsFirstFaceChunk) {
    const Bytes start = layr(0, {0, 0, 0}, "");
    const Bytes points = pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const Bytes uv = vmap("TXUV", 2, "uv", {{0, {0, 0}}, {1, {1, 0}}, {2, {0, 1}}});
    const Bytes names = tags({"A", "B", "C"});
    const Bytes faces = pols("FACE", {{0, 1, 2}, {0, 2, 1}});
    const Bytes faceTags = ptag("SURF", {{0, 0}, {1, 1}});
    const Bytes faceCorner = vmad("TXUV", 2, "uv", {{0, {0.5f, 0.5f}, 1}});
    const Bytes patches = pols("PTCH", {{0, 1, 2}, {1, 2, 0}});
    const Bytes otherTags = ptag("SURF", {{0, 2}, {1, 2}});
    const Bytes otherCorner = vmad("TXUV", 2, "uv", {{0, {0.25f, 0.25f}, 0}});
    const Bytes surfaces = Bytes().bytes(surf("A", "", {})).bytes(surf("B", "", {})).bytes(surf("C", "", {}));
    const std::string kept = "[0 1 2]/0[0=0.5,0.5 2 1]/1";
    const std::string severalChunks =
        "Mekalo Converter currently only supports one chunk of polygons (POLS) for LightWave [6] Objects!\n"
        "Please send mail to support@mekalo.example if this gives you any problems!\n\n";
    struct Case {
        const char* what;
        std::string file;
        std::string faces;
    };
    const Case cases[] = {
        {"faces, then patches",
         form({names, start, points, uv, faces, faceTags, faceCorner, patches, otherTags, otherCorner, surfaces}),
         kept},
        {"patches, then faces",
         form({names, start, points, uv, patches, otherTags, otherCorner, faces, faceTags, faceCorner, surfaces}),
         kept},
        {"two face chunks",
         form({names, start, points, uv, faces, faceTags, faceCorner, pols("FACE", {{2, 1, 0}}), otherTags, otherCorner,
               surfaces}),
         kept},
        {"a tag before the first chunk",
         form({names, start, points, uv, ptag("SURF", {{1, 1}}), faces, ptag("SURF", {{0, 0}}), faceCorner, patches,
               otherTags, otherCorner, surfaces}),
         kept},
        {"patches and curves, no faces",
         form({names, start, points, uv, patches, otherTags, pols("CURV", {{0, 1}}), otherCorner, surfaces}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lwo2Reading r;
        MeklValue scene;
        ASSERT_NO_THROW(scene = r.read(c.file));
        EXPECT_EQ(faceSummary(scene), c.faces);
        EXPECT_EQ(field(field(scene, "mesh"), "vertices").asList().size(), 3u);
        EXPECT_EQ(r.lines.text(), severalChunks);
        EXPECT_EQ(r.texts.text(), "");
    }
}

// The "sts" of the vertices and then of the corners that have entries, as
// "[s,t s,t]" texts, and each surface's texture sets as "surface:set".
std::string stsSummary(const MeklValue& scene) {
    auto entries = [](const MeklValue& record) {
        std::string text;
        for (const MeklValue& st : field(record, "sts").asArray())
            text += (text.empty() ? "" : " ") + realToString(field(st, "s").asReal()) + "," +
                    realToString(field(st, "t").asReal());
        return "[" + text + "]";
    };
    std::string text = "vertices";
    for (const MeklValue& v : field(field(scene, "mesh"), "vertices").asList()) text += " " + entries(v);
    text += " corners";
    for (const MeklValue& f : field(field(scene, "mesh"), "faces").asList())
        for (const MeklValue& c : field(f, "corners").asList())
            if (!field(c, "sts").asArray().empty()) text += " " + entries(c);
    text += " sets";
    for (const MeklValue& surface : field(scene, "surfaces").asList())
        for (const MeklValue& t : field(surface, "textures").asList())
            text += " " + field(surface, "name").asString().str() + ":" + std::to_string(field(t, "stIndex").asInt());
    return text;
}

// Each layer numbers its texture-coordinate sets in the order of its own
// maps; the scene joins the layers last first. Where a face would read
// another map's coordinates at its texture's set, the scene numbers its sets
// by map name, in the order the layers first name them, and every layer's
// coordinates stand at the numbers of its maps' names. Where no face would,
// the layers' own numbers stand. Every layer has one point; a map gives it
// (layer, 1) for "A" and "Body", (layer, 2) for "B" and "Head".
TEST(LWO2Scene, LayersThatNumberTheirMapsOtherwiseShareNumbersByName) {
    auto uvSurface = [](std::string_view name, std::string_view map) {
        return surf(name, "",
                    {blok("IMAP", 0x80,
                          {idSub("CHAN", "COLR"), u16Sub("PROJ", 5), u16Sub("IMAG", 1), nameSub("VMAP", map)})});
    };
    auto layer = [](std::uint32_t number, std::initializer_list<Bytes> maps,
                    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& faceTags) {
        Bytes b;
        b.bytes(layr(number, {0, 0, 0}, "")).bytes(pnts({{0, 0, 0}}));
        for (const Bytes& m : maps) b.bytes(m);
        std::vector<std::vector<std::uint32_t>> faces(faceTags.size(), {0});
        return b.bytes(pols("FACE", faces)).bytes(ptag("SURF", faceTags));
    };
    auto map = [](std::string_view name, float s, float t) { return vmap("TXUV", 2, name, {{0, {s, t}}}); };
    struct Case {
        const char* what;
        std::string file;
        std::string sts;
    };
    const Case cases[] = {
        // Faces on "SA" and "SB" in every layer; the last layer's own
        // discontinuous map gives its corner on "SA" (3, 9).
        {"the first layer names A, B, the second B, the third B, A",
         form({tags({"SA", "SB"}), layer(1, {map("A", 1, 1), map("B", 1, 2)}, {{0, 0}, {1, 1}}),
               layer(2, {map("B", 2, 2)}, {{0, 0}, {1, 1}}),
               layer(3, {map("B", 3, 2), map("A", 3, 1)}, {{0, 0}, {1, 1}}), vmad("TXUV", 2, "A", {{0, {3, 9}, 0}}),
               clip(1, "grid.png"), uvSurface("SA", "A"), uvSurface("SB", "B")}),
         "vertices [3,1 3,2] [0.0,0.0 2,2] [1,1 1,2] corners [3,9 3,2] sets SA:0 SB:1"},
        {"each layer its own map, each face on its own layer's",
         form({tags({"SBody", "SHead"}), layer(1, {map("Body", 1, 1)}, {{0, 0}}),
               layer(2, {map("Head", 2, 2)}, {{0, 1}}), clip(1, "grid.png"), uvSurface("SBody", "Body"),
               uvSurface("SHead", "Head")}),
         "vertices [2,2] [1,1] corners sets SBody:0 SHead:0"},
        {"each layer its own map, a face of the first on the second's",
         form({tags({"SBody", "SHead"}), layer(1, {map("Body", 1, 1)}, {{0, 0}, {1, 1}}),
               layer(2, {map("Head", 2, 2)}, {{0, 1}}), clip(1, "grid.png"), uvSurface("SBody", "Body"),
               uvSurface("SHead", "Head")}),
         "vertices [0.0,0.0 2,2] [1,1] corners sets SBody:0 SHead:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lwo2Reading r;
        MeklValue scene;
        ASSERT_NO_THROW(scene = r.read(c.file));
        EXPECT_EQ(stsSummary(scene), c.sts);
        EXPECT_EQ(r.lines.text(), "");
    }
}

// Parent numbers that name no layer to hang below. 0xFFFF is "no parent"
// and needs no word. A number that no layer has leaves the layer at the top,
// moved by its own pivot only, with one warning. Layers that name each other
// cannot both hang below the other without losing both, so the one placed
// last stands at the top; a layer that is its own parent stands alone.
TEST(LWO2Scene, LayersWhoseParentNamesNoLayerStandAtTheTop) {
    auto unknownParent = [](int layer, int parent) {
        return "Warning: The layer " + std::to_string(layer) + " names the parent layer " + std::to_string(parent) +
               ", which does not exist in the object!\nThe layer is read as a top-level layer.\n\n";
    };
    struct Case {
        const char* what;
        std::string file;
        std::string vertices;  // the mesh's vertices as printed; it has no faces
        std::string warnings;
    };
    const Case cases[] = {
        {"parent 0xFFFF",
         form({layr(0, {1, 0, 0}, "A", 0xFFFF), pnts({{1, 0, 0}}), layr(1, {0, 1, 0}, "B", 0xFFFF), pnts({{0, 1, 0}})}),
         test::vertexText("0.0", "0.0", "0.0", 4) + test::vertexText("0.0", "0.0", "0.0", 4), ""},
        {"a parent that does not exist",
         form({layr(1, {1, 0, 0}, "A"), pnts({{1, 0, 0}}), layr(2, {0, 1, 0}, "B", 7), pnts({{0, 2, 0}})}),
         test::vertexText("0.0", "1.0", "0.0", 4) + test::vertexText("0.0", "0.0", "0.0", 4), unknownParent(2, 7)},
        {"parents of each other, and its own parent",
         form({layr(1, {1, 0, 0}, "A", 2), pnts({{1, 0, 0}}), layr(2, {0, 1, 0}, "B", 1), pnts({{0, 1, 0}}),
               layr(3, {0, 0, 1}, "C", 3), pnts({{0, 0, 1}})}),
         test::vertexText("0.0", "0.0", "0.0", 4) + test::vertexText("~1.0", "0.0", "0.0", 4) +
             test::vertexText("0.0", "0.0", "0.0", 4),
         unknownParent(3, 3) + unknownParent(1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lwo2Reading r;
        EXPECT_EQ(printMeklValue(field(r.read(c.file), "mesh")),
                  "{\n  vertices: [\n" + c.vertices + "  ]\n  faces: []\n}\n");
        EXPECT_EQ(r.lines.text(), c.warnings);
    }
}

}  // namespace
}  // namespace mekalo
