#pragma once
// Vector arithmetic on Point3 for the transforms, the writers and the UI's
// shading. Every operation returns a new point; IEEE infinities and NaNs
// propagate and nothing fails except the unit vector of a zero vector.

#include <string>

#include "values/point3.h"

namespace mekalo {

// The vector from a to b: b - a.
Point3 vectorSub(const Point3& a, const Point3& b);
Point3 vectorAdd(const Point3& a, const Point3& b);
Point3 vectorScale(double k, const Point3& p);
double vectorDot(const Point3& a, const Point3& b);
// p divided by its length; raises Divide when the length is exactly 0.0.
Point3 vectorNormalize(const Point3& p);
// (a*b, a*b, a*b).
Point3 vectorSplat(double a, double b);
// The vector product a x b, not normalised.
Point3 cross(const Point3& a, const Point3& b);
// a + t*(b - a), computed as (b - a)*t + a; t is not clamped.
double realLerp(double a, double b, double t);

// "{x = " + x + ", y = " + y + ", z = " + z + "}", each number written by format.
using RealFormat = std::string (*)(double);
std::string pointToText(const Point3& p, RealFormat format);

}  // namespace mekalo
