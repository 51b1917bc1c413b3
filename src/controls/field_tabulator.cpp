/*
 * Creates QorFieldTabulator: its "controlnames" list and its handle go to the event system's tab
 * handling, and the control itself draws nothing.
 */
#include "controls/field_tabulator.h"

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "toolkit/tab_handling.h"

namespace mekalo {

UIControlID createFieldTabulator(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        attachFieldTabulator(s.events, b.id(), b.addStrings("controlnames"));
        startTransparent(b);
        // No behaviour, so there is neither drawing nor cleanup.
        return nullptr;
    });
}

}  // namespace mekalo
