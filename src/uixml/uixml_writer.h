#pragma once
// Writing the GUI back to a UI description file, so that the values the user
// last set are there at the next start.
//
// Only named controls are written, each with its state attributes: a control
// whose name is empty adds nothing, nor does anything below it (controls a
// class makes inside itself carry no name and are made again by their
// class). A named control gives
//
//   <control state attributes...>      collectStateAttributes: the reverse
//   ...its children, in order...       of the attribute table's name list
//   </control>
//   <!-- its name -->                  only when the name is letters, digits
//                                      and blanks, the only text a comment
//                                      can hold
//
// Values are written escaped (uixmlItemsText), so every file written reads
// back to the same controls and values; the builder applies the attributes
// in the reverse of the written order, which is the order the class
// registered them in.

#include <string>
#include <vector>

#include "errors/text_output.h"
#include "toolkit/control_id.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_system.h"
#include "uixml/uixml_items.h"

namespace mekalo::UIXML {

// Appends the items of the control and its named descendants. A named
// control nested deeper than kMaxNestingDepth below the first control given
// raises the nesting failure (EGeneric "UIXMLBuild"), since such a file could
// not be read back; a name on a control's attribute list that its table
// lacks raises the table's "not found during getIsStateAttr".
void controlToUIXMLItems(const Toolkit& toolkit, const UIControlID& control, UIXMLItems& items);

// The items of the windows, in the order given.
UIXMLItems guiToUIXMLItems(const Toolkit& toolkit, const std::vector<UIControlID>& windows);

// The written form of the items (uixmlItemsText), written to the output.
void writeUIXMLItems(TextOutput& out, const UIXMLItems& items);

// The windows in the order they were made: the window system lists them
// newest first. A file written in this order builds them in the same order
// again, so the window list reads the same after the next start.
std::vector<UIControlID> windowsInCreationOrder(const WindowSystem& windows);

// Writes the windows (in the order given: pass windowsInCreationOrder) to the
// file and returns true. The bytes go to a temporary file beside it, which
// takes the file's name only when it is complete (openOutputFile), so a
// failure half-way leaves the older file as it was.
//
// When the windows hold no named control there is nothing to restore: such a
// file would make no window at the next start. Nothing is written then, the
// older file stays, and the result is false.
//
// Failures raise: Io or SysErr from the file (with the system's reason), the
// nesting and attribute failures of controlToUIXMLItems (before the file is
// opened); the older file stays in every case.
bool saveGuiToFile(const Toolkit& toolkit, const std::vector<UIControlID>& windows, const std::string& fileName);

}  // namespace mekalo::UIXML
