#include "renderman/shader_generation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "renderman/rib_scene_test_support.h"
#include "renderman/texture_map_functions_text.h"

using namespace mekalo;
using namespace mekalo::test::rib;

namespace {

const std::string& kFunctions = test::sl::kTextureMapFunctions;

const std::string kFixedLocals =
    "  normal Nn;\n"
    "  normal Nnf;\n"
    "  point bumpedP;\n"
    "  color bumpColor;\n"
    "  color specColor;\n"
    "  color transColor;\n";

// The lighting lines from "Nn" on, with the given bump, specular and colour
// lines (the text between "bumpColor = " and ";", and so on).
std::string lighting(const std::string& bump, const std::string& spec, const std::string& color) {
    return "  Nn = ((normalize(N)));\n"
           "  bumpColor = " +
           bump +
           ";\n"
           "  bumpedP = ((P - point (Nn * (((comp(bumpColor, 0.0)) + ((comp(bumpColor, 1)) + "
           "(comp(bumpColor, 2)))) / 3))));\n"
           "  N = (normal (calculatenormal(bumpedP)));\n"
           "  Nn = ((normalize(N)));\n"
           "  Nnf = ((faceforward(Nn, I)));\n"
           "  specColor = " +
           spec +
           ";\n"
           "  Oi = (Os);\n"
           "  Ci = ((((Oi * " +
           color +
           ") * (((ambient()) + luminosity) + (Kd * (diffuse(Nnf))))) + "
           "((((comp(specColor, 0.0)) + ((comp(specColor, 1)) + (comp(specColor, 2)))) / 3) * "
           "(specular(Nnf, (-I), 0.1)))));\n";
}

const std::string kNoBump = "(color (0.0, 0.0, 0.0))";
const std::string kNoSpec = "(color (Ks, Ks, Ks))";

const std::string kFloatParameters = "float Kd = 0.0; float Ks = 0.0; float luminosity = 0.0; ";

// Exports one surface (with two images, so texture indices 0 and 1 exist)
// and gives its shader text.
std::string shaderOf(Harness& h, const MeklValue& surfaceValue, const std::string& shaderName) {
    h.exportScene(scene({}, {}, {surfaceValue}, {image("a.bmp"), image("b.bmp")}));
    return h.shader(shaderName);
}

}  // namespace

// The wood shader: a planar colour texture and a planar bump texture. The
// matrices take object points to the s-t plane: the first texture's unit
// square is moved by (0, -0.5, -0.5), sized (2, 4, 1) and moved to (1, 2, 3),
// so s = (x - 1) / 2 and t = 1 / 512 - y / 4 (v turned about texel row 1 of
// the default 512 by 512 image, as the brush writer does); the second has no
// placement of its own, so s = x and t = 1 / 512 - y.
TEST(ShaderGeneration, WoodShader) {
    Harness h;
    const MeklValue wood = surface("wood", {texture("color", "planar", 0,
                                                    {step("TranslateXYZ", 1, 2, 3), step("ScaleXYZ", 2, 4, 1),
                                                     step("TranslateXYZ", 0, -0.5, -0.5)}),
                                            texture("bump", "planar", 1)});
    EXPECT_EQ(shaderOf(h, wood, "wood"),
              kFunctions +
                  "surface\n"
                  "wood(float Kd = 0.0; float Ks = 0.0; float luminosity = 0.0; string fileTex0 = \"\"; "
                  "string fileTex1 = \"\"; )\n"
                  "{\n" +
                  kFixedLocals +
                  "  color colorTex0;\n"
                  "  color colorTex1;\n"
                  "\n"
                  "  colorTex0 = ((PlanarTextureMap(fileTex0, P, \"object\", (0.5, 0.0, 0.0, 0.0, 0.0, -0.25, 0.0, "
                  "0.0, 0.0, 0.0, 1, 0.0, -0.5, 0.001953125, -2.5, 1))));\n"
                  "  colorTex1 = ((PlanarTextureMap(fileTex1, P, \"object\", (1, 0.0, 0.0, 0.0, 0.0, -1, 0.0, 0.0, "
                  "0.0, 0.0, 1, 0.0, 0.0, 0.001953125, 0.0, 1))));\n" +
                  lighting("((mix(color (0.0, 0.0, 0.0), colorTex1, 0.0285714285714)))", kNoSpec,
                           "(mix(Cs, colorTex0, 1))") +
                  "}\n"
                  "\n");
    EXPECT_EQ(h.messages.text(), "");  // the checker has nothing to say
}

