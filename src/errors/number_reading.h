#pragma once
// Reading numbers from text: the settings the user types and the number
// tokens of text object files. The other direction, the texts the program
// writes, is errors/number_text.h.

#include <cstdint>
#include <optional>
#include <string_view>

namespace mekalo {

// An optional sign ("~", "-" or "+") and one or more decimal digits, and
// nothing else. None for any other text; Overflow when the number does not
// fit 32 bits.
std::optional<std::int32_t> readWholeNumber(std::string_view text);

// The real read from the beginning of the text: an optional "+" or "-", then
// digits with an optional "." and fraction digits, or "." and digits; then
// optionally "e" or "E", an optional sign and digits. Whatever follows the
// longest such beginning is ignored ("1.5.7" reads 1.5, "2e" reads 2.0).
// None when the text does not begin with a number. Values beyond the range
// of a double read as infinities, values below it as zeros.
std::optional<double> readReal(std::string_view text);

}  // namespace mekalo
