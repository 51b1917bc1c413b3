/*
 * Creates a control without behaviour, so it draws nothing. Setting its "control" attribute hooks
 * an observer on the watched control's "ispressed". A change to false counts as a click, for
 * pressable behaviours only when completingClick says so. On a click, the requests that "onclick"
 * yields run on the action's behalf.
 */
#include "controls/push_action.h"

#include <memory>

#include "controls/button_press.h"
#include "controls/control_registry.h"
#include "toolkit/ui_value.h"

namespace mekalo {

namespace {

// Only a release can be a click; a pressable control must also confirm completingClick.
bool isClick(Toolkit& t, bool pressedNow, const UIControlID& watched) {
    if (pressedNow) return false;
    if (watched.isNone()) return true;
    const auto* button = dynamic_cast<const PressableBehaviour*>(t.getControl(watched).behaviour.get());
    return button ? button->completingClick() : true;
}

void watch(ControlServices& s, const UIControlID& action, const UIControlID& watched,
           const std::shared_ptr<ControlNotifyCell>& onclick) {
    // A "control" of none attaches nothing.
    if (watched.isNone()) return;
    Toolkit& t = s.toolkit;
    const std::shared_ptr<BoolCell>& pressed = castNBool(t.getControl(watched).attributes.get("ispressed"));
    pressed->addAfterObserver([&t, action, onclick](const bool& now, const UIControlID& owner) {
        if (action.isNone() || !isClick(t, now, owner)) return;
        // The requests are executed with the action as their source.
        t.requests().executeUIRequests(onclick->notify(), action);
    });
}

}  // namespace

UIControlID createPushAction(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto onclick = b.addNotify("onclick", true);
        auto control = b.addControlID("control", UIControlID(), true);
        control->addAfterObserver([&s, onclick](const UIControlID& watched, const UIControlID& action) {
            watch(s, action, watched, onclick);
        });
        // A null behaviour: the control draws nothing.
        return nullptr;
    });
}

}  // namespace mekalo
