#include "toolkit/colour.h"

#include <cmath>
#include <limits>

#include "errors/exceptions.h"

namespace mekalo {

std::int32_t toColourByte(double c) {
    const double x = c * 255.0;
    if (std::isnan(x)) throw Domain();
    // Rounded by hand rather than through the floating-point environment, so
    // a changed rounding mode cannot move a colour.
    const double below = std::floor(x);
    const double fraction = x - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw Overflow();
    return static_cast<std::int32_t>(rounded);
}

double addClampToOne(double a, double b) {
    const double sum = a + b;
    return 1.0 < sum ? 1.0 : sum;
}

double clampUnit(double x) {
    if (x >= 1.0) return 1.0;
    if (x <= 0.0) return 0.0;
    return x;
}

}  // namespace mekalo
