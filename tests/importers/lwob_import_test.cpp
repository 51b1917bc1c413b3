#include "importers/lwob_import.h"

#include <gtest/gtest.h>

#include <string>

#include "importers/lwob_scene.h"
#include "scene_text_support.h"

using namespace mekalo;
using namespace mekalo::test;

namespace {

Bytes form(const Bytes& chunks) {
    Bytes b;
    return b.text("FORM").be32(static_cast<std::uint32_t>(chunks.size() + 4)).text("LWOB").bytes(chunks);
}

Bytes polygon(std::initializer_list<int> indices, int surface) {
    Bytes b;
    b.be16(static_cast<std::uint32_t>(indices.size()));
    for (int i : indices) b.be16(static_cast<std::uint32_t>(i));
    return b.be16(static_cast<std::uint32_t>(surface) & 0xFFFF);
}

Bytes names(std::initializer_list<const char*> list) {
    Bytes b;
    for (const char* n : list) {
        b.text(n).u8(0);
        if ((std::string(n).size() + 1) % 2) b.u8(0);
    }
    return b;
}

// A SURF chunk: the padded name, then the sub-chunks as given.
Bytes surf(const char* name, const Bytes& subChunks) {
    Bytes data = names({name});
    data.bytes(subChunks);
    return Bytes().chunk("SURF", data);
}

Bytes u16(int v) { return Bytes().be16(static_cast<std::uint32_t>(v)); }
Bytes real(float v) {
    Bytes b;
    return f32(b, v);
}

struct Read {
    std::string scene;    // the scene text, or the error message
    std::string reports;  // warnings and notices
};

Read readBytes(const Bytes& file, const std::string& name = "obj.lwo") {
    ImportHarness h;
    Read r;
    r.scene = errorOf([&] {
        MeklValue scene = LWOBImport::readLWOB(name, InputPosition::ofBytes(file), h.ctx);
        r.scene = sceneText(scene);
        throw Error(0.0, r.scene);
    });
    r.reports = h.reports.text();
    return r;
}

// Points, two SRFS names, a SURF with a full texture run and chunks the
// reader passes over, polygons with a detail polygon.
Bytes fullObject() {
    Bytes pnts = point(0, 0, 0).bytes(point(1, 0, 0)).bytes(point(1, 1, 0)).bytes(point(0, 1, -2.5f));
    Bytes red;
    red.subChunk("COLR", Bytes{255, 128, 0, 0})
        .subChunk("LUMI", u16(128))
        .subChunk("TRAN", u16(64))
        .subChunk("CTEX", Bytes().text("Planar Image Map").u8(0))
        .subChunk("TIMG", names({"textures/wood.iff"}))
        .subChunk("TFLG", u16(0x0A))
        .subChunk("TSIZ", point(1, 2, 3))
        .subChunk("TCTR", point(0.5f, 0, -1))
        .subChunk("DTEX", names({"Fractal Noise"}))
        .subChunk("TIMG", names({"textures/noise.iff"}))
        .subChunk("TFLG", u16(0))
        .subChunk("TVAL", u16(128))
        .subChunk("TFRQ", u16(3))
        .subChunk("TSP2", real(1.5f))
        .subChunk("XTRA", Bytes{'a', 'b', 'c'});
    Bytes pols = polygon({0, 1, 2}, 1);
    pols.bytes(polygon({0, 2, 3}, -2)).bytes(u16(1)).bytes(polygon({1, 2, 3}, 2));
    Bytes chunks;
    chunks.chunk("PNTS", pnts)
        .chunk("SRFS", names({"Red", "Blue"}))
        .bytes(surf("Red", red))
        .bytes(surf("Unused", Bytes().subChunk("LUMI", u16(256))))
        .chunk("CRVS", polygon({0, 1}, 1).bytes(u16(0)))
        .chunk("ODDX", Bytes{1, 2, 3, 4, 5})
        .chunk("POLS", pols);
    return form(chunks);
}

// Surface fields stand in the order they were last set: the defaults no
// sub-chunk changed, the channels in sub-chunk order, then "name", "opacity"
// (from TRAN) and the finished "textures".
const std::string kFullObjectScene = "{\n  mesh: {\n    vertices: [\n" + vertexText("0.0", "0.0", "0.0") +
                                     vertexText("1.0", "0.0", "0.0") + vertexText("1.0", "1.0", "0.0") +
                                     vertexText("0.0", "1.0", "~2.5") + "    ]\n    faces: [\n" +
                                     faceText({0, 1, 2}, 0) + faceText({0, 2, 3}, 1) + faceText({1, 2, 3}, 1) + R"(    ]
  }
  surfaces: [
    {
      diffusion: 0.0
      specularity: 0.0
      reflectivity: 0.0
      color: COLOR(0.99609375, 0.5, 0.0)
      luminosity: 0.5
      name: "Red"
      opacity: COLOR(0.75, 0.75, 0.75)
      textures: [
        {
          projection: "planar"
          transforms: [
            TranslateXYZ(POINT(0.5, 0.0, ~1.0))
            RotateY(0.0)
            RotateX(0.0)
            RotateZ(0.0)
            ScaleXYZ(POINT(1.0, 2.0, 3.0))
            RotateX(1.57079632679)
            TranslateXYZ(POINT(~0.5, ~0.5, 0.0))
          ]
          coordinateSystem: "world"
          textureChannel: "color"
          image: 0
        }
        {
          projection: "unknown"
          value: 0.5
          frequency: 3
          param2: 1.5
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
          textureChannel: "diffusion"
          image: 1
        }
      ]
    }
    {
      color: COLOR(0.0, 0.0, 0.0)
      luminosity: 0.0
      diffusion: 0.0
      specularity: 0.0
      reflectivity: 0.0
      name: "Blue"
      opacity: COLOR(1.0, 1.0, 1.0)
      textures: []
    }
  ]
  images: [
    {
      fileName: {
        absolute: false
        path: "textures/wood.iff"
        volume: ""
      }
    }
    {
      fileName: {
        absolute: false
        path: "textures/noise.iff"
        volume: ""
      }
    }
  ]
}
)";

