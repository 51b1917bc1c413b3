#pragma once
// QorPushButton: a button that runs its "onclick" once per completed click.
// It is a QorButtonView (the control it returns) with a QorPushAction as its
// hidden child watching it; the view shares the action's "onclick", so a
// callback installed through the button reaches the action.
//
// Attributes: those of the button view ("text", "ispressed") and "onclick"
// ControlNotify, state (its text form restores nothing).

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createPushButton(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
