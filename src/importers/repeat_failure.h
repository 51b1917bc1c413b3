#pragma once
// The failure text of a repetition that could not read all its elements,
// shared by the text parsers and the binary readers.

#include <cstdint>
#include <string>

#include "errors/number_text.h"

namespace mekalo {

// k is the number of reads still missing, the failed one included.
inline std::string repeatFailureText(std::int64_t k) {
    return "Could not repeat parser the last " + intToString(k) + " times!";
}

}  // namespace mekalo
