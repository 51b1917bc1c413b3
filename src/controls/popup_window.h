#pragma once
// QorPopupWindow: a raised panel that holds other controls (the OK dialog is
// one). It shows a one-pixel black outline, inside it a one-pixel ring that
// is grey 0.5 on the top and left and black on the right and bottom, and a
// dark grey (0.2) face. Attributes: none of its own.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createPopupWindow(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
