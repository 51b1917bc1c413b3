#pragma once
// QorVertScrollBar and QorHorizScrollBar: a position inside a range, shown as
// a thumb on a dark track, along the bar's height (vertical) or width
// (horizontal). Every value is in pixels along the bar itself; a scroll area
// (scroll_area.h) converts between its content and the bar.
//
// Attributes ("NInt"):
//   "barsize"   the thumb's length              initially the bar length, state
//   "barpos"    the thumb's offset from the start        initially 0, state
//   "barrange"  the length the thumb moves in   initially the bar length, not state
// The bar length is the creation rectangle's height (vertical) or width
// (horizontal). The cells take any integer; only the key steps and the
// pointer keep "barpos" inside 0 .. barrange - barsize.
//
// Drawing (w, h the bar's size): the track in grey 0.2; the thumb
// (0, barpos, w, min(barsize, h)) or (barpos, 0, min(barsize, w), h) as a
// raised box of grey 0.35 (0.65 edge top and left, 0.05 right and bottom), or
// of grey 0.5 (edges 0.8 and 0.2) while the bar is active (being dragged).
// A change of any of the three cells or of the active flag redraws the bar.
//
// Keys and pointer (scroll_handling.h): Up/Down (vertical) or Left/Right
// (horizontal) move the thumb by half its length while the bar has the
// focus; a press on the track before or after the thumb moves it by its
// length (a page); a press on the thumb takes the pointer until the button
// is released, the thumb follows the pointer within its range and the bar
// is active meanwhile.

#include <cstdint>

#include "controls/control_services.h"
#include "toolkit/control_builder.h"
#include "toolkit/irect2d.h"
#include "toolkit/observable_value.h"
#include "toolkit/scroll_handling.h"

namespace mekalo {

UIControlID createVertScrollBar(ControlServices& services, const ControlArgs& args);
UIControlID createHorizScrollBar(ControlServices& services, const ControlArgs& args);

// The thumb of a bar of size w x h with that position and length.
IRect2D thumbRect(ScrollAxis axis, std::int32_t w, std::int32_t h, std::int32_t pos, std::int32_t size);

}  // namespace mekalo
