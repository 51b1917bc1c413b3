#pragma once
// QorFieldTabulator: an invisible control that moves the keyboard focus
// through the controls its "controlnames" lists when the user presses the
// tabulator key (Tab forward, Shift+Tab backward), wrapping at both ends. It
// draws nothing; an empty list does nothing.
//
// Attributes: "controlnames" NStrings empty, state.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createFieldTabulator(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
