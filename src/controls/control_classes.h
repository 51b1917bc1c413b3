#pragma once
// registerControlClasses: fills the two class registries with every class of
// the program, in one fixed order, once at start-up.

#include "controls/control_registry.h"
#include "controls/control_services.h"

namespace mekalo {

// Registers the 31 control classes and the 2 top-level classes. The classes
// keep the services; both must outlive every control they make.
void registerControlClasses(ControlClasses& classes, ControlServices& services);

}  // namespace mekalo
