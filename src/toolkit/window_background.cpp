/*
 * Renders the window background in four steps. makeNoiseTables builds the permutation and gradient
 * tables, and gradientNoise samples three-dimensional noise from them. heightRow sums octaves of
 * that noise into one row of heights, and reliefGrey turns a height and its right and lower
 * neighbours into a lit grey byte. renderWindowBackground ties these together row by row, keeping
 * only two rows of heights at a time.
 */
#include "toolkit/window_background.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "errors/exceptions.h"
#include "toolkit/colour.h"
#include "toolkit/pixel_access.h"

namespace mekalo {

namespace {

// The lattice hash. Its first twelve entries are the program's; the rest
// were shuffled once and are kept as they are, since every stored
// background bitmap depends on them.
constexpr std::array<std::int32_t, 256> kPermutation = {
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70,  213, 97,  154, 7,   28,  22,  36,  49,  122, 111, 52,
    171, 149, 114, 25,  232, 135, 211, 158, 83,  150, 29,  41,  87,  235, 128, 103, 139, 245, 198, 207, 230, 179,
    222, 229, 190, 182, 206, 13,  115, 81,  189, 124, 212, 88,  126, 202, 121, 64,  192, 117, 188, 100, 94,  107,
    131, 130, 119, 162, 104, 102, 239, 214, 166, 78,  205, 197, 86,  145, 208, 21,  60,  12,  56,  9,   141, 174,
    233, 27,  180, 191, 68,  95,  136, 236, 54,  53,  58,  69,  44,  74,  10,  209, 201, 249, 153, 72,  177, 30,
    6,   112, 231, 118, 31,  143, 14,  178, 185, 248, 43,  187, 34,  33,  19,  227, 15,  152, 24,  196, 218, 157,
    101, 127, 61,  35,  96,  120, 17,  99,  204, 105, 50,  76,  11,  241, 132, 250, 246, 133, 240, 255, 151, 147,
    57,  129, 163, 244, 55,  164, 200, 173, 223, 79,  38,  8,   146, 1,   243, 37,  59,  142, 170, 48,  26,  159,
    169, 168, 224, 39,  251, 184, 140, 51,  90,  65,  40,  73,  5,   85,  42,  215, 62,  125, 63,  98,  113, 216,
    238, 66,  167, 181, 82,  160, 226, 47,  92,  4,   16,  138, 46,  220, 195, 234, 183, 247, 0,   45,  20,  110,
    67,  89,  156, 217, 109, 165, 237, 80,  71,  186, 3,   106, 253, 172, 75,  254, 91,  23,  137, 77,  176, 2,
    18,  242, 93,  228, 219, 194, 252, 161, 84,  134, 32,  148, 123, 193,
};

constexpr double kPi = 3.14159265358979323846;

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point3 cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Point3 normalize(const Point3& v) {
    const double length = std::sqrt(dot(v, v));
    if (length == 0.0) throw Divide();
    return {v.x / length, v.y / length, v.z / length};
}

std::int32_t integerPart(double t) {
    const double f = std::floor(t);
    // The negated test also catches NaN, which fails every comparison, so a NaN or infinite
    // coordinate raises Overflow instead of reaching the cast.
    if (!(f >= std::numeric_limits<std::int32_t>::min() && f <= std::numeric_limits<std::int32_t>::max()))
        throw Overflow();
    return static_cast<std::int32_t>(f);
}

double lerp(double t, double a, double b) { return a + t * (b - a); }

double sCurve(double f) { return f * f * (3.0 - 2.0 * f); }

// One lattice corner's axis: the coordinate's integer part and fraction.
struct Axis {
    std::int32_t cell;
    double fraction;
    double weight;
};

// For t = -1.25, floor gives cell -2, fraction 0.75 and weight 0.5625 * 1.5 = 0.84375.
Axis axisOf(double t) {
    const std::int32_t cell = integerPart(t);
    const double f = t - cell;
    return {cell, f, sCurve(f)};
}

// The minimal standard generator: each value is the state over 2^31 - 1,
// and the state advances after every value taken.
class MinimalStandard {
public:
    // Returns the state before advancing it: the first call gives 2 / (2^31 - 1) and moves the
    // state to 33614.
    double next() {
        const double value = state_ / kModulus;
        state_ = std::fmod(16807.0 * state_, kModulus);
        return value;
    }

private:
    static constexpr double kModulus = 2147483647.0;
    double state_ = 2.0;
};

// The view and the light, normalised once.
const Point3 kView = normalize({0.0, 0.0, 1.0});
const Point3 kLight = normalize({20.0, -20.0, -10.0});
constexpr double kDiffuse = 0.3;

}  // namespace

// On a flat spot (here = right = below) the normal is (0, 0, 1) and the reflection is (0, 0, -1).
// Against the light (2/3, -2/3, -1/3), the specular term is 1/9 and the diffuse term is 0.1, so c
// is about 0.211.
std::int32_t reliefGrey(double here, double right, double below) {
    const Point3 alongX{1.0, 0.0, right - here};
    const Point3 alongY{0.0, 1.0, below - here};
    const Point3 n = normalize(cross(alongX, alongY));
    const double twiceNV = 2.0 * dot(n, kView);
    // Reflects the view at the normal as V - 2 (N . V) N; for unit N and V this already has length
    // 1.
    const Point3 r = normalize({kView.x - twiceNV * n.x, kView.y - twiceNV * n.y, kView.z - twiceNV * n.z});
    const double specular = std::max(dot(r, kLight), 0.0);
    // The specular term is clipped at zero when the reflection points away from the light. The
    // diffuse term takes an absolute value, so either face of the surface is lit.
    const double c = specular * specular + kDiffuse * std::fabs(dot(n, kLight));
    return toColourByte(clampUnit(c));
}

NoiseTables makeNoiseTables() {
    NoiseTables tables;
    tables.permutation = kPermutation;
    // Entry i takes the generator's values 2i and 2i + 1 (from 0): the first
    // places it in height, the second around the axis.
    MinimalStandard generator;
    for (Point3& g : tables.gradients) {
        // A uniform height in -1..1 combined with a uniform angle spreads the points evenly over
        // the unit sphere, because bands of equal height have equal area.
        const double z = -1.0 + 2.0 * generator.next();
        const double theta = 2.0 * kPi * generator.next();
        const double ring = std::sqrt(1.0 - z * z);
        g = {ring * std::cos(theta), ring * std::sin(theta), z};
    }
    return tables;
}

double gradientNoise(const NoiseTables& tables, double x, double y, double z) {
    const Axis ax = axisOf(x), ay = axisOf(y), az = axisOf(z);
    const auto& p = tables.permutation;
    // Integer sums wrap like the lattice does: only their low 8 bits count.
    auto hash = [&p](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        // The masks keep every index in 0..255, and unsigned sums wrap instead of overflowing.
        // Adding j, then k, before each further lookup chains the three axes into one hash.
        const std::uint32_t a = static_cast<std::uint32_t>(p[i & kNoiseMask]) + j;
        const std::uint32_t b = static_cast<std::uint32_t>(p[a & kNoiseMask]) + k;
        return p[b & kNoiseMask];
    };
    auto corner = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const std::int32_t i = hash(static_cast<std::uint32_t>(ax.cell) + a, static_cast<std::uint32_t>(ay.cell) + b,
                                    static_cast<std::uint32_t>(az.cell) + c);
        if (i < 0 || i >= static_cast<std::int32_t>(tables.gradients.size())) throw Subscript();
        const Point3& g = tables.gradients[static_cast<std::size_t>(i)];
        // The gradient is dotted with the offset from corner (a, b, c) to the point, so each
        // corner's contribution is zero at that corner.
        return dot(g, {ax.fraction - a, ay.fraction - b, az.fraction - c});
    };
    // Blends along x first, then along y within the z = 0 and z = 1 faces, then along z. The
    // s-curve weights keep the result smooth across cell borders.
    const double near = lerp(ay.weight, lerp(ax.weight, corner(0, 0, 0), corner(1, 0, 0)),
                             lerp(ax.weight, corner(0, 1, 0), corner(1, 1, 0)));
    const double far = lerp(ay.weight, lerp(ax.weight, corner(0, 0, 1), corner(1, 0, 1)),
                            lerp(ax.weight, corner(0, 1, 1), corner(1, 1, 1)));
    return lerp(az.weight, near, far);
}

