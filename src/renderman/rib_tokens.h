#pragma once
// The RenderMan token set: every name a RIB statement uses as a token passes
// through it first and is numbered in the order it first arrived. The
// numbering runs on across RIB files and conversions; the set is never
// emptied.
//
// One owner object, made at start-up and passed down by reference.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/string_map.h"

namespace mekalo {

class RibTokenSet {
public:
    // Empty: counter -1, no names.
    RibTokenSet() = default;
    RibTokenSet(const RibTokenSet&) = delete;
    RibTokenSet& operator=(const RibTokenSet&) = delete;

    // The number given to the most recently added name.
    std::int32_t counter() const { return counter_; }
    // The number of a registered name, or none.
    std::optional<std::int32_t> numberOf(std::string_view name) const { return table_.lookup(name); }

private:
    friend std::string ribTokenInsert(RibTokenSet& set, std::string_view name);

    std::int32_t counter_ = -1;
    TernaryStringMap<std::int32_t> table_;
};

// Registers the name (a new name gets counter + 1; a known one keeps its
// number) and returns it unchanged.
std::string ribTokenInsert(RibTokenSet& set, std::string_view name);

// The start-up registrations: the predefined names of the RenderMan
// interface, in their fixed order.
void registerPredefinedRibTokens(RibTokenSet& set);

}  // namespace mekalo
