/*
 * Builds a push button from a button view and a push action that is its zero-sized child, watching
 * that view and sharing its "onclick".
 */
#include "controls/push_button.h"

#include "controls/button_view.h"
#include "controls/push_action.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_value.h"

namespace mekalo {

UIControlID createPushButton(ControlServices& s, const ControlArgs& args) {
    Toolkit& t = s.toolkit;
    const UIControlID view = createButtonView(s, args);
    const UIControlID action = createPushAction(s, {false, view, {0, 0, 0, 0}});
    // Points the action at the view, which attaches the observer on "ispressed".
    castNUIControlID(t.getControl(action).attributes.get("control"))->set(view);
    forwardAttribute(t.getControl(action).attributes, t.getControl(view).attributes, "onclick");
    return view;
}

}  // namespace mekalo