TEST(LWOBImport, WholeObject) {
    Read r = readBytes(fullObject());
    EXPECT_EQ(r.scene, kFullObjectScene);
    EXPECT_EQ(r.reports, "Warning: No axis specified in texture flags. Assuming X-axis...\n\n");
}

// Only the faces of a scene text: from "faces:" up to the end of the mesh.
std::string facesOf(const std::string& scene) {
    const std::size_t from = scene.find("    faces:");
    const std::size_t to = scene.find("\n  }\n", from);
    return from == std::string::npos ? scene : scene.substr(from, to - from + 1);
}

// Only the textures of the first surface.
std::string texturesOf(const std::string& scene) {
    const std::size_t from = scene.find("      textures:");
    const std::size_t to = scene.find("\n    }\n", from);
    return from == std::string::npos ? scene : scene.substr(from, to - from + 1);
}

Bytes minimal(const Bytes& pols, const Bytes& srfs = names({"A", "B"})) {
    return form(Bytes()
                    .chunk("PNTS", point(0, 0, 0).bytes(point(1, 0, 0)).bytes(point(0, 1, 0)))
                    .chunk("SRFS", srfs)
                    .chunk("POLS", pols));
}

// A polygon stored with a negative surface number is followed by the count of
// its detail polygons; they are read as polygons, never as a polygon made of
// the count. Surface numbers outside the SRFS names give no surface and one
// warning for the file; indices beyond the points are kept as read.
TEST(LWOBImport, DetailPolygonsAndSurfaceNumbersOutOfRange) {
    Bytes pols = polygon({0, 1, 2}, -1);
    pols.bytes(u16(2)).bytes(polygon({2, 1, 0}, 2)).bytes(polygon({1, 2, 0}, 1));
    pols.bytes(polygon({0, 1, 7}, 0)).bytes(polygon({2, 0, 1}, 3)).bytes(polygon({1, 0, 2}, 0x8000)).bytes(u16(0));
    Read r = readBytes(minimal(pols));
    EXPECT_EQ(facesOf(r.scene), "    faces: [\n" + faceText({0, 1, 2}, 0) + faceText({2, 1, 0}, 1) +
                                    faceText({1, 2, 0}, 0) + faceText({0, 1, 7}, -1) + faceText({2, 0, 1}, -1) +
                                    faceText({1, 0, 2}, -1) + "    ]\n");
    EXPECT_EQ(r.reports, std::string(LWOBToMeklScene::kSurfaceOutOfRangeWarning) + "\n");
}

