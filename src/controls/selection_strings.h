#pragma once
// QorSelectionStrings: a column of text items, one row each, of which the
// user picks one ("selectedindex") or, in multi-select mode, any set
// ("selectableitems"). The list box (list_box.h) scrolls it.
//
// Attributes:
//   "strings"                 NStrings  the items, top to bottom          state
//   "selectableitems"         NBools    one flag per item: selected        state
//                                       (multi-select mode)
//   "multiselect"             NBool     false                              state
//   "selectedindex"           NInt      -1: the chosen item, single mode   state
//   "keyboardHighlightIndex"  NInt      0: the item the keys act on        state
// Besides: the selection anchor, -1 when none: where a Shift range starts.
//
// Rows: item i fills y = i * 17 .. (i + 1) * 17 - 1 (the line height of
// "lucida-14"). Whenever the number of items changes, the flags are first
// extended with false to one per item, then the control takes the height
// (items) * 17, its x, y and width kept.
//
// Drawing (w the width): the background grey 0.2; for each row inside the
// area being drawn (never the rows outside it, so a list of any length
// draws in the time of the rows that show): a selected row (flag set) is
// filled grey 0.35 with its text in white, outlined in grey 0.5 when it is
// also marked; an unselected marked row is outlined in grey 0.25 with its
// text in the warm (1.0, 0.81, 0.51); other rows show their text in the
// label blue (0.5, 0.63, 0.75). Text starts at x = 2, centred in the row.
// A row is marked when it is the keyboard highlight while the list has the
// keyboard focus, or, in single-select mode, the chosen item.
//
// Keys and pointer (list_handling.h): Up and Down move the highlight, Space
// chooses, toggles or (with Shift) selects a range; a press on a row
// chooses it, or with Shift selects a range, with Control toggles it, with
// neither selects it alone; releasing Shift forgets the anchor.

#include <cstdint>
#include <string>
#include <vector>

#include "controls/control_services.h"
#include "toolkit/control_builder.h"
#include "toolkit/list_handling.h"

namespace mekalo {

UIControlID createSelectionStrings(ControlServices& services, const ControlArgs& args);

// The cells of a QorSelectionStrings (shared with its list box and file
// browser); a program error for another control.
const ListCells& listCellsOf(Toolkit& toolkit, const UIControlID& list);

// The height of one row of the list (its font's line height); a program
// error for another control.
std::int32_t rowHeightOf(Toolkit& toolkit, const UIControlID& list);

// New items for the list, keeping the choice on names: an item selected
// (flag set) or chosen ("selectedindex") before stays so when its name is
// among the new items, every other flag is cleared, the anchor is forgotten
// and the highlight is kept on the new items.
void replaceItems(ControlServices& services, const UIControlID& list, const std::vector<std::string>& items);

}  // namespace mekalo
