// LWO2 files built here, read through the importer: chunk framing, texture
// blocks, the notices and warnings of the layer conversion, and the messages
// of malformed files.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "errors/number_text.h"
#include "importers/lwo2_file_builder.h"
#include "values/mekl_print.h"

namespace mekalo {
namespace {

using namespace test::lwo2;
using test::Bytes;

// Reaches two levels down and takes the list found there: listAt(scene, "mesh", "faces") gives the
// faces list of the scene's mesh record.
MeklSeq listAt(const MeklValue& scene, const char* record, const char* list) {
    return field(field(scene, record), list).asList();
}

// The vertices as "(x y z)" texts, the faces as "[v v v]/surface" texts.
std::string points(const MeklValue& scene) {
    std::string s;
    for (const MeklValue& v : listAt(scene, "mesh", "vertices")) {
        const MeklValue& p = field(v, "point");
        // Each vertex gets a fresh stream, and its default formatting drops a zero fraction, so
        // the three points of kTriangle print as "(0 0 0)(1 0 0)(0 1 0)".
        std::ostringstream o;
        o << "(" << field(p, "x").asReal() << " " << field(p, "y").asReal() << " " << field(p, "z").asReal() << ")";
        s += o.str();
    }
    return s;
}
std::string faces(const MeklValue& scene) {
    std::string s;
    for (const MeklValue& f : listAt(scene, "mesh", "faces")) {
        s += "[";
        for (const MeklValue& c : field(f, "corners").asList())
            s += (s.back() == '[' ? "" : " ") + intToString(field(c, "vertex").asInt());
        s += "]/" + intToString(field(f, "surface").asInt());
    }
    return s;
}
MeklSeq texturesOf(const MeklValue& scene, std::size_t surface) {
    // The surface is counted from 0 in the scene's surfaces list. Its textures come back in the
    // importer's order, which the block tests below check against ordinals.
    return field(field(scene, "surfaces").asList().at(static_cast<std::int64_t>(surface)), "textures").asList();
}

// Layer number 0 with its pivot at the origin, so the points of kTriangle come back where they
// were written.
const Bytes kLayer = layr(0, {0, 0, 0}, "");
// The points 0, 1 and 2 that the polygons below index.
const Bytes kTriangle = pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});

// ---------------------------------------------------------------------------
// Chunk framing.

TEST(LWO2Reading, UnknownChunksAndSubChunksAreSkippedWithTheirPads) {
    Lwo2Reading r;
    Bytes oddBox;
    // Seven is odd, so the reader must also pass the pad byte after BBOX to find the PNTS chunk in
    // step. The 29-byte sub-chunks test the same inside a surface and inside a block.
    oddBox.zeros(7);
    Bytes oddSub;
    oddSub.zeros(29);  // like the undocumented block sub-chunks LightWave writes
    std::string file = form(
        {kLayer, chunk("BBOX", oddBox), kTriangle, pols("FACE", {{0, 1, 2}}), tags({"S"}), ptag("SURF", {{0, 0}}),
         surf("S", "",
              {subChunk("AUVN", oddSub), realSub("DIFF", 0.5f),
               blok("IMAP", 0x80, {subChunk("AUVU", oddSub), u16Sub("PROJ", 1), u16Sub("IMAG", 0)})}),
         clip(0, "a.png")});
    MeklValue scene = r.read(file);
    EXPECT_EQ(points(scene), "(0 0 0)(1 0 0)(0 1 0)");
    EXPECT_EQ(faces(scene), "[0 1 2]/0");
    EXPECT_EQ(field(field(scene, "surfaces").asList().at(0), "diffusion").asReal(), 0.5);
    // PROJ 1 reads as "cylindrical", so the block's values after the unknown AUVU sub-chunk were
    // read in step.
    EXPECT_EQ(field(texturesOf(scene, 0).at(0), "projection").asString(), "cylindrical");
    // IMAG 0 is kept here because a clip numbered 0 exists. The texture's image is a place in the
    // scene's images, and this clip is the first.
    EXPECT_EQ(field(texturesOf(scene, 0).at(0), "image").asInt(), 0);
}

