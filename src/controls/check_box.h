#pragma once
// QorCheckBoxView: a tick box with its label. It shows "CheckBoxChecked.bmp"
// or "CheckBoxUnchecked.bmp" at the left, vertically centred, and its "text"
// from x = 18, vertically centred, in the label blue (0.5, 0.63, 0.75), white
// while the pointer is over it. A missing bitmap leaves only the label.
//
// The space key toggles "ischecked" while the box has the keyboard focus; so
// does a click on it (the mouse button pressed and released over it).
//
// Attributes: "text" NString "", state; "ischecked" NBool false, state.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createCheckBoxView(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
