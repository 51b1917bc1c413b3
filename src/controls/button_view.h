#pragma once
// QorButtonView: a button face with a centred label. It shows "ButtonOut.bmp"
// at (0, 0), or "ButtonIn.bmp" while pressed, and its "text" centred in its
// area in the warm (1.0, 0.81, 0.51), white while the pointer is over it; a
// pressed label sinks by one pixel right and down. The face bitmaps are
// 140 x 32, the size buttons are made.
//
// It is pressed by the space key while it has the keyboard focus and by the
// mouse (button_press.h); it runs nothing itself: a push action watching it
// turns its clicks into "onclick" (push_button.h).
//
// Attributes: "text" NString "", state; "ispressed" NBool false, not state.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createButtonView(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
