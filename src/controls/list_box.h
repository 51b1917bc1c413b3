#pragma once
// QorListBox: a list (QorSelectionStrings, selection_strings.h) scrolled by a
// vertical scroll area (scroll_area.h). The handle is the area's; the list's
// "strings", "selectableitems", "multiselect", "selectedindex" and
// "keyboardHighlightIndex" are shared with it, cell for cell, beside the
// area's own "scrollbar". The list fills the area left of the bar, as wide
// as the area less the bar, and as high as its items; the thumb follows its
// height and position. The list takes the keys for the box: focusing the box
// focuses the list, and a frame around the box lights up meanwhile.
//
// Up and Down keep the highlighted row in view: after the list has moved its
// highlight, the box scrolls just enough to show the row (its top on the
// box's top edge when it lay above, its bottom on the bottom edge when it
// lay below), within the scroll range, and the thumb follows. A click never
// scrolls: the row clicked, be it only partly in sight, stays where it is.
//
// QorFramedListBox is the same inside a frame (createFramed), through which
// the list's attributes are shared again.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createListBox(ControlServices& services, const ControlArgs& args);

// The list box and its list, for the classes built on it.
struct ListBoxParts {
    UIControlID area;  // the list box's handle
    UIControlID list;  // the QorSelectionStrings inside
};
ListBoxParts createListBoxParts(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
