// The RIB export end to end: every real object file that imports is
// converted to RIB through the conversion run, and what comes out is read
// back: a well-formed RIB file, and one shader per surface that the
// shading-language check passes without a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "converter/conversion_run.h"
#include "converter/converter_harness.h"
#include "converter/default_controls.h"
#include "converter/t3d_writer.h"
#include "renderman/rib_scene_test_support.h"

using namespace mekalo;
using namespace mekalo::test::rib;

namespace {

// The converter tests' owner objects, with the RIB tokens every renderer
// knows registered, as the program registers them when it starts.
struct Conversion : test::ConverterHarness {
    Conversion() { registerPredefinedRibTokens(ribTokens); }
};

MekaloConverter::ConversionControls ribControls(const std::string& source, const std::string& destination,
                                                const std::string& platform) {
    MekaloConverter::ConversionControls c = test::defaultControls({source}, "RIB");
    c.destfilename.text = destination;
    c.toostype.selectedindex = platform == "Windows" ? 0 : 1;
    return c;
}

std::vector<std::filesystem::path> objectFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"lwo2", "lwob", "t3d", "other"}) {
        const std::filesystem::path dir = test::fixturesDir() / folder;
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The shader names of the Surface statements, in order.
std::vector<std::string> surfaceNames(const std::vector<RibStatement>& statements) {
    std::vector<std::string> names;
    for (const RibStatement& s : statements)
        if (s.name == "Surface" && !s.arguments.empty() && std::holds_alternative<std::string>(s.arguments[0]))
            names.push_back(std::get<std::string>(s.arguments[0]));
    return names;
}

}  // namespace

TEST(RibSceneEndToEnd, EveryFixtureThatImportsConvertsToRib) {
    MEKALO_REQUIRE_FIXTURES();
    std::size_t converted = 0, refused = 0, shaders = 0;
    for (const std::filesystem::path& source : objectFiles()) {
        // The platform only changes how texture file names are written.
        bool textured = false;
        for (const std::string platform : {"Unix", "Windows"}) {
            if (platform == "Windows" && !textured) break;
            SCOPED_TRACE(source.string() + " for " + platform);
            test::TempDir out;
            const std::filesystem::path rib = out / "out.rib";
            Conversion run;
            try {
                MekaloConverter::runConversion(ribControls(source.string(), rib.string(), platform), run.env);
            } catch (const Exn& e) {
                const auto* error = dynamic_cast<const Error*>(&e);
                const std::string text = error ? error->message : exnToText(e);
                // A file the importers refuse is not the export's business;
                // a failed write is.
                EXPECT_EQ(text.find("Could not write output file"), std::string::npos) << text;
                EXPECT_FALSE(std::filesystem::exists(rib)) << text;
                if (platform == "Unix") {
                    ++refused;
                    std::cout << "  " << source.filename().string()
                              << ": not imported: " << text.substr(0, text.find('\n')) << "\n";
                }
                continue;
            }
            if (platform == "Unix") ++converted;

            const std::string text = test::readFileBytes(rib);
            const std::vector<RibStatement> statements = readRib(text);
            textured = text.find("\nMakeTexture ") != std::string::npos;
            checkRibStatements(statements);
            EXPECT_EQ(run.ribRoutes.currentSlot(), -1);
            for (const std::string& m : run.internalDialogs.shown) EXPECT_EQ(m.find("RIB"), std::string::npos) << m;

            // One shader file per Surface statement, named as the statement
            // names it, defining a shader of that name; no checker message.
            std::set<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(out.path()))
                if (entry.path().extension() == ".sl") files.insert(entry.path().stem().string());
            const std::vector<std::string> names = surfaceNames(statements);
            EXPECT_EQ(files, std::set<std::string>(names.begin(), names.end()));
            EXPECT_EQ(names.size(), files.size()) << "two surfaces share a shader file";
            for (const std::string& name : names) {
                const std::string shader = test::readFileBytes(out / (name + ".sl"));
                EXPECT_NE(shader.find("\nsurface\n" + name + "("), std::string::npos) << name;
                EXPECT_EQ(shader.find('~'), std::string::npos) << name << ":\n" << shader;
                EXPECT_NE(run.messages.text().find("Writing RenderMan shader file " + name + ".sl\n"),
                          std::string::npos);
            }
            if (platform == "Unix") shaders += names.size();
            // The LightWave reader's notice about curved surfaces is the only
            // message a conversion may show; the shaders add none.
            for (const std::string& m : run.messageDialogs.shown)
                if (m.rfind("Mekalo Converter currently only supports polygon meshes", 0) != 0)
                    ADD_FAILURE() << "message: " << m;
            if (platform == "Unix")
                std::cout << "  " << source.filename().string() << ": " << text.size() << " bytes of RIB, "
                          << names.size() << " shaders\n";
        }
    }
    std::cout << "  converted " << converted << ", refused by the importers " << refused << ", shaders " << shaders
              << "\n";
    EXPECT_GT(converted, 0u);
}

