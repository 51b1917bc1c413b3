// Every real object file that imports, converted to LWO2 by the conversion run
// and read back, gives the points (at single precision) and the polygons of
// the converted scene.

#include <filesystem>

#include <gtest/gtest.h>

#include "converter/canonical_changes.h"
#include "converter/converter_harness.h"
#include "geometry/point_records.h"
#include "importers/importer_frame.h"
#include "support/test_support.h"

namespace mekalo::test {
namespace {

namespace fs = std::filesystem;

struct Mesh {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> polygons;
};

Mesh meshOf(ConverterHarness& h, const MeklValue& scene) {
    Mesh m;
    MeklFields mesh = scene.asRecord().find("mesh")->value().asRecord();
    for (const MeklValue& v : mesh.find("vertices")->value().asList())
        m.points.push_back(RecordToXYZ(h.cells.errorTarget, getPointField(h.cells.errorTarget, v)));
    for (const MeklValue& f : mesh.find("faces")->value().asList()) {
        std::vector<std::int32_t> polygon;
        for (const MeklValue& c : f.asRecord().find("corners")->value().asList())
            polygon.push_back(c.asRecord().find("vertex")->value().asInt());
        m.polygons.push_back(polygon);
    }
    return m;
}

bool sameAtSinglePrecision(double expected, double read) {
    return static_cast<double>(static_cast<float>(expected)) == read;
}

TEST(LWO2RoundTrip, EveryFixtureThatImports) {
    MEKALO_REQUIRE_FIXTURES();
    std::vector<fs::path> files;
    for (const char* folder : {"lwob", "lwo2", "t3d", "other"})
        for (const fs::directory_entry& e : fs::directory_iterator(fixturesDir() / folder))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());

    int converted = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        ConverterHarness h;
        TempDir dir;
        ImportContext importContext{h.cells, h.access, h.progress, h.standardOutput};
        MeklValue imported;
        try {
            imported = ImporterFrame::chooseImporter(file.string(), importContext);
        } catch (const Exn&) {
            continue;  // does not import
        }
        MekaloConverter::ConversionControls controls = defaultControls({file.string()}, "LWO2");
        const std::string output = (dir / "out.lwo").string();
        controls.destfilename.text = output;
        ASSERT_EQ(MekaloConverter::runConversion(controls, h.env), MekaloConverter::ConversionOutcome::Done);

        // The scene the writer was given.
        MekaloConverter::ConversionSettings settings = MekaloConverter::checkConversionSettings(controls,
                                                                                                h.cells.textTarget);
        const Mesh expected = meshOf(h, MekaloConverter::modifyCanonical({h.cells, h.access, h.progress}, imported,
                                                                         settings, 1.0, 512.0, 512.0));
        const Mesh read = meshOf(h, ImporterFrame::chooseImporter(output, importContext));

        ASSERT_EQ(read.points.size(), expected.points.size());
        for (std::size_t k = 0; k < read.points.size(); ++k) {
            ASSERT_TRUE(sameAtSinglePrecision(expected.points[k].x, read.points[k].x)) << "point " << k;
            ASSERT_TRUE(sameAtSinglePrecision(expected.points[k].y, read.points[k].y)) << "point " << k;
            ASSERT_TRUE(sameAtSinglePrecision(expected.points[k].z, read.points[k].z)) << "point " << k;
        }
        EXPECT_EQ(read.polygons, expected.polygons);
        ++converted;
    }
    EXPECT_GT(converted, 40);
}

}  // namespace
}  // namespace mekalo::test
