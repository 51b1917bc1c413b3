#pragma once
// A point or vector of three 64-bit reals; the payload of the POINT primitive.

namespace mekalo {

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

}  // namespace mekalo
