#pragma once
// Random simple polygons for the property tests of the splitting and of the
// writers that use it.

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace mekalo::geometry_test {

// Star-shaped about the origin: sorted angles, radii drawn from
// [minRadius, maxRadius). No gap between neighbouring angles may reach half a
// turn, or an edge would pass behind the origin and could cross others, so
// the polygon is simple. Counter-clockwise, as (x, y) pairs.
template <class Rng>
std::vector<std::pair<double, double>> starPolygon(Rng& rng, int n, double minRadius, double maxRadius) {
    constexpr double kPi = 3.141592653589793;
    std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
    std::uniform_real_distribution<double> radius(minRadius, maxRadius);
    std::vector<double> angles(static_cast<std::size_t>(n));
    for (bool wide = true; wide;) {
        for (double& a : angles) a = angle(rng);
        std::sort(angles.begin(), angles.end());
        wide = angles.front() + 2 * kPi - angles.back() > 0.9 * kPi;
        for (std::size_t k = 1; k < angles.size(); ++k) wide = wide || angles[k] - angles[k - 1] > 0.9 * kPi;
    }
    std::vector<std::pair<double, double>> points;
    for (double a : angles) {
        double r = radius(rng);
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

}  // namespace mekalo::geometry_test
