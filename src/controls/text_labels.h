#pragma once
// The single-line labels: "text" drawn once with its top-left corner at
// (0, 0), with no background; a line feed is drawn like any other character.
// QorTextLabel draws in the label blue (0.5, 0.63, 0.75),
// QorImportantTextLabel in the warm (1.0, 0.81, 0.51).
//
// Attributes: "text" NString "", state.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createTextLabel(ControlServices& services, const ControlArgs& args);
UIControlID createImportantTextLabel(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
