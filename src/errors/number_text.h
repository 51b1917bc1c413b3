#pragma once
// Number texts shared by every subsystem. The program writes a minus sign as
// "~" in its general number texts; the RIB and shader texts use "-". Reading
// numbers from text is errors/number_reading.h.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mekalo {

// printf's %.12g, independent of the C locale ("-" stays "-").
std::string realToG12(double r);

// "nan", "inf", "~inf", "0.0" for either zero, otherwise %.12g with every "-"
// written as "~": -30.0 gives "~30", 1.0e-5 gives "1e~05", 512.0 gives "512".
std::string realToString(double r);

// The RIB and shading-language form: "0.0" for either zero, "nan", "inf",
// "-inf", otherwise %.12g with its "-".
std::string realToRibText(double r);

// Decimal, with "~" before a negative number ("~2147483648" included).
std::string intToString(std::int64_t n);

// The T3D coordinate form: the sign, at least five integer digits and six
// decimals, rounded as fixed-point printing rounds ("+00012.500000",
// "-00003.250000", "+123456.000000"). Infinities are "+00inf.000000" and
// "-00inf.000000"; a NaN is "+00nan.000000", or "-00nan.000000" when its
// sign bit is set.
std::string formatT3DNumber(double value);

// The longest T3D number text: sign, 309 integer digits, point, six decimals.
inline constexpr std::size_t kMaxT3DNumberText = 320;

// The same text written at `out`, which has room for kMaxT3DNumberText
// characters; returns the end of the text. For writers that make their text
// in place.
char* writeT3DNumber(char* out, double value);

}  // namespace mekalo
