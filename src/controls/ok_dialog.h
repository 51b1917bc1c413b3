#pragma once
// The OK dialog, and the dialog route through which the error reporter shows
// its messages in one.
//
// QorOKDialog: a popup panel D holding, in this order, an "OK" push button B
// and a multiline label L with the message. Made with the rectangle
// (x, y, W, H), B lies at (W div 2 - 70, H - 36, 140, 32) and L at
// (4, 4, W - 8, H - 44). D answers "text" with L's own cell. Whenever L's
// height changes to hL (it follows its text), B moves to 4 pixels below L,
// D becomes hL + 44 high and is placed with the centre of B under the
// pointer, kept inside the parent's area (as the parent was when the dialog
// was made) as far as it fits. A click on OK queues D for destruction at the
// end of the event that carried the click; the window holding it stays.
// The dialog does not wait: it returns as soon as its controls exist.
//
// OKDialogRoute: the GUI's dialog route. reportInDialog puts a QorOKDialog
// (0, 0, 650, 150) with the message into the newest top-level window, first
// creating a visible 800 x 600 QorNoBackgroundWindow when none is open, and
// returns. Both classes are looked up by name; a missing one raises EGeneric
// "Cannot find control class QorOKDialog" ("UIXMLBuild") or "Cannot find
// toplevel-control class QorNoBackgroundWindow" ("Ressource"), and nothing is
// created.

#include <string>

#include "controls/control_registry.h"
#include "controls/control_services.h"
#include "errors/report.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createOKDialog(ControlServices& services, const ControlArgs& args);

class OKDialogRoute final : public DialogRoute {
public:
    OKDialogRoute(ControlServices& services, const ControlClasses& classes) : s_(services), classes_(classes) {}

    void reportInDialog(const std::string& message) override;

private:
    ControlServices& s_;
    const ControlClasses& classes_;
};

}  // namespace mekalo
