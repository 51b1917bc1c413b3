#pragma once
// QorTabIndex: the row of tabs above a tab book. With n entries in "tabs"
// and w its width, tab i covers the columns i * T to (i + 1) * T - 1,
// T = w div n (columns left over get no tab). Each tab is drawn from the
// look-and-feel pieces, a left cap at its left edge, middle tiles from 4
// pixels on, one every 16, and a right cap ending at its right edge: the
// selected pieces for the tab "selectedtabindex" names, the unselected ones
// for every other tab (and for all when the index names no tab). Its label is
// centred in the tab, in the warm (1.0, 0.81, 0.51) on the selected tab,
// white on the tab under the pointer, the label blue (0.5, 0.63, 0.75) on the
// others; every label but the selected one sits one pixel lower and further
// right. A missing piece is left out; the labels are drawn all the same.
//
// A click on tab i sets "selectedtabindex" to i; every change of it is passed
// on to the tab book that follows the row under the same parent, which then
// shows page i.
//
// Attributes: "tabs" NStrings empty, state; "selectedtabindex" NInt 0, state.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createTabIndex(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
