#include "controls/control_classes.h"

#include "controls/button_view.h"
#include "controls/check_box.h"
#include "controls/field_tabulator.h"
#include "controls/frames.h"
#include "controls/image_button.h"
#include "controls/multiline_label.h"
#include "controls/ok_dialog.h"
#include "controls/popup_window.h"
#include "controls/push_action.h"
#include "controls/push_button.h"
#include "controls/tab_book.h"
#include "controls/tab_index.h"
#include "controls/text_labels.h"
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
    registerControlClass(r, "QorFieldTabulator", controlClass(s, createFieldTabulator));
    registerControlClass(r, "QorTabBookPage", controlClass(s, createTabBookPage));
    registerControlClass(r, "QorTabBook", controlClass(s, createTabBook));
    registerControlClass(r, "QorTabIndex", controlClass(s, createTabIndex));
    registerControlClass(r, "QorMultilineTextLabel", controlClass(s, createMultilineTextLabel));
    // QorScrollingMultilineTextLabel
    // QorFramedScrollingMultilineTextLabel
    // QorHorizScrollBar
    // QorFramedHorizScrollBar
    registerControlClass(r, "QorPushAction", controlClass(s, createPushAction));
    registerControlClass(r, "QorButtonView", controlClass(s, createButtonView));
    registerControlClass(r, "QorPushButton", controlClass(s, createPushButton));
    registerControlClass(r, "QorFramedPushButton", framedClass(s, createPushButton));
    registerControlClass(r, "QorImageButton", controlClass(s, createImageButton));
    registerControlClass(r, "QorFramedButtonView", framedClass(s, createButtonView));
    registerControlClass(r, "QorCheckBoxView", controlClass(s, createCheckBoxView));
    // QorTextEdit
    // QorFramedTextEdit
    registerControlClass(r, "QorImportantTextLabel", controlClass(s, createImportantTextLabel));
    registerControlClass(r, "QorTextLabel", controlClass(s, createTextLabel));
    registerControlClass(r, "QorControlFrame", controlClass(s, createControlFrame));
    registerControlClass(r, "QorPopupWindow", controlClass(s, createPopupWindow));
    registerControlClass(r, "QorOKDialog", controlClass(s, createOKDialog));
    registerTopLevelClass(classes.topLevel, "QorNoBackgroundWindow", topLevelClass(s, createNoBackgroundWindow));
    registerTopLevelClass(classes.topLevel, "QorWindow", topLevelClass(s, createWindow));
}

}  // namespace mekalo