TEST(ShaderGeneration, TexturesAndTheirTerms) {
    struct Case {
        const char* what;
        std::vector<MeklValue> textures;
        std::string parameters;  // after the three floats
        std::string textureLines;
        std::string bump, spec, color;
    };
    const std::string colorTex0 = "  color colorTex0;\n";
    // clang-format off
    const Case cases[] = {
        {"no textures", {}, "", "", kNoBump, kNoSpec, "Cs"},
        {"an st colour texture", {texture("color", "st", 0, {}, 0)},
         "string fileTex0 = \"\"; varying float t0 = 0.0; varying float s0 = 0.0; ",
         "  colorTex0 = ((UVTextureMap(fileTex0, s0, t0)));\n", kNoBump, kNoSpec, "(mix(Cs, colorTex0, 1))"},
        {"a cube colour texture: declared, never assigned, not mixed", {texture("color", "cube", 1)},
         "string fileTex1 = \"\"; ", "", kNoBump, kNoSpec, "Cs"},
        {"a bump texture of value 0", {texture("bump", "st", 0, {}, 0, 1.0, 0.0)},
         "string fileTex0 = \"\"; varying float t0 = 0.0; varying float s0 = 0.0; ",
         "  colorTex0 = ((UVTextureMap(fileTex0, s0, t0)));\n", "((mix(color (0.0, 0.0, 0.0), colorTex0, 0.0)))",
         kNoSpec, "Cs"},
        {"a colour texture of opacity 0.5", {texture("color", "st", 0, {}, 0, 0.5)},
         "string fileTex0 = \"\"; varying float t0 = 0.0; varying float s0 = 0.0; ",
         "  colorTex0 = ((UVTextureMap(fileTex0, s0, t0)));\n", kNoBump, kNoSpec, "(mix(Cs, colorTex0, 0.5))"},
        {"a specularity texture", {texture("specularity", "st", 1, {}, 0)},
         "string fileTex1 = \"\"; varying float t0 = 0.0; varying float s0 = 0.0; ",
         "  colorTex0 = ((UVTextureMap(fileTex1, s0, t0)));\n", kNoBump,
         "((mix(color (Ks, Ks, Ks), colorTex0, 1)))", "Cs"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        std::string locals = kFixedLocals;
        for (std::size_t n = 0; n < c.textures.size(); ++n) locals += "  color colorTex" + std::to_string(n) + ";\n";
        EXPECT_EQ(shaderOf(h, surface("s", c.textures), "s"),
                  kFunctions + "surface\ns(" + kFloatParameters + c.parameters + ")\n{\n" + locals + "\n" +
                      c.textureLines + lighting(c.bump, c.spec, c.color) + "}\n\n");
        EXPECT_EQ(h.messages.text(), "");
    }
}

// Several textures: one file parameter per image, one pair of coordinate
// parameters per set (t before s), matches nested first innermost, one
// colorTex variable per texture whatever it is.
TEST(ShaderGeneration, SeveralTextures) {
    Harness h;
    const MeklValue s = surface("s",
                                {texture("color", "st", 1, {}, 2), texture("color", "st", 1, {}, 1, 0.25),
                                 texture("bump", "st", 0, {}, 2, 1.0, 0.5), texture("diffusion", "cylindrical", 0)});
    const std::string text = shaderOf(h, s, "s");
    EXPECT_NE(text.find("s(" + kFloatParameters +
                        "string fileTex1 = \"\"; string fileTex0 = \"\"; varying float t2 = 0.0; "
                        "varying float s2 = 0.0; varying float t1 = 0.0; varying float s1 = 0.0; )\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  color colorTex3;\n\n"
                        "  colorTex0 = ((UVTextureMap(fileTex1, s2, t2)));\n"
                        "  colorTex1 = ((UVTextureMap(fileTex1, s1, t1)));\n"
                        "  colorTex2 = ((UVTextureMap(fileTex0, s2, t2)));\n"
                        "  Nn = "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("bumpColor = ((mix(color (0.0, 0.0, 0.0), colorTex2, 0.0142857142857)));"), std::string::npos);
    EXPECT_NE(text.find("(Oi * (mix((mix(Cs, colorTex0, 1)), colorTex1, 0.25)))"), std::string::npos);
    EXPECT_EQ(h.messages.text(), "");
    // One fileTex parameter per image in the Surface statement too.
    const std::string rib = test::readFileBytes(h.ribPath());
    EXPECT_NE(rib.find("\"fileTex1\" \n[\"fileTex1\"] \"fileTex0\" [\"fileTex0\"]\n"), std::string::npos) << rib;
}

TEST(ShaderGeneration, MissingTextureFieldsAreWarnedAndReplaced) {
    Harness h;
    const MeklValue planar = MeklValue::RECORD({{"textureChannel", MeklValue::STRING("color")},
                                                {"image", MeklValue::INT(0)},
                                                {"projection", MeklValue::STRING("planar")},
                                                {"opacity", real(1.0)}});
    const std::string text = shaderOf(h, surface("s", {planar}), "s");
    EXPECT_NE(text.find("  colorTex0 = ((PlanarTextureMap(fileTex0, P, \"unkown\", (1, 0.0, 0.0, 0.0, 0.0, -1, "
                        "0.0, 0.0, 0.0, 0.0, 1, 0.0, 0.0, 0.001953125, 0.0, 1))));\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(h.messages.text(),
              "Internal Error: Expected field coordinateSystem not found in texture data!\n"
              "Internal Error: Expected field transforms not found in texture data!\n");

    // No channel: reported once for each of the three channel walks. An st
    // texture without its set has no coordinates to read: it is left out of
    // the shader, and no parameter named s~1 or t~1 is made.
    Harness h2;
    const MeklValue st = MeklValue::RECORD({{"image", MeklValue::INT(1)},
                                            {"projection", MeklValue::STRING("st")},
                                            {"coordinateSystem", MeklValue::STRING("object")},
                                            {"transforms", list({})}});
    const std::string text2 = shaderOf(h2, surface("s", {st}), "s");
    EXPECT_EQ(text2.find("UVTextureMap(fileTex1"), std::string::npos) << text2;
    EXPECT_EQ(text2.find('~'), std::string::npos) << text2;
    const std::string noChannel = "Internal Error: Expected field textureChannel not found in texture data!\n";
    const std::string noSet = "Internal Error: Expected field stIndex not found in texture data!\n";
    EXPECT_EQ(h2.messages.text(), noSet + noSet + noChannel + noChannel + noChannel);

    // A texture without an image has nothing to look up: no fileTex~1, in the
    // shader or in the Surface statement.
    Harness h3;
    const MeklValue noImage = MeklValue::RECORD({{"textureChannel", MeklValue::STRING("color")},
                                                 {"image", MeklValue::INT(-1)},
                                                 {"projection", MeklValue::STRING("planar")},
                                                 {"coordinateSystem", MeklValue::STRING("object")},
                                                 {"transforms", list({})}});
    const std::string text3 = shaderOf(h3, surface("s", {noImage}), "s");
    EXPECT_EQ(text3.find('~'), std::string::npos) << text3;
    EXPECT_EQ(text3.find("PlanarTextureMap(fileTex"), std::string::npos) << text3;
    EXPECT_EQ(test::readFileBytes(h3.ribPath()).find('~'), std::string::npos);
}

TEST(ShaderGeneration, SafeShaderNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"wood", "wood"},
        {"Wood_2", "Wood_2"},
        {"", "unnamed"},
        {"3d wood", "_3d_wood"},
        {"a.b-c/d\\e", "a_b_c_d_e"},
        {"bois\xC3\xA9", "bois__"},
        {"\"", "_"},
    };
    for (auto [name, safe] : cases) EXPECT_EQ(ExportRI::safeShaderName(name), safe) << name;

    ExportRI::ShaderNames names;
    EXPECT_EQ(names.take("wood"), "wood");
    EXPECT_EQ(names.take("wood"), "wood_1");
    EXPECT_EQ(names.take("wood_1"), "wood_1_1");
    EXPECT_EQ(names.take("wood?"), "wood_");
    EXPECT_EQ(names.take("wood!"), "wood__1");
    EXPECT_EQ(names.take(""), "unnamed");
    EXPECT_EQ(names.take("color"), "color_1");
    EXPECT_EQ(names.take("PlanarTextureMap"), "PlanarTextureMap_1");
    // Names of one spelling in another case would share a file where the
    // file system ignores case.
    EXPECT_EQ(names.take("Stone"), "Stone");
    EXPECT_EQ(names.take("STONE"), "STONE_1");
    EXPECT_EQ(names.take("stone"), "stone_2");
    EXPECT_EQ(names.take("uvtexturemap"), "uvtexturemap_1");

    // Suffixes go on from the last one given, past names taken otherwise.
    EXPECT_EQ(names.take("wood_3"), "wood_3");
    EXPECT_EQ(names.take("wood"), "wood_2");
    EXPECT_EQ(names.take("wood"), "wood_4");
    // Thousands of surfaces of one name take one probe each.
    for (int k = 5; k < 20000; ++k) ASSERT_EQ(names.take("wood"), "wood_" + std::to_string(k));
}

// Surfaces whose names give the same shader name keep their own files; the
// Surface statements name the shaders as the files and the shaders name
// themselves.
TEST(ShaderGeneration, NamesThatCollideGetFilesOfTheirOwn) {
    Harness h;
    const std::string rib = h.exportScene(scene(
        {}, {}, {surface("wood", {}, 0.1), surface("wood", {}, 0.2), surface("wo od", {}, 0.3), surface("", {}, 0.4)},
        {}));
    EXPECT_NE(rib.find("Surface \"wood\" \"Kd\" [0.1]"), std::string::npos);
    EXPECT_NE(rib.find("Surface \"wood_1\" \"Kd\" [0.2]"), std::string::npos);
    EXPECT_NE(rib.find("Surface \"wo_od\" \"Kd\" [0.3]"), std::string::npos);
    EXPECT_NE(rib.find("Surface \"unnamed\" \"Kd\" [0.4]"), std::string::npos);
    for (const char* name : {"wood", "wood_1", "wo_od", "unnamed"})
        EXPECT_NE(h.shader(name).find(std::string("surface\n") + name + "("), std::string::npos) << name;
    EXPECT_EQ(h.progressText.text(), "Writing RenderMan RIB file " + h.ribPath() +
                                         "\n"
                                         "Writing RenderMan shader file wood.sl\n"
                                         "Writing RenderMan shader file wood_1.sl\n"
                                         "Writing RenderMan shader file wo_od.sl\n"
                                         "Writing RenderMan shader file unnamed.sl\n");
    checkRib(rib);
}

TEST(ShaderGeneration, AnExistingShaderFileIsOverwritten) {
    Harness h;
    test::writeFileBytes(h.dir / "wood.sl", std::string(10000, 'x'));
    h.exportScene(scene({}, {}, {surface("wood")}, {}));
    EXPECT_EQ(h.shader("wood").rfind(kFunctions, 0), 0u);
    EXPECT_EQ(h.shader("wood").find("xxx"), std::string::npos);
}
