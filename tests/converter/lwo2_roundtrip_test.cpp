// Every real object file that imports, converted to LWO2 by the conversion run
// and read back, gives the points (at single precision) and the polygons of
// the converted scene; a scene whose points single precision cannot hold is
// not written.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "converter/canonical_changes.h"
#include "converter/converter_harness.h"
#include "geometry/point_records.h"
#include "importers/importer_frame.h"
#include "importers/lwo2_file_builder.h"
#include "support/test_support.h"

namespace mekalo::test {
namespace {

namespace fs = std::filesystem;

// Vertex positions and each polygon's vertex indices, in scene order.
struct Mesh {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> polygons;
};

// Flattens a scene record into a Mesh, converting each vertex through getPointField and
// RecordToXYZ with errorTarget. Expects mesh, vertices, faces, corners and vertex to be present.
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

// The writer stores floats, so the expected value is rounded to float before the exact comparison;
// 0.1 must come back as 0.100000001490116….
bool sameAtSinglePrecision(double expected, double read) {
    return static_cast<double>(static_cast<float>(expected)) == read;
}

TEST(LWO2RoundTrip, EveryFixtureThatImports) {
    MEKALO_REQUIRE_FIXTURES();
    std::vector<fs::path> files;
    // Regular files only, from the four fixture folders; sorting makes the order of failures
    // repeatable.
    for (const char* folder : {"lwob", "lwo2", "t3d", "other"})
        for (const fs::directory_entry& e : fs::directory_iterator(fixturesDir() / folder))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());

    int converted = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        // A fresh harness and directory for each file, so nothing recorded for one file carries
        // into the next.
        ConverterHarness h;
        TempDir dir;
        ImportContext importContext{h.cells, h.access, h.progress, h.standardOutput};
        MeklValue imported;
        try {
            imported = ImporterFrame::chooseImporter(file.string(), importContext);
        } catch (const Exn&) {
            // A file that no importer accepts is skipped rather than counted.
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
    // Requires more than 40 fixtures to convert, so a fixture set that mostly fails to import
    // cannot pass quietly.
    EXPECT_GT(converted, 40);
}

// The scale multiplies every coordinate; past the range of a 32-bit float the
// object would be written as infinities. A coordinate the source itself
// stores as a NaN is written as it is.
TEST(LWO2RoundTrip, PointsPastSinglePrecisionAreRefusedAndNoFileIsWritten) {
    using namespace lwo2;
    struct Case {
        const char* name;
        std::string scale;
        float sourceX;
        std::string failure;  // "" where the conversion is done
    };
    const std::string tooLarge = "Error: The coordinate 1e+300 of vertex ";
    const std::string fit = " does not fit a 32-bit float,\n";
    // Vertex 0 has x = sourceX and vertex 1 has x = 1. Scale 1e300 gives 1e300, beyond float
    // range, so it fails at vertex 0; 1e30 fits; a source NaN passes even when scaled, so scaling
    // fails first at vertex 1.
    const std::vector<Case> cases = {
        {"scale 1e300", "1e300", 1, tooLarge + "0" + fit},
        {"scale 1e30", "1e30", 1, ""},
        {"a NaN in the source", "1", NAN, ""},
        {"a NaN in the source, scaled", "1e300", NAN, tooLarge + "1" + fit},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConverterHarness h;
        TempDir dir;
        const std::string source = (dir / "tri.lwo").string();
        writeFileBytes(source, form({layr(0, {0, 0, 0}, ""), pnts({{k.sourceX, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                     pols("FACE", {{0, 1, 2}})}));
        const std::string output = (dir / "out.lwo").string();
        // The destination already holds "older", so a refused conversion can be shown to leave it
        // untouched.
        writeFileBytes(output, "older");
        MekaloConverter::ConversionControls controls = defaultControls({source}, "LWO2");
        controls.destfilename.text = output;
        controls.scale.text = k.scale;
        const std::string message = errorMessageOf([&] { MekaloConverter::runConversion(controls, h.env); });
        if (k.failure.empty()) {
            EXPECT_EQ(message, "");
            ImportContext importContext{h.cells, h.access, h.progress, h.standardOutput};
            const Mesh read = meshOf(h, ImporterFrame::chooseImporter(output, importContext));
            ASSERT_EQ(read.points.size(), 3u);
            if (std::isnan(k.sourceX)) EXPECT_TRUE(std::isnan(read.points[0].x));
            else EXPECT_EQ(read.points[0].x, static_cast<double>(static_cast<float>(k.sourceX * std::stod(k.scale))));
            // Vertex 1's x is 1, so it reads back as the scale rounded to float.
            EXPECT_EQ(read.points[1].x, static_cast<double>(static_cast<float>(std::stod(k.scale))));
            continue;
        }
        const std::string context = "Error: Could not write output file " + output +
                                    "\n\nThe error which caused this:\n";
        // Only the prefix is compared; the message may continue after the failure text.
        EXPECT_EQ(message.substr(0, context.size() + k.failure.size()), context + k.failure);
        EXPECT_EQ(readFileBytes(output), "older");
        // A refused conversion must not report "Done!" in the message area.
        EXPECT_EQ(h.messages.text().find("Done!"), std::string::npos);
    }
}

}  // namespace
}  // namespace mekalo::test
