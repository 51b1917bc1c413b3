#pragma once
// The two frames: a two-pixel border around one control.
//
// QorFrameForChild frames its first child and keeps it placed at
// (2, 2, w - 4, h - 4) of its own size whenever a child joins or leaves it.
// The framed classes (createFramed, below) are built on it.
// Attributes: none of its own.
//
// QorControlFrame frames a control named by handle, normally a sibling: once
// "control" holds a control C, the frame and C stay coupled, so that moving
// or resizing either moves the other and the frame always encloses C with a
// border of 2 pixels; hiding or showing C hides or shows the frame with it.
// The frame stands for C as a framed variant's frame does: it is in C's
// auxiliary list. Nothing is detached when "control" changes again.
// Attributes: "control" NUIControlID, no control at first, state.
//
// Drawing, both (w, h the frame's size): the outer ring is grey 0.5 on the
// top and left and grey 0.75 on the right and bottom; the inner ring is
// black, or the frame highlight (1.0, 0.81, 0.51) while the framed control is
// in the frame highlight list (it has the keyboard focus, or stands for the
// control that has it). The framed control covers the rest.

#include "controls/control_registry.h"
#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createFrameForChild(ControlServices& services, const ControlArgs& args);
UIControlID createControlFrame(ControlServices& services, const ControlArgs& args);

// The framed variant: a QorFrameForChild F with the caller's arguments, and
// inside it, as its only child, a control C of the inner class, created
// visible with the caller's rectangle, which F's placement turns into
// (2, 2, w - 4, h - 4). Every attribute of C is shared with F, and F is
// appended to C's auxiliary list (which the keyboard focus code reads).
// Returns F.
UIControlID createFramed(ControlServices& services, const ControlArgs& args, const ControlClass& inner);

// The framed variant of a class, as a class value.
inline ControlClass framedClass(ControlServices& services, CreationFunction inner) {
    return [&services, inner](const ControlArgs& args) {
        return createFramed(services, args, controlClass(services, inner));
    };
}

}  // namespace mekalo
