#pragma once
// Tab books: one of several pages shown in the same place.
//
// QorTabBook holds the pages and draws nothing itself. Its pages always cover
// it whole: whenever it is resized, or a page joins or leaves it, every child
// gets (0, 0, w, h) of its size. It shows the children whose "tabindex"
// equals its "selectedtabindex" and hides the others (a child without
// "tabindex" counts as -1); the pass runs on every change of
// "selectedtabindex", not at creation. A tab index (tab_index.h) sets it when
// a tab is clicked.
// Attributes: "selectedtabindex" NInt 0, state.
//
// QorTabBookPage is one page: it fills its area with the window grey
// (0.3, 0.3, 0.3), and its children are drawn over it.
// Attributes: "tabindex" NInt 0, state: the index under which it is shown.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createTabBook(ControlServices& services, const ControlArgs& args);
UIControlID createTabBookPage(ControlServices& services, const ControlArgs& args);

// True for a control made by createTabBook.
bool isTabBook(const UIControl& control);

}  // namespace mekalo