// A sub-chunk longer than the values its reader takes: the rest is passed
// over, and the next sub-chunk is read where the length says it starts.
TEST(LWO2Reading, TheRestOfALongerSubChunkIsPassedOver) {
    Lwo2Reading r;
    // PROJ holds four bytes. The reader takes the first two, 2, and passes over 0xFFFF. IMAG then
    // starts where the length of PROJ says, so it reads 1; clip 1 is the only image, so the
    // texture's image is 0.
    std::string file = form(
        {kLayer, kTriangle, clip(1, "a.png"),
         surf("S", "", {blok("IMAP", 0x80, {subChunk("PROJ", Bytes().be16(2).be16(0xFFFF)), u16Sub("IMAG", 1)})})});
    MeklSeq textures = texturesOf(r.read(file), 0);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(field(textures[0], "projection").asString(), "spherical");
    EXPECT_EQ(field(textures[0], "image").asInt(), 0);
}

TEST(LWO2Reading, PolygonCountsDropTheirFlagsAndIndicesTakeFourBytesFromFF) {
    Lwo2Reading r;
    Bytes data;
    // The count 0x8004 has a flag bit above the count and reads as 4. The index 0xFF011170 starts
    // with 0xFF, so it takes four bytes, and its low three, 0x011170, give 70000. Then 1, 2, 3 are
    // the other corners and 3, 2, 1, 0 the second polygon. No PTAG names either face, hence
    // surface ~1.
    data.text("FACE").be16(0x8004).be32(0xFF011170).be16(1).be16(2).be16(3).be16(3).be16(2).be16(1).be16(0);
    std::string file = form({kLayer, kTriangle, chunk("POLS", data)});
    EXPECT_EQ(faces(r.read(file)), "[70000 1 2 3]/~1[2 1 0]/~1");
}

TEST(LWO2Reading, TheLastPointsOfALayerWinAndALaterTagTableReplacesTheFirst) {
    Lwo2Reading r;
    // The second PNTS of the layer replaces {9, 9, 9}. The first PTAG gives face 0 tag 1 of the
    // table then current, "B". The later TAGS makes "C" tag 0, and the second PTAG gives face 1
    // that "C". With A, B, C at 0, 1, 2 the faces end on 1 and 2.
    std::string file = form({tags({"A", "B"}), kLayer, pnts({{9, 9, 9}}), kTriangle,
                             pols("FACE", {{0, 1, 2}, {2, 1, 0}}), ptag("SURF", {{0, 1}}), tags({"C"}),
                             ptag("SURF", {{1, 0}}), surf("A", "", {}), surf("B", "", {}), surf("C", "", {})});
    MeklValue scene = r.read(file);
    EXPECT_EQ(points(scene), "(0 0 0)(1 0 0)(0 1 0)");
    EXPECT_EQ(faces(scene), "[0 1 2]/1[2 1 0]/2");
}

// Two surfaces of one name and two clips of one number: the later of each
// is the one faces and textures name.
TEST(LWO2Reading, ANameOrClipNumberGivenTwiceMeansTheLaterOne) {
    Lwo2Reading r;
    // Both "S" surfaces and both clips stay in the scene. The face names the second "S", surface
    // 1, and that surface's texture names the second clip 1, image 1.
    std::string file = form({tags({"S"}), kLayer, kTriangle, pols("FACE", {{0, 1, 2}}), ptag("SURF", {{0, 0}}),
                             clip(1, "first.png"), clip(1, "second.png"), surf("S", "", {}),
                             surf("S", "", {blok("IMAP", 0x80, {u16Sub("IMAG", 1)})})});
    MeklValue scene = r.read(file);
    EXPECT_EQ(faces(scene), "[0 1 2]/1");
    ASSERT_EQ(texturesOf(scene, 1).size(), 1u);
    EXPECT_EQ(field(texturesOf(scene, 1).at(0), "image").asInt(), 1);
}

