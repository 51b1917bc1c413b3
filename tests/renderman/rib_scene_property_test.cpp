// The polygon statements of random scenes, read back: each lists exactly the
// points its faces use, in ascending order, and every face names the same
// points, with the same texture coordinates, as it does in the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "renderman/rib_scene_test_support.h"
#include "support/packed_records.h"

using namespace mekalo;
using namespace mekalo::test::rib;

namespace {

struct RandomVertex {
    double x, y, z;
    std::vector<std::pair<double, double>> sts;
};

struct RandomFace {
    std::int32_t surface;
    std::vector<std::int32_t> corners;
};

// The numbers of one parameter of a statement; none when it is absent.
std::vector<double> parameter(const RibStatement& s, const std::string& name) {
    for (std::size_t k = 3; k + 1 < s.arguments.size(); k += 2)
        if (std::get<std::string>(s.arguments[k]) == name) return std::get<RibArray>(s.arguments[k + 1]).numbers;
    return {};
}

std::vector<double> numbers(const RibArgument& a) { return std::get<RibArray>(a).numbers; }

}  // namespace

TEST(RibSceneProperty, EveryStatementListsExactlyThePointsItsFacesUse) {
    std::mt19937 rng(2309);
    for (int trial = 0; trial < 80; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

        // Vertex k sits at (k, k / 4, -k), so a point names its vertex; its
        // coordinate sets hold k + set / 8 and k - set / 8, exact in the
        // RIB's twelve digits. Some vertices have none, some fewer sets.
        // Many vertices and few faces as well as the other way round.
        const int vertexCount = uniform(3, trial % 2 == 0 ? 40 : 400);
        const int maxSets = uniform(0, 3);
        std::vector<RandomVertex> vertices;
        std::size_t sets = 0;
        for (int k = 0; k < vertexCount; ++k) {
            RandomVertex v{double(k), k / 4.0, -double(k), {}};
            const int n = maxSets == 0 ? 0 : uniform(0, maxSets);
            for (int set = 0; set < n; ++set) v.sts.push_back({k + set / 8.0, k - set / 8.0});
            sets = std::max(sets, v.sts.size());
            vertices.push_back(v);
        }
        // Faces of surfaces -1 to surfaceCount, the last naming no surface.
        const int surfaceCount = uniform(1, 5);
        std::vector<RandomFace> faces;
        for (int f = uniform(0, 30); f > 0; --f) {
            RandomFace face{uniform(-1, surfaceCount), {}};
            std::vector<std::int32_t> pool(vertexCount);
            for (int k = 0; k < vertexCount; ++k) pool[k] = k;
            std::shuffle(pool.begin(), pool.end(), rng);
            face.corners.assign(pool.begin(), pool.begin() + uniform(3, std::min(6, vertexCount)));
            faces.push_back(face);
        }

        std::vector<MeklValue> vertexValues, faceValues, surfaceValues;
        for (const RandomVertex& v : vertices)
            vertexValues.push_back(v.sts.empty() ? vertex(v.x, v.y, v.z) : vertex(v.x, v.y, v.z, v.sts));
        for (const RandomFace& f : faces) faceValues.push_back(face(f.surface, f.corners));
        for (int s = 0; s < surfaceCount; ++s) surfaceValues.push_back(surface(("s" + std::to_string(s)).c_str()));

        Harness h;
        const MeklValue records = scene(vertexValues, faceValues, surfaceValues, {});
        const std::string rib = h.exportScene(records);
        // The mesh held packed, as the importers hold it, writes the same file.
        Harness packed;
        EXPECT_EQ(packed.exportScene(test::withPackedMesh(records)), rib);
        const std::vector<RibStatement> statements = readRib(rib);
        checkRibStatements(statements);

        // The groups that have faces, in the order they are written.
        std::vector<std::vector<RandomFace>> groups;
        for (int surface = -1; surface < surfaceCount; ++surface) {
            std::vector<RandomFace> group;
            for (const RandomFace& f : faces)
                if (f.surface == surface) group.push_back(f);
            if (!group.empty()) groups.push_back(group);
        }
        std::vector<const RibStatement*> meshes;
        for (const RibStatement& s : statements)
            if (s.name == "PointsGeneralPolygons") meshes.push_back(&s);
        ASSERT_EQ(meshes.size(), groups.size()) << rib;

        for (std::size_t g = 0; g < groups.size(); ++g) {
            const RibStatement& s = *meshes[g];
            const std::vector<double> counts = numbers(s.arguments[1]), indices = numbers(s.arguments[2]);
            const std::vector<double> p = parameter(s, "P");
            // Ascending, distinct points: their x coordinates are their vertices.
            for (std::size_t k = 3; k < p.size(); k += 3) EXPECT_LT(p[k - 3], p[k]);
            std::size_t at = 0;
            ASSERT_EQ(counts.size(), groups[g].size());
            for (std::size_t f = 0; f < groups[g].size(); ++f) {
                const RandomFace& face = groups[g][f];
                ASSERT_EQ(counts[f], double(face.corners.size()));
                for (std::int32_t v : face.corners) {
                    const auto point = static_cast<std::size_t>(indices[at++]);
                    const RandomVertex& expected = vertices[static_cast<std::size_t>(v)];
                    EXPECT_EQ(p[3 * point], expected.x);
                    EXPECT_EQ(p[3 * point + 1], expected.y);
                    EXPECT_EQ(p[3 * point + 2], expected.z);
                    for (std::size_t set = 0; set < sets; ++set) {
                        const bool has = set < expected.sts.size();
                        EXPECT_EQ(parameter(s, "s" + std::to_string(set)).at(point),
                                  has ? expected.sts[set].first : 0.0);
                        EXPECT_EQ(parameter(s, "t" + std::to_string(set)).at(point),
                                  has ? expected.sts[set].second : 0.0);
                    }
                }
            }
        }
    }
}
