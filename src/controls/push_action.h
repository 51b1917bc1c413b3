#pragma once
// QorPushAction: an invisible control that turns the clicks of another
// control into its "onclick" notification. Once "control" holds a control C
// (which must have an "ispressed" attribute), every completed click of C
// (button_press.h) runs what "onclick" holds, once, and the requests it
// yields are carried out on the push action's behalf. For a watched control
// that is not one of the buttons, every change of "ispressed" to false counts
// as a click. It draws nothing.
//
// Attributes: "onclick" ControlNotify (no callback), state; "control"
// NUIControlID (no control), state. Setting "control" to a control without
// "ispressed" raises "Attribute ispressed not found during get".

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createPushAction(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
