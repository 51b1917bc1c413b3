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

// Left and Right step an index through 0..count-1 (an empty count keeps it
// at -1); a step past either end leaves it where it is, so nobody is told.
void attachStepIndexKeys(EventSystem& events, const UIControlID& control, std::shared_ptr<IntCell> index,
                         std::shared_ptr<IntCell> count);

// Left (or Right) hands the keyboard focus to the target control, as a
// focus request does: nothing when the target has it already.
void attachFocusOnLeft(EventSystem& events, const UIControlID& control, UIControlID target);
void attachFocusOnRight(EventSystem& events, const UIControlID& control, UIControlID target);

}  // namespace mekalo