TEST(LWOBImport, ReadFailuresAndTheirChains) {
    const std::string syntax =
        "Error: Could not read input file bad.lwo\n\nThe error which caused this:\nSyntax error: ";
    const std::string tail = "\n";
    Bytes pnts = Bytes().chunk("PNTS", point(0, 0, 0));
    Bytes srfs = Bytes().chunk("SRFS", names({"A"}));
    Bytes pols = Bytes().chunk("POLS", polygon({0}, 1));
    // A whole file cut short: its FORM and chunk lengths still claim the rest.
    const Bytes whole = minimal(polygon({0, 1, 2}, 1));
    const std::size_t pointsAt = 12 + 8;
    const std::size_t srfsAt = pointsAt + 3 * 12;
    auto cutAt = [&](std::size_t n) { return Bytes().text(whole.str().substr(0, n)); };
    const std::string framedLength =
        "Error: Could not read input file bad.lwo\n\nThe error which caused this:\n"
        "Error in GetCs.getSWord32 in readChunk length\nThe exception which caused this:\n"
        "Syntax error: Could not read 4 bytes as raw word32!\n";
    const std::string framedPoint =
        "Error: Could not read input file bad.lwo\n\nThe error which caused this:\nError in getIEEEPoint\n"
        "The exception which caused this:\nSyntax error: Could not read 3D point!\n";
    struct Case {
        const char* what;
        Bytes file;
        std::string message;
    };
    const Case cases[] = {
        {"not an IFF file", Bytes().text("FARM").be32(4).text("LWOB"), syntax + "No IFF FORM chunk found!" + tail},
        {"another form type", Bytes().text("FORM").be32(4).text("LWO2"), syntax + "Not an IFF LWOB file!" + tail},
        {"nothing", form(Bytes()), syntax + "No PNTS chunk found in file!" + tail},
        {"no SRFS", form(Bytes().bytes(pnts).bytes(pols)), syntax + "No SRFS chunk found in file!" + tail},
        {"no POLS", form(Bytes().bytes(srfs).bytes(pnts)), syntax + "No POLS chunk found in file!" + tail},
        {"only POLS", form(Bytes().bytes(pols)), syntax + "No PNTS chunk found in file!" + tail},
        {"form longer than the file", Bytes().text("FORM").be32(40).text("LWOB").bytes(pnts).text("SR"),
         syntax + "Could not read IFF chunk ID!" + tail},
        {"unknown chunk cut short", Bytes().text("FORM").be32(40).text("LWOB").text("ABCD").be32(20).zeros(3),
         syntax + "Could not read chunk data in chunk ABCD" + tail},
        {"polygon cut short", Bytes().text("FORM").be32(40).text("LWOB").text("POLS").be32(8).be16(3).be16(0),
         syntax + "Could not read 2 bytes as unsigned integer!" + tail},
        // Failures inside a reader's context frame arrive as errors, without
        // the syntax-error layer; the short read under them still says what
        // is wrong with the file.
        {"point cut short", Bytes().text("FORM").be32(40).text("LWOB").text("PNTS").be32(12).zeros(8), framedPoint},
        {"length cut short", Bytes().text("FORM").be32(40).text("LWOB").text("PNTS").be16(0), framedLength},
        {"form length cut short", Bytes().text("FORM").be16(0), framedLength},
        {"file cut inside a chunk length", cutAt(srfsAt + 6), framedLength},
        {"file cut inside a point", cutAt(pointsAt + 12 + 6), framedPoint},
        {"file cut inside the polygon list", cutAt(whole.size() - 3),
         syntax + "Could not read 2 bytes as unsigned integer!" + tail},
        {"colour cut short",
         Bytes()
             .text("FORM")
             .be32(40)
             .text("LWOB")
             .text("SURF")
             .be32(10)
             .bytes(names({"S"}))
             .text("COLR")
             .be16(4)
             .u8(1),
         "Error: Could not read input file bad.lwo\n\nThe error which caused this:\nError in getSURFSubchunk COLR\n"
         "The exception which caused this:\nSyntax error: Could not read 1 byte as unsigned integer!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = readBytes(c.file, "bad.lwo");
        EXPECT_EQ(r.scene, c.message);
    }
}

TEST(LWOBImport, ProgressLineHasNoBlankBeforeTheLineEnd) {
    ImportHarness h;
    LWOBImport::readLWOB("a b.lwo", InputPosition::ofBytes(minimal(polygon({0, 1, 2}, 1))), h.ctx);
    EXPECT_EQ(h.progressText.text(), "Reading IFF LWOB (LightWave3D Object before [6]) file a b.lwo\n");
}

// Chunks and sub-chunks longer than what their readers take are skipped to
// their end, so the next one is found where the lengths say.
TEST(LWOBImport, LongChunksKeepTheStreamInStep) {
    Bytes pnts = point(0, 0, 0).bytes(point(1, 0, 0)).bytes(point(0, 1, 0)).bytes(Bytes{9, 9, 9, 9});  // 40 bytes
    Bytes sub;
    sub.subChunk("LUMI", Bytes{0x01, 0x00, 0x77, 0x77})  // 4 bytes, 2 read
        .subChunk("TCLR", Bytes{1, 2, 3, 4, 5})          // no texture: warned and dropped
        .subChunk("DIFF", u16(64));
    Bytes file = form(Bytes()
                          .chunk("PNTS", pnts)
                          .chunk("SRFS", names({"S"}))
                          .bytes(surf("S", sub))
                          .chunk("POLS", polygon({0, 1, 2}, 1)));
    Read r = readBytes(file);
    EXPECT_NE(r.scene.find("      luminosity: 1.0\n      diffusion: 0.25\n      name: \"S\"\n"), std::string::npos)
        << r.scene;
    EXPECT_EQ(facesOf(r.scene), "    faces: [\n" + faceText({0, 1, 2}, 0) + "    ]\n");
    EXPECT_EQ(r.reports, "Warning: No TEX chunk met in function updateFirstTextureF!\n\n");
}

// A last chunk cut short after what its reader takes is no error.
TEST(LWOBImport, LastChunkCutShortAfterItsFields) {
    Bytes chunks = Bytes().chunk("SRFS", names({"A"})).chunk("POLS", polygon({0, 1, 2}, 1));
    chunks.text("PNTS").be32(40).bytes(point(0, 0, 0)).bytes(point(1, 0, 0)).bytes(point(0, 1, 0));
    Read r = readBytes(form(chunks));
    EXPECT_NE(r.scene.find("          z: 0.0\n        }\n      }\n    ]\n    faces: ["), std::string::npos) << r.scene;
    EXPECT_EQ(facesOf(r.scene), "    faces: [\n" + faceText({0, 1, 2}, 0) + "    ]\n");
}

TEST(LWOBImport, FormLengthDecidesWhereTheChunksEnd) {
    Bytes chunks = Bytes().chunk("PNTS", point(0, 0, 0)).chunk("SRFS", names({"A"})).chunk("POLS", polygon({0}, 1));
    // A FORM that ends before the SURF chunk: the SURF is never read.
    Bytes shortForm;
    shortForm.text("FORM").be32(static_cast<std::uint32_t>(chunks.size() + 4)).text("LWOB").bytes(chunks);
    shortForm.bytes(surf("A", Bytes().subChunk("LUMI", u16(256))));
    Read r = readBytes(shortForm);
    EXPECT_NE(r.scene.find("      luminosity: 0.0\n"), std::string::npos) << r.scene;
    // A FORM whose last chunk runs past its count ends the loop without error.
    Bytes longChunk;
    longChunk.text("FORM").be32(static_cast<std::uint32_t>(chunks.size() + 4 - 6)).text("LWOB").bytes(chunks);
    EXPECT_EQ(facesOf(readBytes(longChunk).scene), "    faces: [\n" + faceText({0}, 0) + "    ]\n");
}

TEST(LWOBImport, TextureRuns) {
    auto texturesFor = [](const Bytes& subChunks) {
        Bytes file = form(Bytes()
                              .chunk("PNTS", point(0, 0, 0))
                              .chunk("SRFS", names({"S"}))
                              .bytes(surf("S", subChunks))
                              .chunk("POLS", polygon({0}, 1)));
        Read r = readBytes(file);
        return texturesOf(r.scene) + "|" + r.reports;
    };
    const std::string planarX =
        "          transforms: [\n"
        "            TranslateXYZ(POINT(0.0, 0.0, 0.0))\n"
        "            RotateY(0.0)\n"
        "            RotateX(0.0)\n"
        "            RotateZ(0.0)\n";
    const std::string shiftAndEnd = "            TranslateXYZ(POINT(~0.5, ~0.5, 0.0))\n          ]\n";
    // An image name before any texture is lost, with a warning.
    EXPECT_EQ(texturesFor(Bytes().subChunk("TIMG", names({"a.bmp"}))),
              "      textures: []\n|Warning: No TEX chunk met in function updateFirstTextureF!\n\n");
    // Two textures: a later size belongs to the second; two names in a
    // texture-starting sub-chunk make the type unknown.
    EXPECT_EQ(texturesFor(Bytes()
                              .subChunk("CTEX", Bytes().text("Planar Image Map").u8(0))
                              .subChunk("TFLG", u16(0x0C))
                              .subChunk("TIMG", names({"a.bmp"}))
                              .subChunk("BTEX", names({"Planar Image Map", "x"}))
                              .subChunk("TFLG", u16(0x03))
                              .subChunk("TIMG", names({"a.bmp"}))
                              .subChunk("TSIZ", point(2, 2, 2))),
              "      textures: [\n        {\n          projection: \"planar\"\n" + planarX +
                  "            ScaleXYZ(POINT(0.0, 0.0, 0.0))\n" + shiftAndEnd +
                  "          coordinateSystem: \"world\"\n          textureChannel: \"color\"\n          image: 0\n"
                  "        }\n        {\n          projection: \"unknown\"\n" +
                  planarX + "            ScaleXYZ(POINT(2.0, 2.0, 2.0))\n            RotateY(~1.57079632679)\n" +
                  shiftAndEnd +
                  "          coordinateSystem: \"object\"\n          textureChannel: \"bump\"\n          image: 0\n"
                  "        }\n      ]\n|");
}

TEST(LWOBImport, TexturesSharingAFileShareOneImage) {
    Bytes a, b;
    a.subChunk("CTEX", names({"Planar Image Map"})).subChunk("TIMG", names({"img/w.bmp"}));
    b.subChunk("LTEX", names({"Planar Image Map"})).subChunk("TIMG", names({"img/w.bmp"}));
    b.subChunk("TTEX", names({"Planar Image Map"})).subChunk("TIMG", names({"img/x.bmp"}));
    Bytes file = form(Bytes()
                          .chunk("PNTS", point(0, 0, 0))
                          .chunk("SRFS", names({"A", "B"}))
                          .bytes(surf("B", b))
                          .bytes(surf("A", a))
                          .chunk("POLS", polygon({0}, 1)));
    Read r = readBytes(file);
    std::size_t at = 0;
    std::string indices;
    while ((at = r.scene.find("image: ", at)) != std::string::npos) indices += r.scene.substr(at += 7, 1);
    EXPECT_EQ(indices, "001");
    EXPECT_NE(r.scene.find(
                  "  images: [\n    {\n      fileName: {\n        absolute: false\n        path: \"img/w.bmp\"\n"
                  "        volume: \"\"\n      }\n    }\n    {\n      fileName: {\n        absolute: false\n"
                  "        path: \"img/x.bmp\"\n"),
              std::string::npos)
        << r.scene;
}

// A texture without an image file (a procedural one, or one whose image
// name is empty or LightWave's "(none)") would make a texture of no file: it is left out and makes
// no image; its surface warns once, however many it loses and however often
// SRFS names it.
TEST(LWOBImport, TexturesWithoutAnImageAreLeftOut) {
    Bytes a, b;
    a.subChunk("TTEX", names({"Fractal Noise"})).subChunk("TFP0", real(0.5f));
    a.subChunk("CTEX", names({"Planar Image Map"})).subChunk("TIMG", names({"img/w.bmp"}));
    a.subChunk("BTEX", names({"Planar Image Map"})).subChunk("TIMG", names({""}));
    a.subChunk("STEX", names({"Planar Image Map"})).subChunk("TIMG", names({"(none)"}));  // LightWave's "no image"
    b.subChunk("DTEX", names({"Fractal Noise"}));
    Bytes file = form(Bytes()
                          .chunk("PNTS", point(0, 0, 0))
                          .chunk("SRFS", names({"A", "B", "A"}))
                          .bytes(surf("A", a))
                          .bytes(surf("B", b))
                          .chunk("POLS", polygon({0}, 1)));
    Read r = readBytes(file);
    const std::string leftOut = "Warning: A texture of the surface named \"A\" has no image and is left out!\n\n";
    EXPECT_EQ(r.reports, leftOut + "Warning: A texture of the surface named \"B\" has no image and is left out!\n\n");
    std::size_t textures = 0;
    for (std::size_t at = 0; (at = r.scene.find("textureChannel: ", at)) != std::string::npos; ++at) ++textures;
    EXPECT_EQ(textures, 2u) << r.scene;  // the colour texture of each surface named "A"
    EXPECT_NE(r.scene.find("textureChannel: \"color\"\n          image: 0\n"), std::string::npos) << r.scene;
    EXPECT_NE(r.scene.find(
                  "  images: [\n    {\n      fileName: {\n        absolute: false\n        path: \"img/w.bmp\"\n"
                  "        volume: \"\"\n      }\n    }\n  ]\n"),
              std::string::npos)
        << r.scene;
}

// Whatever the bytes, a read gives a scene or fails with one of the
// program's own exceptions: every truncation and a run of byte changes of
// the whole object.
TEST(LWOBImport, DamagedObjectsFailCleanly) {
    const std::string good = fullObject().str();
    auto attempt = [](const std::string& bytes) {
        ImportHarness h;
        try {
            LWOBImport::readLWOB("d.lwo", InputPosition::ofBytes(bytes), h.ctx);
        } catch (const Exn&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << "foreign exception " << e.what() << " on " << bytes.size() << " bytes";
        }
    };
    for (std::size_t n = 0; n < good.size(); ++n) attempt(good.substr(0, n));
    std::uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            const std::size_t at = 12 + (seed >> 8) % (bytes.size() - 12);
            seed = seed * 1103515245u + 12345u;
            bytes[at] = static_cast<char>((seed >> 16) & 0xFF);
        }
        attempt(bytes);
    }
}

TEST(LWOBToMeklScene, TextureThatIsNoRecordIsAnInternalError) {
    ImportHarness h;
    EXPECT_EQ(errorOf([&] { LWOBToMeklScene::textureLWOBToMekl(h.cells.errorTarget, BLV::INT(3)); }),
              "Internal Error: Expected type BLV.BUILDINGRECORD not found in LWOBToMeklScene.textureLWOBToMekl!\n");
}

}  // namespace
