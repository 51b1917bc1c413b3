#pragma once
// The field tabulator and the tab index row.
//
// Field tabulator: an invisible control with a list of control names. When
// the tabulator key reaches the focused control of its window (Tab forward,
// Shift+Tab backward), the tabulator finds the focused control in the list,
// by its own name or by the name of a control standing for it (a frame; see
// event_system.h), the last entry counting when a name is listed twice, and
// moves the focus to the next entry, wrapping at both ends. The control of
// that name is looked up below the tabulator's window; the focus goes to the
// control that takes keys for it. An entry whose control is missing, hidden
// or takes no keys is passed over. Nothing happens when the list is empty,
// when the focused control is not in it, or when no other entry can take the
// focus.
//
// Tab index: a row of n tabs over the width w, tab i covering the columns
// i * T to (i + 1) * T - 1 with T = w div n. Motion over the row sets the
// hover flag and the hovered tab; the pointer leaving it clears them (hover
// flag 0, hovered tab -1); a press on a tab selects it.
//
// Usage (in the class, after the cells exist):
//   attachFieldTabulator(events, id, controlnames);
//   attachTabIndexHandling(events, id, {tabs, selectedtabindex, hoverFlag, hoveredTab});

#include <cstdint>
#include <memory>

#include "toolkit/control_id.h"
#include "toolkit/observable_array.h"
#include "toolkit/observable_value.h"

namespace mekalo {

class EventSystem;

// One step of the tabulator; true when the focus moved.
bool tabulatorStep(EventSystem& events, const UIControlID& tabulator, const StringsCell& names, bool backward);

void attachFieldTabulator(EventSystem& events, const UIControlID& tabulator, std::shared_ptr<StringsCell> names);

// The tab under column x of a row w wide with n tabs; -1 when there is none.
std::int32_t tabAt(std::int32_t x, std::int32_t width, std::int32_t tabCount);

struct TabIndexCells {
    std::shared_ptr<StringsCell> tabs;    // "tabs"
    std::shared_ptr<IntCell> selected;    // "selectedtabindex"
    std::shared_ptr<IntCell> hover;       // 1 while the pointer is over the row
    std::shared_ptr<IntCell> hoveredTab;  // the tab under the pointer, -1 for none
};

void attachTabIndexHandling(EventSystem& events, const UIControlID& tabIndex, TabIndexCells cells);

}  // namespace mekalo