std::vector<double> heightRow(const NoiseTables& tables, std::int32_t w, std::int32_t r) {
    // Holds w + 1 heights so that column w - 1 still has a right neighbour. A negative w is
    // treated as 0, which leaves one value.
    std::vector<double> heights(static_cast<std::size_t>(w < 0 ? 0 : w) + 1);
    const double y = r / 300.0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double x = static_cast<double>(i) / 300.0;
        double sum = 0.0;
        // Doubling f from 4 to 128 gives six octaves, weighted 1, 1/2, 1/4, 1/8, 1/16 and 1/32.
        for (double f = 4.0; f <= 128.0; f = f + f)
            sum = sum + (4.0 / f) * std::fabs(gradientNoise(tables, x * f, y * f, 0.0) - 0.5);
        heights[i] = sum * sum * sum;
    }
    return heights;
}

SDLFuncs::Surface renderWindowBackground(SDLFuncs::Binding& sdl, const NoiseTables& tables, std::int32_t w,
                                         std::int32_t h) {
    if (w < 1 || h < 1) return {};
    SDLFuncs::Surface surface = sdl.mltSDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!surface) return surface;
    std::vector<double> current = heightRow(tables, w, 0);
    std::vector<double> below;
    PixelAccess access(sdl, surface.get());
    const PixelRegion pixels = access.region(0);
    for (std::int32_t j = 0; j < h; ++j) {
        // Each row needs the next row's heights for its lower neighbours, so heights are computed
        // one row ahead; row h is computed but never drawn.
        below = heightRow(tables, w, j + 1);
        std::uint8_t* row = pixels.start + static_cast<std::ptrdiff_t>(j) * pixels.pitch;
        for (std::int32_t i = 0; i < w; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            const auto g = static_cast<std::uint32_t>(reliefGrey(current[k], current[k + 1], below[k]));
            // The same byte goes into the red, green and blue positions of the masks, and the top
            // byte stays zero.
            const std::uint32_t pixel = g << 16 | g << 8 | g;
            // memcpy stores the word in native byte order, the order in which the masks are read,
            // and needs no alignment of the row pointer.
            std::memcpy(row + 4 * k, &pixel, 4);
        }
        current.swap(below);
    }
    return surface;
}

}  // namespace mekalo