// A clip that is not a still image (an image sequence here) names no file
// the writers could use: the texture that shows it is left out with the
// warning, the still clips keep their places in the images, and a sequence
// that no texture shows is simply not an image of the scene.
TEST(LWO2Scene, ClipsOtherThanStillImagesGiveNoImage) {
    Lwo2Reading r;
    Bytes sequence;
    // Both sequence clips below share this ISEQ data, and neither becomes an image.
    sequence.u8(3).u8(0).be16(0).be16(0).be16(1).be16(10);
    name(sequence, "frame");
    name(sequence, ".png");
    const Bytes sequenceClip = chunk("CLIP", Bytes().be32(4).subChunk("ISEQ", sequence));
    // Clip 7 is a sequence that no block shows, so it gives no warning.
    const Bytes unusedSequence = chunk("CLIP", Bytes().be32(7).subChunk("ISEQ", sequence));
    std::string file = form({layr(0, {0, 0, 0}, ""), pnts({{0, 0, 0}}), sequenceClip, clip(2, "a.png"), unusedSequence,
                             surf("S", "",
                                  {blok("IMAP", 0x80, {idSub("CHAN", "COLR"), u16Sub("IMAG", 4)}),
                                   blok("IMAP", 0x81, {idSub("CHAN", "DIFF"), u16Sub("IMAG", 2)})})});
    const MeklValue scene = r.read(file);
    // There is one warning only, for the COLR block that shows clip 4.
    EXPECT_EQ(r.lines.text(), "Warning: A texture of the surface named \"S\" has no image and is left out!\n\n");
    const MeklSeq textures = texturesOf(scene, 0);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(field(textures[0], "textureChannel").asString(), "diffusion");
    // Clip 2 is the only still image, so it is image 0 although its number is 2.
    EXPECT_EQ(field(textures[0], "image").asInt(), 0);
    const MeklList images = field(scene, "images").asList();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(field(field(images.at(0), "fileName"), "path").asString(), "a.png");
}

// ---------------------------------------------------------------------------
// Texture blocks.

TEST(LWO2Reading, BlocksAreOrderedByOrdinalAndOnlyEnabledImageMapsBecomeTextures) {
    Lwo2Reading r;
    // Ordinals 0x80, 0x88 and 0x90 give color, specularity, diffusion. A block without ENAB counts
    // as enabled, the LUMI block with ENAB 0 is dropped, and the PROC block is no image map.
    std::string file = form({kLayer, kTriangle, clip(1, "a.png"),
                             surf("S", "",
                                  {blok("IMAP", 0x90, {idSub("CHAN", "DIFF"), u16Sub("IMAG", 1)}),
                                   blok("IMAP", 0x80, {idSub("CHAN", "COLR"), u16Sub("IMAG", 1)}),
                                   blok("IMAP", 0x88, {idSub("CHAN", "SPEC"), u16Sub("ENAB", 1), u16Sub("IMAG", 1)}),
                                   blok("IMAP", 0x70, {idSub("CHAN", "LUMI"), u16Sub("ENAB", 0), u16Sub("IMAG", 1)}),
                                   blok("PROC", 0x60, {idSub("CHAN", "BUMP"), u16Sub("IMAG", 1)})})});
    std::string channels;
    for (const MeklValue& t : texturesOf(r.read(file), 0))
        channels += field(t, "textureChannel").asString().str() + " ";
    EXPECT_EQ(channels, "color specularity diffusion ");
}

// Ordinals are strings of any length, and the header's length depends on
// which header sub-chunks it holds: neither may change where a block's
// values are read or how the blocks are ordered.
TEST(LWO2Reading, BlocksWithLongOrdinalsAndHeadersOfDifferentLengthsReadInStepAndInOrdinalOrder) {
    Lwo2Reading r;
    // Ordinals compare byte by byte as unsigned values, a prefix first: "\x80", "\x80\x7f\x90",
    // "\x80\x80", "\x81", giving COLR, LUMI, SPEC, DIFF. Compared as signed chars, 0x7f would sort
    // after 0x80 and LUMI after SPEC. The COLR header, with three sub-chunks, is the longest.
    std::string file = form(
        {kLayer, kTriangle, clip(1, "a.png"),
         surf("S", "",
              {blok("IMAP", "\x81", {idSub("CHAN", "DIFF")}, {u16Sub("IMAG", 1)}),
               blok("IMAP", "\x80\x80", {idSub("CHAN", "SPEC"), u16Sub("ENAB", 1)}, {u16Sub("IMAG", 1)}),
               blok("IMAP", "\x80\x7f\x90", {idSub("CHAN", "LUMI")}, {u16Sub("IMAG", 1)}),
               blok("IMAP", "\x80", {idSub("CHAN", "COLR"), u16Sub("ENAB", 1), opac(1.0f)}, {u16Sub("IMAG", 1)})})});
    std::string channels;
    for (const MeklValue& t : texturesOf(r.read(file), 0))
        channels += field(t, "textureChannel").asString().str() + " ";
    EXPECT_EQ(channels, "color luminosity specularity diffusion ");
}

