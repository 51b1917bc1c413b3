#pragma once
// QorTextEdit: one line of text the user types into.
//
// State: "text"; the cursor "cursorchar", a position between characters
// (0..n, n the text's length); the selection "cursorcharextent", the number
// of characters selected from the cursor on (0 for none); and the scroll
// offset in pixels, which is no attribute and starts at 0 (the text is drawn
// shifted left by it). Every setting of the cursor or the selection, from
// any side, is clamped into the text: the cursor to 0..n, the selection to
// 0..n - cursor; a change of "text" pulls both back into the new text.
//
// While it has the keyboard focus the edit answers the cursor keys,
// Backspace, Delete, typed characters (codes 32..126 and 160..255) and the
// clipboard keys, and a press puts the cursor under the pointer; the cursor
// is kept in view after every edit and move (text_edit_handling.h).
//
// Drawing (w, h its size, x0 = 2 - the scroll offset): the area in grey 0.2;
// while focused, a selection of e > 0 characters in grey 0.5 from 2 pixels
// before its first character to its last pixel; the text from x0, centred in
// the height, in white while focused, else in the warm (1.0, 0.81, 0.51), or
// a paler warm while the pointer is over it; while focused, a 2-pixel white
// cursor bar just before the character after the cursor.
//
// Attributes: "text" NString "", state; "cursorchar" NInt 0, state;
// "cursorcharextent" NInt 0, state.

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createTextEdit(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
