#include "toolkit/toolkit.h"

#include <memory>

namespace mekalo {

void Toolkit::destroyControl(const UIControlID& handle) {
    // A copy: the handle may be a field of a control that goes here (a
    // child's "parent"), and the steps below still need it.
    const UIControlID id = handle;
    if (id.isNone()) return;
    const std::shared_ptr<ControlList> children = getControl(id).children;
    while (children->count() > 0) {
        const std::int32_t before = children->count();
        destroyControl(children->readAt(0));
        // A child that did not leave the list (destroyed before, or listed
        // twice) is taken out here, so the loop always ends.
        if (children->count() == before) children->deleteAt(0);
    }
    requests_.executeExtended(destroyed_, id);
    const UIControlID parent = getControl(id).parent;
    if (!parent.isNone()) removeChild(*getControl(parent).children, id);
    UIControl& dying = getControl(id);
    if (dying.behaviour) dying.behaviour->cleanup(dying);
    controls_.releaseSlot(id);
}

}  // namespace mekalo