TEST(LWO2Reading, BlockValuesNameChannelProjectionCoordinateSystemAndAxis) {
    struct Case {
        const char* chan;
        int proj, csys, axis;  // -1: no such sub-chunk
        const char* expected;  // channel projection system, then the axis step
    };
    // The expected texts give the rules. PROJ 0 to 5 name planar to st, and 6 or no PROJ give
    // "unknown". CSYS 0 or none is "object", 1 "world", 2 "unknown". AXIS 0 or none adds
    // RotateY(~π/2), 1 adds RotateX(π/2), and 2 or 7 add no step. GLOS maps to no known channel.
    const std::vector<Case> cases = {
        {"COLR", 0, 0, 2, "color planar object none"},
        {"DIFF", 1, 1, 0, "diffusion cylindrical world RotateY(~1.57079632679)"},
        {"SPEC", 2, 2, 1, "specularity spherical unknown RotateX(1.57079632679)"},
        {"REFL", 3, -1, -1, "reflectivity cube object RotateY(~1.57079632679)"},
        {"TRAN", 4, 0, 7, "transparency front object none"},
        {"BUMP", 5, 0, 2, "bump st object none"},
        {"LUMI", 6, 0, 2, "luminosity unknown object none"},
        {"TRNL", -1, 0, 2, "translucency unknown object none"},
        {"GLOS", 0, 0, 2, "unknown planar object none"},
    };
    for (const Case& c : cases) {
        Bytes subs;
        subs.bytes(idSub("CHAN", c.chan)).bytes(u16Sub("IMAG", 1));
        if (c.proj >= 0) subs.bytes(u16Sub("PROJ", static_cast<std::uint32_t>(c.proj)));
        if (c.axis >= 0) subs.bytes(u16Sub("AXIS", static_cast<std::uint32_t>(c.axis)));
        // CSYS sits inside the TMAP sub-chunk, so the coordinate system is read from the texture
        // map.
        if (c.csys >= 0) subs.bytes(tmap({u16Sub("CSYS", static_cast<std::uint32_t>(c.csys))}));
        Bytes block;
        block.text("IMAP").be16(0).u8(0x80).u8(0).bytes(subs);
        Lwo2Reading r;
        MeklSeq textures = texturesOf(
            r.read(form({kLayer, kTriangle, clip(1, "a.png"), surf("S", "", {subChunk("BLOK", block)})})), 0);
        ASSERT_EQ(textures.size(), 1u) << c.chan;
        const MeklValue& t = textures[0];
        MeklSeq steps = field(t, "transforms").asList();
        // With an axis step there are seven transforms, and the step is the sixth, between the
        // scale and the last translation. With six transforms there is no axis step.
        std::string axisStep = steps.size() == 7 ? printMeklValue(steps[5]) : "none\n";
        // printMeklValue ends its text with a newline, and so does "none\n", so either loses the
        // same character.
        axisStep.pop_back();
        EXPECT_EQ(field(t, "textureChannel").asString().str() + " " + field(t, "projection").asString().str() + " " +
                      field(t, "coordinateSystem").asString().str() + " " + axisStep,
                  c.expected);
    }
}

// The layer's texture coordinates may belong to another layer: LightWave
// writes every surface after the last layer, whatever layer holds the map.
TEST(LWO2Reading, AVertexMapOfAnotherLayerGivesTheSetOfATexture) {
    Lwo2Reading r;
    // "first" takes set 0, "empty" takes none, and "second" takes set 1. Layer 1 has no maps, yet
    // the surfaces written after it still find "second" in layer 0.
    std::string file = form({layr(0, {0, 0, 0}, ""), kTriangle, vmap("TXUV", 2, "empty", {}),
                             vmap("TXUV", 2, "first", {{0, {0, 0}}}), vmap("TXUV", 2, "second", {{1, {0, 0}}}),
                             layr(1, {0, 0, 0}, ""), kTriangle, clip(1, "a.png"),
                             surf("S", "",
                                  {blok("IMAP", 0x80, {u16Sub("IMAG", 1), nameSub("VMAP", "second")}),
                                   blok("IMAP", 0x81, {u16Sub("IMAG", 1), nameSub("VMAP", "empty")}),
                                   blok("IMAP", 0x82, {u16Sub("IMAG", 1)})})});
    std::string sets;
    for (const MeklValue& t : texturesOf(r.read(file), 0)) sets += intToString(field(t, "stIndex").asInt()) + " ";
    EXPECT_EQ(sets, "1 ~1 ~1 ") << "an empty map makes no set; a block without VMAP uses none";
}

