#pragma once
// QorImageButton: a button with faces of its own: the bitmap file named by
// "imageup", or by "imagedown" while pressed, drawn at (0, 0), and its "text"
// centred over it in the warm (1.0, 0.81, 0.51) with a black outline on both
// diagonals; a pressed label sinks by one pixel. Setting "imageup" or
// "imagedown" loads the file named (as given, not from the look-and-feel
// folder); a file that cannot be loaded leaves that face empty. It is
// pressed like every button (button_press.h).
//
// Attributes: "text" NString "", state; "ispressed" NBool false, not state;
// "imageup" and "imagedown" NString "", state.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createImageButton(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
