#pragma once
// Colours of the toolkit: three reals, red, green and blue, each nominally
// from 0.0 to 1.0, and their conversion to the bytes of a pixel.
//
// toColourByte is c * 255 rounded to the nearest integer, a half going to the
// even neighbour: 0.5 gives 128 (127.5), 0.3 gives 76 (76.5), 0.75 gives 191,
// 0.81 gives 207, 0.25 gives 64. It does not clamp: 1.2 gives 306, of which a
// pixel keeps the low 8 bits (50). A product that is not a number raises
// Domain; one outside the 32-bit range raises Overflow. The toolkit's own
// colours stay within 0..1.

#include <cstdint>

namespace mekalo {

struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

// A grey: the level for all three components.
constexpr Colour grey(double level) { return {level, level, level}; }

inline constexpr Colour colourBlack{0.0, 0.0, 0.0};
inline constexpr Colour colourGrey20{0.2, 0.2, 0.2};
inline constexpr Colour colourGrey30{0.3, 0.3, 0.3};
inline constexpr Colour colourGrey35{0.35, 0.35, 0.35};
inline constexpr Colour colourGrey50{0.5, 0.5, 0.5};
inline constexpr Colour colourHighlight{1.0, 0.81, 0.51};
inline constexpr Colour colourSelection{0.5, 0.63, 0.75};
inline constexpr Colour colourWhite{1.0, 1.0, 1.0};

std::int32_t toColourByte(double c);

// a + b, or 1.0 when the sum is above 1.0; nothing is done below 0.
double addClampToOne(double a, double b);

// 1.0 for x >= 1.0, 0.0 for x <= 0.0, x otherwise.
double clampUnit(double x);

}  // namespace mekalo