TEST(LWO2Reading, ASurfaceWhoseParentSurfaceIsMissingIsKeptWithAWarning) {
    Lwo2Reading r;
    // "Other" names "Child", which exists, so only "Child" warns, and its source still reads
    // "Base".
    MeklValue scene = r.read(form({kLayer, kTriangle, surf("Child", "Base", {}), surf("Other", "Child", {})}));
    EXPECT_EQ(field(scene, "surfaces").asList().size(), 2u);
    EXPECT_EQ(field(field(scene, "surfaces").asList().at(0), "source").asString(), "Base");
    EXPECT_EQ(r.lines.text(),
              "Warning: The surface named \"Child\" has parent surface \"Base\" and the surface \"Base\" does not "
              "exist in the object!\n\n");
}

// ---------------------------------------------------------------------------
// The notices of polygon chunks the scene cannot hold.

TEST(LWO2Reading, ALayerOfPatchesHasNoFacesAndANotice) {
    Lwo2Reading r;
    std::string file = form(
        {kLayer, kTriangle, pols("PTCH", {{0, 1, 2}}), tags({"S"}), ptag("SURF", {{0, 0}}), surf("S", "", {})});
    MeklValue scene = r.read(file);
    EXPECT_EQ(faces(scene), "");
    // The notice goes to texts, not to the warning lines, which stay empty.
    EXPECT_EQ(r.texts.text(),
              "Mekalo Converter currently only supports polygon meshes - not curved surfaces!\n"
              "Debug info: POLSTypeTag encountered = PTCH\n");
    EXPECT_EQ(r.lines.text(), "");
}

// ---------------------------------------------------------------------------
// Malformed files: the whole message of the failure.

const std::string kReadFailure = "Error: Could not read input file test.lwo\n";
// This differs from kReadFailure by "the". The cases show it for failures after parsing, while the
// layers become a scene, and kReadFailure for failures while the file is parsed.
const std::string kAssemblyFailure = "Error: Could not read the input file test.lwo\n";
const std::string kErrorCause = "\nThe error which caused this:\n";
// An index out of range raises Subscript, which is reported as a software bug rather than as an
// Error; the text ends without a newline.
const std::string kSubscriptCause =
    "\nThe exception which caused this:\n"
    "Software bug: Unanticipated exception of type: Subscript raised with the following message: Subscript";

std::string syntaxFailure(const std::string& message) {
    return kReadFailure + kErrorCause + "Syntax error: " + message + "\n";
}
// No newline is added, so each message below carries its own wherever the importer writes one.
std::string assemblyFailure(const std::string& message) { return kAssemblyFailure + kErrorCause + message; }