namespace {

// An image with a neutral file name and a pixel size, as the scene changes
// leave it for the writers.
MeklValue sizedImage(const char* path, double w, double h) {
    return MeklValue::RECORD(
        {{"fileName", MeklValue::RECORD({{"absolute", MeklValue::BOOL(false)}, {"path", MeklValue::STRING(path)}})},
         {"resolution", MeklValue::RECORD({{"w", real(w)}, {"h", real(h)}})}});
}

// The three numbers after a label of a T3D line ("+00001.500000,-00002.000000,...").
Point3 t3dVector(const std::string& line) {
    std::array<double, 3> v{};
    const char* p = line.c_str() + line.find_first_of("+-");
    for (double& x : v) {
        char* end = nullptr;
        x = std::strtod(p, &end);
        p = end + (*end == ',' ? 1 : 0);
    }
    return {v[0], v[1], v[2]};
}

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The 16 numbers the shader hands to PlanarTextureMap for its first texture.
std::array<double, 16> shaderMatrix(const std::string& shader) {
    const std::string call = "PlanarTextureMap(fileTex0, P, \"object\", (";
    std::array<double, 16> m{};
    const std::size_t at = shader.find(call);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no planar texture in\n" << shader;
        return m;
    }
    const char* p = shader.c_str() + at + call.size();
    for (double& x : m) {
        char* end = nullptr;
        x = std::strtod(p, &end);
        p = end + 2;  // past ", "
    }
    return m;
}

}  // namespace

// A planar texture lands where the brush writer puts it: for every corner of
// a planar-textured polygon, the s and t the shader reads (xcomp and ycomp of
// transform(xForm, P), the language multiplying the row vector (x, y, z, 1)
// by the 16 numbers taken row by row) are the brush writer's texel
// coordinates (u = TextureU . (p - Origin), likewise v) divided by the
// image's width and height.
TEST(RibSceneEndToEnd, PlanarTexturesAgreeWithTheBrushWriter) {
    std::mt19937 rng(1103);
    std::uniform_real_distribution<double> coordinate(-20.0, 20.0), angle(-3.2, 3.2), size(1.0, 10.0);
    std::uniform_int_distribution<int> pick(0, 2);
    const std::pair<double, double> resolutions[] = {{512.0, 512.0}, {256.0, 64.0}, {1.0, 1.0}, {128.0, 1024.0}};
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const auto [w, h] = resolutions[trial % 4];
        std::vector<MeklValue> placement = {step("TranslateXYZ", coordinate(rng), coordinate(rng), coordinate(rng)),
                                            rotation("RotateY", angle(rng)), rotation("RotateX", angle(rng)),
                                            rotation("RotateZ", angle(rng)),
                                            step("ScaleXYZ", size(rng), size(rng), size(rng))};
        if (int axis = pick(rng); axis == 0) placement.push_back(rotation("RotateY", -1.5707963267948966));
        else if (axis == 1) placement.push_back(rotation("RotateX", 1.5707963267948966));
        placement.push_back(step("TranslateXYZ", 0.0, -0.5, -0.5));
        std::vector<Point3> corners;
        for (int k = 0; k < 3; ++k) corners.push_back({coordinate(rng), coordinate(rng), coordinate(rng)});
        const MeklValue s = scene({vertex(corners[0].x, corners[0].y, corners[0].z),
                                   vertex(corners[1].x, corners[1].y, corners[1].z),
                                   vertex(corners[2].x, corners[2].y, corners[2].z)},
                                  {face(0, {0, 1, 2})}, {surface("brick", {texture("color", "planar", 0, placement)})},
                                  {sizedImage("brick.bmp", w, h)});

        Harness rib;
        rib.exportScene(s);
        const std::array<double, 16> m = shaderMatrix(rib.shader("brick"));
        EXPECT_EQ(rib.messages.text(), "");

        StringOutput brush, warnings;
        ExportUnrealT3D::writeT3D(ExportUnrealT3D::T3DWriterContext{rib.cells, rib.access, warnings, "Unix"}, s, brush);
        std::map<std::string, Point3> axes;
        std::vector<Point3> vertices;
        std::istringstream lines(brush.text());
        for (std::string line; std::getline(lines, line);) {
            for (const char* label : {"Origin", "TextureU", "TextureV"})
                if (line.find(label) != std::string::npos) axes[label] = t3dVector(line);
            if (line.find("Vertex") != std::string::npos) vertices.push_back(t3dVector(line));
        }
        ASSERT_EQ(axes.size(), 3u) << brush.text();
        ASSERT_EQ(vertices.size(), 3u) << brush.text();

        for (const Point3& p : vertices) {
            double out[4];
            for (int c = 0; c < 4; ++c) out[c] = p.x * m[c] + p.y * m[4 + c] + p.z * m[8 + c] + m[12 + c];
            const double u = dot(axes["TextureU"], minus(p, axes["Origin"]));
            const double v = dot(axes["TextureV"], minus(p, axes["Origin"]));
            // The brush file keeps six decimals of every number.
            EXPECT_NEAR(out[0] / out[3] * w, u, 1e-3 + 1e-7 * std::abs(u));
            EXPECT_NEAR(out[1] / out[3] * h, v, 1e-3 + 1e-7 * std::abs(v));
        }
    }
}
