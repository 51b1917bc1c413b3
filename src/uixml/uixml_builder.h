#pragma once
// Building live controls from a UI description file.
//
// The items are walked in file order with one piece of state, the element
// that is open (none at the start):
//   - a comment or an alias changes nothing;
//   - an end tag closes the open element: its parent becomes the open one
//     (an end tag with nothing open fails with ControlDestroyed);
//   - a control element makes one control of its "class", a child of the
//     open element, or a top-level window when nothing is open, and becomes
//     the open element.
// A control element must give "class", "name", "visible" and "boundingbox"
// (a later occurrence of one replaces an earlier one):
//   class, name   the value without its first and last character (the
//                 double quotes of the written form, not examined); shorter
//                 than two characters: Subscript
//   visible       true exactly when the value is "true"
//   boundingbox   the rectangle text ("{x = 10, y = ~2, w = 300, h = 20}");
//                 any other text: EGeneric "UIXMLBuild" "Could not parse
//                 rectangle attribute"
// A missing one fails with EGeneric "UIXMLBuild" "The attributes class,
// name, visible and boundingbox must always be specified for UI-controls!"
// followed by " This is not done for the control " + name, or " This is not
// done for a control with class " + class, when one of them is known.
// A class missing from its registry fails with EGeneric "UIXMLBuild"
// "Cannot find control class " + class (inside an element) or "Cannot find
// toplevel-control class " + class (at the outermost level).
// The control's "name" and "class" are set, then every other attribute from
// its text, in the reverse of file order (so of two "text" attributes the
// first one in the file stays); an attribute the control does not have, or a
// value it refuses, is passed over without a word.
//
// Before any control is made, the items are checked for nesting deeper than
// kMaxNestingDepth (checkNestingDepth), so no walk over the built tree can run
// out of stack. A failure ends the walk and leaves the controls made so far.

#include <string>
#include <vector>

#include "controls/control_registry.h"
#include "errors/report.h"
#include "toolkit/control_id.h"
#include "toolkit/toolkit.h"
#include "uixml/uixml_items.h"

namespace mekalo::UIXML {

// What building needs of the running GUI: the control table and the two
// class registries (a top-level class also enters its window in the window
// system's list).
struct GuiBuildContext {
    Toolkit& toolkit;
    const ControlClasses& classes;
};

// Makes the controls of the items; returns the top-level windows made, in
// file order. Raises on the first failure.
std::vector<UIControlID> buildControlsFromItems(const UIXMLItems& items, const GuiBuildContext& context);

// Reads the file (readUIXMLFile) and builds its controls. Returns the
// top-level windows made, in file order, never none: a file that makes no
// window (no control element at all) fails with EGeneric "UIXMLBuild" "No
// window was created from the file", so that the caller falls back as for any
// other bad file. Every failure (opening, reading, nesting, building) is
// reported through errorTarget as "Error opening file " + fileName + "!\n"
// followed by its cause (severity 0.5, or the cause's when larger) and raises
// Error; the windows a failed build made stay, and the caller destroys them.
std::vector<UIControlID> buildGuiFromFile(const std::string& fileName, const GuiBuildContext& context,
                                          TargetCell& errorTarget);

}  // namespace mekalo::UIXML
