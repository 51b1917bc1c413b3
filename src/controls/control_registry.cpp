/*
 * Builds a framed control: a QorFrameForChild first, then one control of the inner class as its
 * child.
 */
#include "controls/control_registry.h"

#include "controls/frames.h"
#include "toolkit/ui_attributes.h"

namespace mekalo {

UIControlID createFramed(ControlServices& services, const ControlArgs& args, const ControlClass& inner) {
    Toolkit& t = services.toolkit;
    const UIControlID frame = createFrameForChild(services, args);
    const UIControlID content = inner({true, frame, args.rect});
    forwardAttributes(t.getControl(content).attributes, t.getControl(frame).attributes);
    // The frame joins the content's auxiliary list, so it is highlighted together with the
    // content.
    t.getControl(content).auxiliaryList->append(frame);
    return frame;
}

}  // namespace mekalo
