/*
 * Builds the OK dialog as a popup panel holding a push button and a multiline label. Whenever the
 * label's rectangle changes, the button is placed below the label and the panel is resized and
 * moved under the pointer. The parent's size is read once, when the dialog is made. The OK
 * callback only queues the panel for later destruction. OKDialogRoute finds both classes by name,
 * picks or makes a host window, creates the dialog and then sets its text, which starts the
 * label's resize and so the placing.
 */
#include "controls/ok_dialog.h"

#include <vector>

#include "controls/multiline_label.h"
#include "controls/popup_window.h"
#include "controls/push_button.h"
#include "errors/exceptions.h"
#include "errors/int32.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_request.h"
#include "toolkit/ui_value.h"

namespace mekalo {

namespace {

constexpr std::int32_t kButtonWidth = 140;
constexpr std::int32_t kButtonHeight = 32;
constexpr IRect2D kDialogRect{0, 0, 650, 150};
constexpr IRect2D kErrorWindowRect{0, 0, 800, 600};

// hi when v >= hi, else 0 when v <= 0, else v (the upper test first).
std::int32_t clampToArea(std::int32_t v, std::int32_t hi) {
    // The upper bound wins when it is negative, so a panel wider than the parent goes left: parent
    // width 600 and panel width 650 give -50.
    if (v >= hi) return hi;
    return v <= 0 ? 0 : v;
}

// Copied into the label's observer, so the parent size stays as it was at creation.
struct DialogParts {
    UIControlID panel;
    UIControlID button;
    std::int32_t buttonX;
    std::int32_t parentWidth;
    std::int32_t parentHeight;
};

// The message label got the height hL: the button goes below it, and the
// panel takes its new height and goes under the pointer.
void placeDialog(ControlServices& s, const DialogParts& d, std::int32_t labelHeight) {
    Toolkit& t = s.toolkit;
    if (d.panel.isNone() || d.button.isNone()) return;
    // The label sits at y 4, so y = hL + 8 leaves 4 pixels between the label and the button.
    setControlRect(*t.getControl(d.button).boundingbox,
                   {d.buttonX, Int32::add(labelHeight, 8), kButtonWidth, kButtonHeight});
    const std::int32_t width = t.getControl(d.panel).boundingbox->get().w;
    // For a two-line label (hL = 34), the panel is 78 high and the button spans y 42 to 74.
    const std::int32_t height = Int32::add(labelHeight, 44);
    s.sdl.mltSDL_GetMouseState();
    s.sdl.mltSDL_GetMouseStateButtonMask();
    const std::int32_t mx = s.sdl.mltSDL_GetMouseStatePosX();
    const std::int32_t my = s.sdl.mltSDL_GetMouseStatePosY();
    // This centres the panel, and so the button, on the pointer. With pointer x 300 and width 650,
    // x = -25, which clamps to 0.
    const std::int32_t x = clampToArea(Int32::sub(mx, Int32::div(width, 2)), Int32::sub(d.parentWidth, width));
    // hL + 24 is the button's vertical centre (hL + 8 + 32 / 2), so the button's middle lands
    // under the pointer.
    const std::int32_t y = clampToArea(Int32::sub(my, Int32::add(labelHeight, 24)), Int32::sub(d.parentHeight, height));
    setControlRect(*t.getControl(d.panel).boundingbox, {x, y, width, height});
}

}  // namespace

UIControlID createOKDialog(ControlServices& s, const ControlArgs& args) {
    Toolkit& t = s.toolkit;
    const std::int32_t w = args.rect.w;
    const std::int32_t h = args.rect.h;
    const UIControlID panel = createPopupWindow(s, args);
    const std::int32_t buttonX = Int32::sub(Int32::div(w, 2), kButtonWidth / 2);
    const UIControlID button =
        createPushButton(s, {true, panel, {buttonX, Int32::sub(h, 36), kButtonWidth, kButtonHeight}});
    // The label is created after the button, so it is the panel's later child.
    const UIControlID label = createMultilineTextLabel(s, {true, panel, {4, 4, Int32::sub(w, 8), Int32::sub(h, 44)}});

    // A dialog without a parent gets 0 for the parent's width and height.
    const IRect2D parent = args.parent.isNone() ? IRect2D{} : t.getControl(args.parent).boundingbox->get();
    const DialogParts parts{panel, button, buttonX, parent.w, parent.h};
    // Fires whenever the label's layout sets a new rectangle, so the dialog follows its message.
    t.getControl(label).boundingbox->addAfterObserver(
        [&s, parts](const IRect2D& r, const UIControlID&) { placeDialog(s, parts, r.h); });

    castNString(t.getControl(button).attributes.get("text"))->set("OK");
    castControlNotify(t.getControl(button).attributes.get("onclick"))
        ->addCallback([pending = s.events.pendingDestroys(), panel]() -> RequestList {
            // The panel is not destroyed here; the request queues it in the pending destroys.
            return {request::EnqueueValue{pending, panel}};
        });
    // The panel's "text" is the label's own cell, so setting it lays out the message.
    forwardAttribute(t.getControl(label).attributes, t.getControl(panel).attributes, "text");
    return panel;
}

void OKDialogRoute::reportInDialog(const std::string& message) {
    const ControlClass* dialog = findControlClass(classes_.controls, "QorOKDialog");
    if (!dialog) throw EGeneric::of("UIXMLBuild", "Cannot find control class QorOKDialog");
    const std::vector<UIControlID> open = s_.windows.topLevelWindows();
    UIControlID host;
    if (open.empty()) {
        const TopLevelClass* window = findTopLevelClass(classes_.topLevel, "QorNoBackgroundWindow");
        if (!window) throw EGeneric::of("Ressource", "Cannot find toplevel-control class QorNoBackgroundWindow");
        host = (*window)(true, kErrorWindowRect);
    } else {
        // The first of the listed windows hosts the dialog.
        host = open.front();
    }
    const UIControlID panel = (*dialog)({true, host, kDialogRect});
    // Setting the text makes the label resize, and that resize places the button and panel.
    castNString(s_.toolkit.getControl(panel).attributes.get("text"))->set(message);
}

}  // namespace mekalo
