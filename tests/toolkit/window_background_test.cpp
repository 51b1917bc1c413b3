// The rendered window background: its fixed tables, its noise, its shading
// and the surface it makes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdl/support/recording_binding.h"
#include "toolkit/pixel_access.h"
#include "toolkit/toolkit_test_support.h"
#include "toolkit/window_background.h"

namespace mekalo {
namespace {

using SDLFuncs::Surface;

// The pixel values of a surface, row by row.
std::vector<std::uint32_t> pixelsOf(SDLFuncs::Binding& sdl, SDL_Surface* s) {
    PixelAccess access(sdl, s);
    const PixelRegion r = access.region(0);
    std::vector<std::uint32_t> values;
    for (int y = 0; y < r.rows; ++y)
        for (int x = 0; x < r.columns; ++x) {
            std::uint32_t v;
            std::memcpy(&v, r.start + static_cast<std::ptrdiff_t>(y) * r.pitch + 4 * x, 4);
            values.push_back(v);
        }
    return values;
}

TEST(NoiseTables, PermutationAndGradientsAreFixed) {
    const NoiseTables t = makeNoiseTables();
    EXPECT_EQ(std::vector<std::int32_t>(t.permutation.begin(), t.permutation.begin() + 12),
              (std::vector<std::int32_t>{225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70, 213}));
    EXPECT_EQ(std::set<std::int32_t>(t.permutation.begin(), t.permutation.end()).size(), 256u);
    EXPECT_EQ(*std::min_element(t.permutation.begin(), t.permutation.end()), 0);
    EXPECT_EQ(*std::max_element(t.permutation.begin(), t.permutation.end()), 255);
    for (const Point3& g : t.gradients) EXPECT_NEAR(g.x * g.x + g.y * g.y + g.z * g.z, 1.0, 1e-12);
    // The generator starts at 2 and steps by 16807: the first entry points
    // almost straight down, the second takes the next two values.
    EXPECT_NEAR(t.gradients[0].z, -1.0, 1e-8);
    const double z1 = -1.0 + 2.0 * (16807.0 * 16807.0 * 2.0 / 2147483647.0);
    EXPECT_DOUBLE_EQ(t.gradients[1].z, z1);
    const NoiseTables again = makeNoiseTables();
    EXPECT_EQ(std::memcmp(&t, &again, sizeof t), 0);
}

TEST(NoiseTables, NoiseVanishesOnTheLatticeAndStaysSmall) {
    const NoiseTables t = makeNoiseTables();
    for (double x : {0.0, 3.0, -7.0, 255.0, 256.0, 1000.0}) EXPECT_EQ(gradientNoise(t, x, 2.0, 0.0), 0.0) << x;
    double largest = 0.0;
    for (int i = 0; i < 2000; ++i) {
        const double n = gradientNoise(t, i * 0.137, i * 0.071, i * 0.013);
        largest = std::max(largest, std::fabs(n));
    }
    EXPECT_GT(largest, 0.2);
    EXPECT_LE(largest, 1.0);
    EXPECT_EQ(test::failureOf([&] { gradientNoise(t, 3e9, 0.0, 0.0); }), "Overflow");
    NoiseTables broken = t;
    broken.permutation.fill(300);  // indexes no gradient
    EXPECT_EQ(test::failureOf([&] { gradientNoise(broken, 0.5, 0.5, 0.5); }), "Subscript");
}

TEST(WindowBackground, ShadingOfFlatAndSlopedSpots) {
    // Flat: N = (0, 0, 1), R = (0, 0, -1), grey 1/9 + 0.1.
    EXPECT_EQ(reliefGrey(5.0, 5.0, 5.0), 54);
    EXPECT_EQ(reliefGrey(0.0, 0.0, 0.0), 54);
    // A slope rising to the right reflects the view along +x, into the
    // light: 4/9 + 0.3 / sqrt(2). One rising downward reflects it away: only
    // the diffuse 0.3 / (3 sqrt(2)) is left.
    EXPECT_EQ(reliefGrey(0.0, 1.0, 0.0), 167);
    EXPECT_EQ(reliefGrey(0.0, 0.0, 1.0), 18);
}

TEST(WindowBackground, RowsHoldOneHeightMoreThanTheWidth) {
    const NoiseTables t = makeNoiseTables();
    EXPECT_EQ(heightRow(t, 1, 0).size(), 2u);
    EXPECT_EQ(heightRow(t, 800, 3).size(), 801u);
    EXPECT_EQ(heightRow(t, 0, 3).size(), 1u);
    // Column 0 of row 0 lies on the lattice at every octave: |0 - 0.5| each.
    const double s = 0.5 * (1.0 + 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125);
    EXPECT_DOUBLE_EQ(heightRow(t, 4, 0)[0], s * s * s);
}

TEST(WindowBackground, RendersTheSameGreyPicture) {
    test::RecordingBinding sdl;
    const NoiseTables t = makeNoiseTables();
    Surface a = renderWindowBackground(sdl, t, 40, 30);
    Surface b = renderWindowBackground(sdl, t, 40, 30);
    ASSERT_TRUE(a);
    EXPECT_EQ(sdl.callsTo("CreateRGBSurface")[0],
              "CreateRGBSurface(0x0, 40, 30, 32, 0xff0000, 0xff00, 0xff, 0x0) = surface1");
    const std::vector<std::uint32_t> pixels = pixelsOf(sdl, a.get());
    ASSERT_EQ(pixels.size(), 1200u);
    EXPECT_EQ(pixels, pixelsOf(sdl, b.get()));
    std::set<std::uint32_t> greys;
    for (std::uint32_t p : pixels) {
        EXPECT_EQ(p >> 24, 0u);
        EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        greys.insert(p & 0xFF);
    }
    EXPECT_GT(greys.size(), 20u);  // a relief, not a flat fill
    // The picture itself, pinned: the tables decide it.
    EXPECT_EQ(std::vector<std::uint32_t>(pixels.begin(), pixels.begin() + 6),
              (std::vector<std::uint32_t>{0x636363, 0x5E5E5E, 0x4E4E4E, 0x494949, 0x3D3D3D, 0x3E3E3E}));
}

TEST(WindowBackground, OddSizes) {
    test::RecordingBinding sdl;
    const NoiseTables t = makeNoiseTables();
    Surface one = renderWindowBackground(sdl, t, 1, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(pixelsOf(sdl, one.get()).size(), 1u);
    EXPECT_FALSE(renderWindowBackground(sdl, t, 0, 10));
    EXPECT_FALSE(renderWindowBackground(sdl, t, 10, -1));
    EXPECT_EQ(sdl.callsTo("CreateRGBSurface").size(), 1u);
}

}  // namespace
}  // namespace mekalo