TEST(LWO2Reading, MalformedFilesFailWithTheirMessages) {
    Bytes longLayer;
    longLayer.be16(0).be16(0).zeros(12).text("L").u8(0).u8(0);  // one byte more than a name, less than a parent
    Bytes shortPolygon;
    // A triangle with only one of its three indices: the repeat fails with 2 corners still to
    // read.
    shortPolygon.text("FACE").be16(3).be16(0);
    Bytes shortPoints;
    // The length claims 12 bytes, one point, but only 8 follow.
    shortPoints.text("PNTS").be32(12).zeros(8);
    // A whole file cut short: its FORM and chunk lengths still claim the rest.
    const std::string whole = form({kLayer, kTriangle, pols("FACE", {{0, 1, 2}})});
    // The 12 bytes of FORM, its length and "LWO2", then the whole LAYR chunk, then the 8-byte PNTS
    // header: this is the offset of the first point. pointsAt - 2 falls inside the PNTS length,
    // and pointsAt + 18 falls halfway through the second point.
    const std::size_t pointsAt = 12 + kLayer.size() + 8;
    // The FACE chunk ends with its count and three 2-byte indices. Cutting 3 bytes from the end
    // leaves one index and half the next, so 2 corners go unread.
    auto cutAt = [&](std::size_t n) { return whole.substr(0, n); };
    struct Case {
        const char* what;
        std::string file;
        std::string expected;
    };
    // A tag past the table fails during parsing, under kReadFailure. A map entry past the points
    // and a tag past the faces fail only while the scene is built.
    const std::vector<Case> cases = {
        {"no FORM", Bytes().text("LIST").be32(4).text("LWO2").str(), syntaxFailure("No IFF FORM chunk found!")},
        {"another form type", Bytes().text("FORM").be32(4).text("LWOB").str(), syntaxFailure("Not an IFF LWO2 file!")},
        {"bad LAYR length", form({chunk("LAYR", longLayer)}), syntaxFailure("Bad chunk length in LAYR chunk!")},
        {"ENAB 2", form({kLayer, surf("S", "", {blok("IMAP", 0x80, {u16Sub("ENAB", 2)})})}),
         syntaxFailure("Invalid boolean value!")},
        {"polygon cut short", form({kLayer, chunk("POLS", shortPolygon)}),
         syntaxFailure("Could not repeat parser the last 2 times!")},
        {"chunk header cut short", Bytes().text("FORM").be32(8).text("LWO2").text("PN").str(),
         syntaxFailure("Could not read IFF chunk ID!")},
        {"chunk length cut short", Bytes().text("FORM").be32(14).text("LWO2").text("PNTS").u8(0).u8(0).str(),
         syntaxFailure("Could not read 4 bytes as raw word32!")},
        {"form length cut short", Bytes().text("FORM").u8(0).u8(0).str(),
         syntaxFailure("Could not read 4 bytes as raw word32!")},
        {"points cut short", Bytes().text("FORM").be32(24).text("LWO2").bytes(shortPoints).str(),
         kReadFailure + kErrorCause + "Error in getXYZ\nThe exception which caused this:\n" +
             "Syntax error: Could not read 3D point!\n"},
        {"file cut inside a chunk length", cutAt(pointsAt - 2), syntaxFailure("Could not read 4 bytes as raw word32!")},
        {"file cut inside a point", cutAt(pointsAt + 12 + 6),
         kReadFailure + kErrorCause + "Error in getXYZ\nThe exception which caused this:\n" +
             "Syntax error: Could not read 3D point!\n"},
        {"file cut inside the polygon list", cutAt(whole.size() - 3),
         syntaxFailure("Could not repeat parser the last 2 times!")},
        {"a tag past the table",
         form({tags({"A", "B", "C"}), kLayer, kTriangle, pols("FACE", {{0, 1, 2}}), ptag("SURF", {{0, 3}})}),
         kReadFailure + kSubscriptCause},
        {"TXUV map of dimension 3", form({kLayer, kTriangle, vmap("TXUV", 3, "uv", {{0, {0, 0, 0}}})}),
         assemblyFailure("Internal Error: Wrong dimension of a TXUVVMAP entry!\n")},
        {"TXUV VMAD of dimension 1",
         form({kLayer, kTriangle, vmap("TXUV", 2, "uv", {{0, {0, 0}}}), pols("FACE", {{0, 1, 2}}),
               vmad("TXUV", 1, "uv", {{0, {0}, 0}})}),
         assemblyFailure("Internal Error: Wrong dimension of a TXUVVMAD entry!\n")},
        {"VMAD of an unknown map",
         form({kLayer, kTriangle, pols("FACE", {{0, 1, 2}}), vmad("TXUV", 2, "uv", {{0, {0, 0}, 0}})}),
         assemblyFailure("Internal error: VMAD name uv not found in TXUVNames!\n")},
        {"block of an unknown map",
         form({kLayer, kTriangle, clip(1, "a.png"),
               surf("S", "", {blok("IMAP", 0x80, {u16Sub("IMAG", 1), nameSub("VMAP", "uv")})})}),
         assemblyFailure("Internal error: VMAP name uv not found in VMAP->stIndex table!")},
        {"a missing clip",
         form({kLayer, kTriangle, clip(1, "a.png"), surf("S", "", {blok("IMAP", 0x80, {u16Sub("IMAG", 3)})})}),
         assemblyFailure("Internal error: Image index 3 not found!\n")},
        {"a tag without a surface",
         form({tags({"Ghost"}), kLayer, kTriangle, pols("FACE", {{0, 1, 2}}), ptag("SURF", {{0, 0}})}),
         assemblyFailure("Internal error: Index for surface Ghost not found in function setFaceSurfaceIndex\n")},
        {"no layer at all", form({tags({"S"})}), assemblyFailure("Internal error: No meshes in mergeMeshList!\n")},
        {"a map entry past the points", form({kLayer, kTriangle, vmap("TXUV", 2, "uv", {{3, {0, 0}}})}),
         kAssemblyFailure + kSubscriptCause},
        {"a tag past the faces",
         form({tags({"S"}), kLayer, kTriangle, pols("FACE", {{0, 1, 2}}), ptag("SURF", {{1, 0}}), surf("S", "", {})}),
         kAssemblyFailure + kSubscriptCause},
    };
    for (const Case& c : cases) {
        Lwo2Reading r;
        // failure() returns the whole text of the failure, and c.what names the case when it
        // differs.
        EXPECT_EQ(r.failure(c.file), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace mekalo
