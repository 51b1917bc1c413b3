#pragma once
// The keyboard and pointer handling of the scroll bars.
//
// Keys (while the bar has the focus): a vertical bar answers Up and Down, a
// horizontal one Left and Right, each moving the position by half the thumb
// length (barsize div 2) with scrollStep.
//
// Pointer: a press on the thumb grabs it: "active" becomes 1, the bar takes
// the pointer (EventSystem::capturePointer) and every motion puts the thumb
// under the pointer at the same grab offset, clamped to the bar; the release
// lets go ("active" 0). A press on the bar beside the thumb moves the thumb
// by one thumb length towards the pointer. All positions are bar pixels along
// the bar.
//
// The bar class keeps the cells and redraws on their changes ("barpos",
// "active"); these handlers only set them, through the setters.
//
// Usage (in the bar class, after the cells exist):
//   attachScrollBarHandling(events, id, ScrollAxis::Vertical, {barsize, barpos, barrange, active});

#include <cstdint>
#include <memory>

#include "toolkit/control_id.h"
#include "toolkit/observable_value.h"

namespace mekalo {

class EventSystem;

// position := clampScroll(position + delta, range - size), through the setter.
void scrollStep(IntCell& position, std::int32_t size, std::int32_t range, std::int32_t delta);

enum class ScrollAxis { Vertical, Horizontal };

struct ScrollBarCells {
    std::shared_ptr<IntCell> size;      // "barsize": the thumb length
    std::shared_ptr<IntCell> position;  // "barpos": the thumb's offset from the bar's start
    std::shared_ptr<IntCell> range;     // "barrange": the run in which the thumb moves
    std::shared_ptr<IntCell> active;    // 1 while the thumb is held
};

void attachScrollBarHandling(EventSystem& events, const UIControlID& bar, ScrollAxis axis, ScrollBarCells cells);

}  // namespace mekalo
