#pragma once
// The address the importers' notices ask users to write to when a limitation
// of the program gives them problems.

#include <string_view>

namespace mekalo {

inline constexpr std::string_view kSupportAddress = "support@mekalo.example";

}  // namespace mekalo
