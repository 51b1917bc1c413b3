/*
 * Holds the out-of-range failures that ObservableArray's inline checks call, so the template only
 * declares them, and removes a child handle from a control's child list.
 */
#include "toolkit/observable_array.h"

#include <string>

#include "errors/number_text.h"
#include "values/growable_array.h"

namespace mekalo {

namespace detail {

void throwArrayIndexOutOfRange(const char* operation, std::int32_t index) {
    throw EGeneric::of("IndexOutOfRange", std::string(operation) + " " + intToString(index));
}

void throwArrayReadOutOfRange() { throwReadAtOutOfRange(); }

void throwArrayWriteOutOfRange() { throw EGeneric::of("IndexOutOfRange", "writeAt"); }

}  // namespace detail

void removeChild(ControlList& children, const UIControlID& child) {
    std::int32_t found = -1;
    // The scan never stops early, so found ends on the last matching entry.
    for (std::int32_t i = 0; i < children.count(); ++i)
        if (children.readAt(i) == child) found = i;
    if (found < 0) throw EGeneric::of("ChildNotInParent", "Internal error: Child not found in parent control!");
    // deleteAt runs the child list's before-change and after-change requests around the removal.
    children.deleteAt(found);
}

}  // namespace mekalo
