#pragma once
// Number texts shared by every subsystem. The program writes a minus sign as
// "~" in its general number texts; the RIB and shader texts use "-". Reading
// numbers from text is errors/number_reading.h.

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

}  // namespace mekalo
