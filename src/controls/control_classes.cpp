#include "controls/control_classes.h"

#include "controls/frames.h"
#include "controls/popup_window.h"
#include "controls/windows.h"

namespace mekalo {

namespace {

TopLevelClass topLevelClass(ControlServices& s, UIControlID (*create)(ControlServices&, bool, const IRect2D&)) {
    return [&s, create](bool visible, const IRect2D& rect) { return create(s, visible, rect); };
}

}  // namespace

// One line per class. A class that is one control registers
// controlClass(s, createX); a framed class framedClass(s, createInner).
void registerControlClasses(ControlClasses& classes, ControlServices& s) {
    ControlClassRegistry& r = classes.controls;
    registerControlClass(r, "QorFrameForChild", controlClass(s, createFrameForChild));
    // QorVertScrollBar
    // QorFramedVertScrollBar
    // QorVertScrollArea
    // QorSelectionStrings
    // QorListBox
    // QorFramedListBox
    // QorFileBrowseListBox
    // QorFieldTabulator
    // QorTabBookPage
    // QorTabBook
    // QorTabIndex
    // QorMultilineTextLabel
    // QorScrollingMultilineTextLabel
    // QorFramedScrollingMultilineTextLabel
    // QorHorizScrollBar
    // QorFramedHorizScrollBar
    // QorPushAction
    // QorButtonView
    // QorPushButton
    // QorFramedPushButton
    // QorImageButton
    // QorFramedButtonView
    // QorCheckBoxView
    // QorTextEdit
    // QorFramedTextEdit
    // QorImportantTextLabel
    // QorTextLabel
    registerControlClass(r, "QorControlFrame", controlClass(s, createControlFrame));
    registerControlClass(r, "QorPopupWindow", controlClass(s, createPopupWindow));
    // QorOKDialog
    registerTopLevelClass(classes.topLevel, "QorNoBackgroundWindow", topLevelClass(s, createNoBackgroundWindow));
    registerTopLevelClass(classes.topLevel, "QorWindow", topLevelClass(s, createWindow));
}

}  // namespace mekalo
