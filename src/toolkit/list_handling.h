#pragma once
// The selection behaviour of a list of text items: its keys and its mouse
// press. The list class keeps the cells and draws them; the changes are here.
//
// Cells: the items, one selection flag per item (multi-select mode), the
// multi-select switch, the chosen item (single-select mode, -1 for none),
// the keyboard highlight, and the anchor of a Shift range (-1 for none).
//
// Keys (while the list has the focus):
//   Up, Down     the highlight one item up or down, kept on an item
//                (clampToRange: with no items it becomes -1);
//   Space        single-select: the highlighted item is chosen;
//                multi-select with Shift held (the modifier state at that
//                moment): the range from the anchor to the highlight;
//                multi-select without Shift: the highlighted item toggles;
//   Shift up     (either Shift key released) forgets the anchor.
// Mouse press on row i (-1 below the last item), the modifiers read at that
// moment:
//   single-select: i is chosen;
//   multi-select with Shift: the range from the anchor to i;
//   multi-select with Control: item i toggles, the others stay;
//   multi-select, neither: every flag is cleared, then item i is selected;
// then the highlight moves to i (kept on an item).
// Range to t: every flag is cleared; without an anchor, item t alone is
// selected and becomes the anchor; with one, the items from the anchor to t,
// both included, are selected. A row or anchor outside the items selects
// nothing there.
//
// Usage (in the list class, after the cells exist):
//   attachListHandling(events, id, {strings, flags, multiselect, selectedindex, highlight, anchor},
//                      lineHeight);

#include <cstdint>
#include <memory>

#include "toolkit/control_id.h"
#include "toolkit/observable_array.h"
#include "toolkit/observable_value.h"
#include "toolkit/ui_event.h"

namespace mekalo {

class EventSystem;

struct ListCells {
    std::shared_ptr<StringsCell> items;     // "strings"
    std::shared_ptr<BoolsCell> flags;       // "selectableitems"
    std::shared_ptr<BoolCell> multiselect;  // "multiselect"
    std::shared_ptr<IntCell> selected;      // "selectedindex"
    std::shared_ptr<IntCell> highlight;     // "keyboardHighlightIndex"
    std::shared_ptr<IntCell> anchor;        // the Shift-range anchor, -1 for none
};

// The item under a pointer at y: -1 above the list, below the last item,
// or when the line height is not positive.
std::int32_t rowAt(std::int32_t y, std::int32_t lineHeight, std::int32_t itemCount);

// Single-select: the item becomes the chosen one. Multi-select: its flag is
// set (nothing for -1).
void selectItem(const ListCells& list, std::int32_t item);
// Negates the item's flag (nothing for -1).
void toggleItem(const ListCells& list, std::int32_t item);
// Clears every flag that is set.
void clearFlags(const ListCells& list);
void selectRange(const ListCells& list, std::int32_t target);

void listKeyDown(const ListCells& list, const KeyEvent& key, std::uint32_t heldModifiers);
void listKeyUp(const ListCells& list, std::int32_t key);
void listPress(const ListCells& list, std::int32_t row, std::uint32_t heldModifiers);

void attachListHandling(EventSystem& events, const UIControlID& list, ListCells cells, std::int32_t lineHeight);

}  // namespace mekalo
