/*
 * Componentwise vector arithmetic on Point3. Each function computes a new point in one expression,
 * and only normalising checks its input.
 */
#include "geometry/vectors.h"

#include <cmath>

#include "errors/exceptions.h"

namespace mekalo {

// The argument order gives b minus a: vectorSub((1,1,1), (4,5,6)) is (3,4,5).
Point3 vectorSub(const Point3& a, const Point3& b) { return {b.x - a.x, b.y - a.y, b.z - a.z}; }

Point3 vectorAdd(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Point3 vectorScale(double k, const Point3& p) { return {k * p.x, k * p.y, k * p.z}; }

double vectorDot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point3 vectorNormalize(const Point3& p) {
    // For (3, 4, 0) the length is 5, and the result is (0.6, 0.8, 0).
    double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A NaN length passes and gives NaN components, which is what callers expect.
    if (length == 0.0) throw Divide();
    return {p.x / length, p.y / length, p.z / length};
}

Point3 vectorSplat(double a, double b) {
    double v = a * b;
    return {v, v, v};
}

Point3 cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// With a = 2, b = 6 and t = 0.25, this gives 4·0.25 + 2 = 3. A t outside 0..1 extrapolates.
double realLerp(double a, double b, double t) { return (b - a) * t + a; }

std::string pointToText(const Point3& p, RealFormat format) {
    std::string text = "{x = ";
    text += format(p.x);
    text += ", y = ";
    text += format(p.y);
    text += ", z = ";
    text += format(p.z);
    text += "}";
    return text;
}

}  // namespace mekalo
