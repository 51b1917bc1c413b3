#pragma once
// Small pieces shared by the key and pointer handling of the controls.

#include <cstdint>
#include <memory>

#include "toolkit/control_id.h"
#include "toolkit/observable_value.h"

namespace mekalo {

class EventSystem;

// hi when v >= hi, else 0 when v <= 0, else v. The upper test comes first,
// so a negative hi gives hi: a list without items (hi = -1) keeps its
// highlight at -1.
std::int32_t clampToRange(std::int32_t v, std::int32_t hi);

// A scroll position in 0..hi; 0 when the content is shorter than the page
// (hi < 0), so a scroll position never goes negative.
std::int32_t clampScroll(std::int32_t v, std::int32_t hi);

// Space (key down) negates the cell through its setter; no other key, and no
// key up, does anything. What a check box answers.
void attachToggleKey(EventSystem& events, const UIControlID& control, std::shared_ptr<BoolCell> cell);

}  // namespace mekalo
