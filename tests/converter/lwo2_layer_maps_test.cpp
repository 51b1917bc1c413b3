// An LWO2 object whose layers number the same texture-coordinate maps
// differently, converted whole to T3D and RIB: every face takes its texture
// coordinates from the map its texture names, in its own layer.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converter/conversion_run.h"
#include "converter/converter_harness.h"
#include "importers/lwo2_file_builder.h"
#include "renderman/rib_scene_test_support.h"
#include "support/test_support.h"

namespace mekalo::test {
namespace {

using namespace lwo2;

// Every layer holds the same triangle twice: face 0 on surface "SA", whose
// texture uses the map "A", face 1 on "SB", whose texture uses "B". Map "A"
// runs s along x and t along y, "B" the other way round and at half the
// rate. The layers name the maps in different orders: the first "A", "B",
// the second only "B", the third "B", "A". The surfaces follow the last
// layer, as LightWave writes them.
const std::vector<MapEntry> kA = {{0, {0.0f, 0.0f}}, {1, {0.5f, 0.0f}}, {2, {0.0f, 0.5f}}};
const std::vector<MapEntry> kB = {{0, {0.0f, 0.0f}}, {1, {0.0f, 0.25f}}, {2, {0.25f, 0.0f}}};
const std::vector<MapEntry> kNone = {{0, {0.0f, 0.0f}}, {1, {0.0f, 0.0f}}, {2, {0.0f, 0.0f}}};

Bytes layer(std::uint32_t number, const std::vector<Bytes>& maps) {
    Bytes b;
    b.bytes(layr(number, {0, 0, 0}, "")).bytes(pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    for (const Bytes& m : maps) b.bytes(m);
    return b.bytes(pols("FACE", {{0, 1, 2}, {0, 1, 2}})).bytes(ptag("SURF", {{0, 0}, {1, 1}}));
}

Bytes uvSurface(std::string_view name, std::string_view map) {
    return surf(name, "",
                {blok("IMAP", 0x80,
                      {idSub("CHAN", "COLR"), u16Sub("PROJ", 5), u16Sub("IMAG", 1), nameSub("VMAP", map)})});
}

const Bytes kSurfaces = Bytes().bytes(clip(1, "grid.png")).bytes(uvSurface("SA", "A")).bytes(uvSurface("SB", "B"));

std::string threeLayers() {
    return form({tags({"SA", "SB"}), layer(1, {vmap("TXUV", 2, "A", kA), vmap("TXUV", 2, "B", kB)}),
                 layer(2, {vmap("TXUV", 2, "B", kB)}), layer(3, {vmap("TXUV", 2, "B", kB), vmap("TXUV", 2, "A", kA)}),
                 kSurfaces});
}

// The triangle alone, in one layer with one map "A" holding the given
// coordinates, on surface "SA".
std::string oneLayer(const std::vector<MapEntry>& coordinates) {
    return form({tags({"SA", "SB"}), layr(1, {0, 0, 0}, ""), pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                 vmap("TXUV", 2, "A", coordinates), pols("FACE", {{0, 1, 2}}), ptag("SURF", {{0, 0}}),
                 clip(1, "grid.png"), uvSurface("SA", "A")});
}

class LayerMaps : public ::testing::Test {
protected:
    TempDir dir;
    int runs = 0;

    // Converts the object and gives what the output file holds.
    std::string convert(const std::string& object, const std::string& format) {
        const std::string name = "object" + std::to_string(++runs);
        writeFileBytes(dir / (name + ".obj"), object);
        ConverterHarness h;
        registerPredefinedRibTokens(h.ribTokens);
        MekaloConverter::ConversionControls c = defaultControls({(dir / (name + ".obj")).string()}, format);
        c.destfilename.text = (dir / (name + ".out")).string();
        EXPECT_EQ(errorMessageOf([&] { MekaloConverter::runConversion(c, h.env); }), "");
        EXPECT_TRUE(h.messageDialogs.shown.empty());
        return readFileBytes(dir / (name + ".out"));
    }
};

// The T3D polygons, each without its "Begin Polygon" line (whose Link
// number counts the polygons of the file).
std::vector<std::string> t3dPolygons(const std::string& text) {
    std::vector<std::string> polygons;
    std::istringstream lines(text);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Begin Polygon") != std::string::npos) {
            polygons.emplace_back();
            inside = true;
        } else if (line.find("End Polygon") != std::string::npos) {
            inside = false;
        } else if (inside) {
            polygons.back() += line + "\n";
        }
    }
    return polygons;
}

// The faces are joined with the last layer first. Each face's polygon is the
// one the triangle gets alone with the coordinates of the map its texture
// names, or with none where its layer lacks that map.
TEST_F(LayerMaps, EveryT3DFaceHasTheCoordinatesOfItsOwnMap) {
    const std::vector<std::string> a = t3dPolygons(convert(oneLayer(kA), "Unreal.T3D"));
    const std::vector<std::string> b = t3dPolygons(convert(oneLayer(kB), "Unreal.T3D"));
    const std::vector<std::string> none = t3dPolygons(convert(oneLayer(kNone), "Unreal.T3D"));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(none.size(), 1u);
    ASSERT_NE(a[0], b[0]);
    ASSERT_NE(a[0], none[0]);
    ASSERT_NE(b[0], none[0]);

    const std::vector<std::string> faces = t3dPolygons(convert(threeLayers(), "Unreal.T3D"));
    const std::vector<std::string> expected = {a[0], b[0], none[0], b[0], a[0], b[0]};
    ASSERT_EQ(faces.size(), expected.size());
    const char* names[] = {"layer 3 SA", "layer 3 SB", "layer 2 SA", "layer 2 SB", "layer 1 SA", "layer 1 SB"};
    for (std::size_t f = 0; f < faces.size(); ++f) EXPECT_EQ(faces[f], expected[f]) << names[f];
}

// The RIB statement of each surface lists every point of its faces, in the
// order of the scene's vertices (the last layer's first), and the surface's
// shader reads the set its texture names: for every point that set holds the
// coordinates of the surface's map in the point's layer, or nothing (0, 0)
// where that layer lacks the map.
TEST_F(LayerMaps, EveryRIBPointHasTheCoordinatesOfItsSurfacesMap) {
    const std::string text = convert(threeLayers(), "RIB");
    auto pairs = [](const std::vector<MapEntry>& map) {
        std::vector<std::pair<double, double>> p;
        for (const MapEntry& e : map) p.emplace_back(e.values[0], e.values[1]);
        return p;
    };
    auto concat = [](std::vector<std::vector<std::pair<double, double>>> layers) {
        std::vector<std::pair<double, double>> all;
        for (const auto& l : layers) all.insert(all.end(), l.begin(), l.end());
        return all;
    };
    const std::map<std::string, std::vector<std::pair<double, double>>> expected = {
        {"SA", concat({pairs(kA), pairs(kNone), pairs(kA)})},
        {"SB", concat({pairs(kB), pairs(kB), pairs(kB)})},
    };

    std::string surface;
    std::size_t checked = 0;
    for (const rib::RibStatement& s : rib::readRib(text)) {
        if (s.name == "Surface") surface = std::get<std::string>(s.arguments.at(0));
        if (s.name != "PointsGeneralPolygons") continue;
        SCOPED_TRACE(surface);
        // The set K the shader reads: "UVTextureMap(fileTex0, sK, tK)".
        const std::string shader = readFileBytes(dir / (surface + ".sl"));
        const std::string call = "UVTextureMap(fileTex0, s";
        const std::size_t from = shader.find(call) + call.size();
        ASSERT_NE(shader.find(call), std::string::npos) << shader;
        const std::string set = shader.substr(from, shader.find(',', from) - from);
        std::map<std::string, std::vector<double>> parameters;
        for (std::size_t k = 3; k + 1 < s.arguments.size(); k += 2)
            parameters[std::get<std::string>(s.arguments[k])] = std::get<rib::RibArray>(s.arguments[k + 1]).numbers;
        ASSERT_TRUE(parameters.count("s" + set) && parameters.count("t" + set)) << text;
        std::vector<std::pair<double, double>> found;
        for (std::size_t p = 0; p < parameters["s" + set].size(); ++p)
            found.emplace_back(parameters["s" + set][p], parameters["t" + set][p]);
        EXPECT_EQ(found, expected.at(surface));
        ++checked;
    }
    EXPECT_EQ(checked, 2u);
}

}  // namespace
}  // namespace mekalo::test
