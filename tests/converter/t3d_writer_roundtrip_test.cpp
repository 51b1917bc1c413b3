// Real objects converted to T3D by the whole conversion run and read back by
// our own T3D reader: the polygons that come back are the faces of the
// source, cut into convex pieces of at most 16 corners, with the source's
// vertex positions to six decimals.

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/conversion_run.h"
#include "converter_harness.h"
#include "errors/exceptions.h"
#include "geometry/convex_split.h"
#include "geometry/vectors.h"
#include "importers/importer_frame.h"
#include "support/test_support.h"
#include "values/field_access.h"

using namespace mekalo;
namespace fs = std::filesystem;

namespace {

using Polygon = std::vector<Point3>;

struct Shape {
    std::vector<Point3> positions;
    std::vector<std::vector<std::int32_t>> faces;
};

Shape shapeOf(const FieldAccess& access, const MeklValue& scene) {
    Shape shape;
    const MeklFields mesh = scene.asRecord().find("mesh")->value().asRecord();
    for (const MeklValue& v : access.forceGetVertices(mesh)) {
        const MeklFields p = v.asRecord().find("point")->value().asRecord();
        shape.positions.push_back(
            {p.find("x")->value().asReal(), p.find("y")->value().asReal(), p.find("z")->value().asReal()});
    }
    for (const MeklValue& f : access.forceGetFaces(mesh)) {
        shape.faces.emplace_back();
        for (const MeklValue& c : access.forceGetCorners(f.asRecord()))
            shape.faces.back().push_back(access.forceGetVertex(c.asRecord()));
    }
    return shape;
}

bool hasNormal(const std::vector<Point3>& positions, const std::vector<std::int32_t>& polygon) {
    for (std::size_t k = 0; k + 2 < polygon.size(); ++k) {
        const Point3& a = positions[polygon[k]];
        const Point3& b = positions[polygon[k + 1]];
        const Point3& c = positions[polygon[k + 2]];
        Point3 n = cross(vectorSub(b, a), vectorSub(b, c));
        if (n.x != 0.0 || n.y != 0.0 || n.z != 0.0) return true;
    }
    return false;
}

// The polygons a face should come back as: concave faces split by the
// geometry module, pieces of more than 16 corners cut into fans, two-corner
// faces dropped, and polygons without a normal (all corners on one line)
// not written.
std::vector<Polygon> expectedPolygons(const Shape& shape) {
    using namespace PolygonSplit;
    StringOutput sink;
    ReportCells cells(sink);
    std::vector<Polygon> out;
    auto emit = [&](const IndexPolygon& piece) {
        if (piece.size() == 2 || !hasNormal(shape.positions, piece)) return;
        Polygon p;
        for (VertexIndex v : piece) p.push_back(shape.positions[v]);
        out.push_back(p);
    };
    for (const IndexPolygon& face : shape.faces) {
        if (face.size() < 3) {
            emit(face);
            continue;
        }
        Convexity c = classifyPolygon(face, shape.positions);
        PieceList pieces = c == Convexity::Concave
                               ? fixConvex(face, shape.positions, SplitTargets{cells.bugTarget, cells.textTarget})
                               : PieceList{face};
        for (const IndexPolygon& piece : pieces) {
            if (piece.size() <= 16) {
                emit(piece);
                continue;
            }
            for (const IndexPolygon& cut : splitTo16Vertices(piece, cells.errorTarget)) emit(cut);
        }
    }
    return out;
}

// Converts `source` to T3D with scale 1 (so positions stay as read) and
// returns the source's scene and the scene read back from the output.
struct RoundTrip {
    MeklValue source;
    MeklValue written;
    std::size_t faces = 0;
};

std::optional<RoundTrip> roundTrip(const fs::path& source, const fs::path& output) {
    RoundTrip r;
    {
        test::ConverterHarness h;
        ImportContext ctx{h.cells, h.access, h.progress, h.standardOutput};
        try {
            r.source = ImporterFrame::chooseImporter(source.string(), ctx);
        } catch (const Exn&) {
            return std::nullopt;  // not an object we read
        }
    }
    test::ConverterHarness h;
    MekaloConverter::ConversionControls c = test::defaultControls({source.string()}, "Unreal.T3D");
    c.scale.text = "1";
    c.destfilename.text = output.string();
    EXPECT_EQ(MekaloConverter::runConversion(c, h.env), MekaloConverter::ConversionOutcome::Done) << source;
    // A file without polygons is no brush to the reader.
    if (test::readFileBytes(output) == "Begin PolyList\r\nEnd PolyList\r\n") {
        r.written = test::scene(test::mesh({}, {}));
        return r;
    }
    test::ConverterHarness back;
    ImportContext ctx{back.cells, back.access, back.progress, back.standardOutput};
    r.written = ImporterFrame::chooseImporter(output.string(), ctx);
    return r;
}

TEST(T3DRoundTrip, EveryFixtureThatImportsComesBackAsItsConvexPieces) {
    MEKALO_REQUIRE_FIXTURES();
    test::TempDir dir;
    int converted = 0;
    for (const char* folder : {"lwob", "lwo2", "t3d", "other"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(test::fixturesDir() / folder)) {
            const fs::path output = dir / (std::string(folder) + "-" + entry.path().filename().string() + ".t3d");
            std::optional<RoundTrip> r;
            try {
                r = roundTrip(entry.path(), output);
            } catch (const Error& e) {
                ADD_FAILURE() << entry.path() << ": " << e.message;
                continue;
            } catch (const Exn& e) {
                ADD_FAILURE() << entry.path() << ": " << exnToText(e);
                continue;
            }
            if (!r) continue;
            ++converted;
            StringOutput sink;
            ReportCells cells(sink);
            FieldAccess access(cells);
            const Shape source = shapeOf(access, r->source);
            const Shape written = shapeOf(access, r->written);
            const std::vector<Polygon> expected = expectedPolygons(source);
            // The reader lists the polygons last first.
            ASSERT_EQ(written.faces.size(), expected.size()) << entry.path();
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const std::vector<std::int32_t>& face = written.faces[written.faces.size() - 1 - i];
                ASSERT_EQ(face.size(), expected[i].size()) << entry.path() << " polygon " << i;
                ASSERT_LE(face.size(), 16u);
                for (std::size_t k = 0; k < face.size(); ++k) {
                    const Point3& got = written.positions[face[k]];
                    const Point3& want = expected[i][k];
                    const double tolerance = 5.0001e-7 + 1e-15 * std::fabs(want.x + want.y + want.z);
                    ASSERT_NEAR(got.x, want.x, tolerance) << entry.path() << " polygon " << i << " corner " << k;
                    ASSERT_NEAR(got.y, want.y, tolerance) << entry.path() << " polygon " << i << " corner " << k;
                    ASSERT_NEAR(got.z, want.z, tolerance) << entry.path() << " polygon " << i << " corner " << k;
                }
            }
        }
    }
    EXPECT_GT(converted, 30);
}

}  // namespace
