/*
 * Fills the two class registries once at start-up. Each of the 31 control-class names is bound to
 * a creation function over the shared services, either directly through controlClass or as a
 * framed variant through framedClass. The 2 window names go to the top-level registry through
 * topLevelClass. Every class value keeps a reference to the services, so the services must outlive
 * every control a class makes. The order of the lines here becomes the order in which the
 * registries report their names.
 */
#include "controls/control_classes.h"

#include "controls/button_view.h"
#include "controls/check_box.h"
#include "controls/field_tabulator.h"
#include "controls/file_browser.h"
#include "controls/frames.h"
#include "controls/image_button.h"
#include "controls/list_box.h"
#include "controls/multiline_label.h"
#include "controls/ok_dialog.h"
#include "controls/popup_window.h"
#include "controls/push_action.h"
#include "controls/push_button.h"
#include "controls/scroll_area.h"
#include "controls/scroll_bar.h"
#include "controls/scrolling_label.h"
#include "controls/selection_strings.h"
#include "controls/tab_book.h"
#include "controls/tab_index.h"
#include "controls/text_edit.h"
#include "controls/text_labels.h"
#include "controls/windows.h"

namespace mekalo {

namespace {

// Adapts a window creation function to the top-level class signature. The services are captured by
// reference and the function pointer by value, so calling the class with (visible, rect) calls
// create(s, visible, rect). No parent is passed, since a window has none.
TopLevelClass topLevelClass(ControlServices& s, UIControlID (*create)(ControlServices&, bool, const IRect2D&)) {
    return [&s, create](bool visible, const IRect2D& rect) { return create(s, visible, rect); };
}

}  // namespace

// One line per class. A class that is one control registers
// controlClass(s, createX); a framed class framedClass(s, createInner).
void registerControlClasses(ControlClasses& classes, ControlServices& s) {
    // Every name below is registered once, so no line replaces an earlier class. A repeated name
    // would keep its first place in names() but take the later class.
    ControlClassRegistry& r = classes.controls;
    registerControlClass(r, "QorFrameForChild", controlClass(s, createFrameForChild));
    registerControlClass(r, "QorVertScrollBar", controlClass(s, createVertScrollBar));
    // A Framed name reuses the creation function of its unframed name, so the plain and the framed
    // scroll bar make the same inner control.
    registerControlClass(r, "QorFramedVertScrollBar", framedClass(s, createVertScrollBar));
    registerControlClass(r, "QorVertScrollArea", controlClass(s, createVertScrollArea));
    registerControlClass(r, "QorSelectionStrings", controlClass(s, createSelectionStrings));
    registerControlClass(r, "QorListBox", controlClass(s, createListBox));
    registerControlClass(r, "QorFramedListBox", framedClass(s, createListBox));
    registerControlClass(r, "QorFileBrowseListBox", controlClass(s, createFileBrowseListBox));
    registerControlClass(r, "QorFieldTabulator", controlClass(s, createFieldTabulator));
    registerControlClass(r, "QorTabBookPage", controlClass(s, createTabBookPage));
    registerControlClass(r, "QorTabBook", controlClass(s, createTabBook));
    registerControlClass(r, "QorTabIndex", controlClass(s, createTabIndex));
    registerControlClass(r, "QorMultilineTextLabel", controlClass(s, createMultilineTextLabel));
    registerControlClass(r, "QorScrollingMultilineTextLabel", controlClass(s, createScrollingMultilineTextLabel));
    registerControlClass(r, "QorFramedScrollingMultilineTextLabel", framedClass(s, createScrollingMultilineTextLabel));
    registerControlClass(r, "QorHorizScrollBar", controlClass(s, createHorizScrollBar));
    registerControlClass(r, "QorFramedHorizScrollBar", framedClass(s, createHorizScrollBar));
    registerControlClass(r, "QorPushAction", controlClass(s, createPushAction));
    registerControlClass(r, "QorButtonView", controlClass(s, createButtonView));
    registerControlClass(r, "QorPushButton", controlClass(s, createPushButton));
    registerControlClass(r, "QorFramedPushButton", framedClass(s, createPushButton));
    registerControlClass(r, "QorImageButton", controlClass(s, createImageButton));
    registerControlClass(r, "QorFramedButtonView", framedClass(s, createButtonView));
    registerControlClass(r, "QorCheckBoxView", controlClass(s, createCheckBoxView));
    registerControlClass(r, "QorTextEdit", controlClass(s, createTextEdit));
    registerControlClass(r, "QorFramedTextEdit", framedClass(s, createTextEdit));
    registerControlClass(r, "QorImportantTextLabel", controlClass(s, createImportantTextLabel));
    registerControlClass(r, "QorTextLabel", controlClass(s, createTextLabel));
    registerControlClass(r, "QorControlFrame", controlClass(s, createControlFrame));
    registerControlClass(r, "QorPopupWindow", controlClass(s, createPopupWindow));
    // The error reporter finds this class by this exact name, so renaming it breaks the display of
    // errors.
    registerControlClass(r, "QorOKDialog", controlClass(s, createOKDialog));
    // Windows go to the separate top-level registry. The error reporter looks up
    // QorNoBackgroundWindow by name when no window is open.
    registerTopLevelClass(classes.topLevel, "QorNoBackgroundWindow", topLevelClass(s, createNoBackgroundWindow));
    registerTopLevelClass(classes.topLevel, "QorWindow", topLevelClass(s, createWindow));
}

}  // namespace mekalo
