// The work of the layer pivots grows with points times the depth of their
// layer: an object whose hierarchy is deeper than its points justify is
// refused before any point moves.

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "lwo2_file_builder.h"
#include "values/mekl_print.h"

using namespace mekalo;
using namespace mekalo::test::lwo2;
using mekalo::test::Bytes;

namespace {

// A chain of `depth` layers, each the child of the one before, and `points`
// points in the last.
std::string chain(int depth, int points) {
    Bytes d;
    d.text("LWO2");
    for (int i = 0; i < depth; ++i)
        d.bytes(layr(static_cast<std::uint32_t>(i), {1, 2, 3}, "",
                     i ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(i - 1)) : std::nullopt));
    Bytes pnts;
    for (int k = 0; k < points; ++k) point(pnts, {static_cast<float>(k), 0, 0});
    d.bytes(chunk("PNTS", pnts));
    return Bytes().chunk("FORM", d).str();
}

}  // namespace

TEST(LWO2HierarchyLimit, DeepChainsOverManyPointsAreRefused) {
    const std::string refusal =
        "Error: Could not read the input file test.lwo\n\nThe error which caused this:\n"
        "Error: The layer hierarchy of this object is too deep for the number of its points!\n";
    struct Case {
        const char* what;
        int depth, points;
        std::string failure;
    };
    const Case cases[] = {
        // 4000 x 5000 steps against 2^24 + 16 x 164 kilobytes.
        {"4000 levels over 5000 points", 4000, 5000, refusal},
        {"4000 levels over 500 points", 4000, 500, "no failure"},
        {"the same points in a shallow hierarchy", 3, 5000, "no failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lwo2Reading r;
        EXPECT_EQ(r.failure(chain(c.depth, c.points)), c.failure);
    }
    // Below the bound every level still moves the points by minus its pivot.
    Lwo2Reading r;
    const MeklValue scene = r.read(chain(3, 1));
    const std::string text = printMeklValue(scene);
    EXPECT_NE(text.find("x: ~3.0\n          y: ~6.0\n          z: ~9.0"), std::string::npos) << text;
}
