#pragma once
// The editing behaviour of a one-line text edit: its keys, its clipboard
// actions, its mouse, and the horizontal scroll that keeps the cursor in
// view. The text edit class keeps the state (TextEditState) and draws it;
// everything that changes it is here, built once.
//
// The state: the text, the cursor (a position between characters, 0..n) and
// the selection extent (the number of characters selected from the cursor
// on; 0 for none), each an attribute cell changed only through its setter,
// so the class's redraw observers see every change; the scroll offset in
// pixels (the text is drawn from x = 2 - offset); the width measure of the
// edit's font; the table of characters that typing may insert.
//
// Keys (while the edit has the focus; a held Control key leaves every key to
// the clipboard keys):
//   Left        the cursor one character left; the selection is cleared
//   Right       to the end of the selection when there is one, else one
//               character right; the selection is cleared
//   Backspace   removes the selection when there is one, else the character
//               before the cursor
//   Delete      removes the selection when there is one, else the character
//               after the cursor
//   Tab         nothing: it moves the focus (event_system.h)
//   any other   its character, when its code is 0..255 and the table admits
//               it, replaces the selection and the cursor moves past it
// After every edit and every move the cursor is kept visible.
//
// Clipboard (one text for the whole GUI, EventSystem::clipboard):
//   Control+C copies the selection; Control+X copies it and removes it;
//   Control+V inserts the clipboard text at the cursor as it stands (the
//   table is not consulted, a selection is kept and moves right with the
//   insertion) and puts the cursor after it; an empty clipboard changes
//   nothing.
//
// Mouse: a press puts the cursor under the pointer and clears the selection;
// the edit takes the pointer, and motion with the button held selects from
// the press position to the pointer; the release lets go.
//
// Order of cell changes: a removal clears the selection or moves the cursor
// back before it shortens the text, and an insertion lengthens the text
// before it moves the cursor, so the clamp that runs on every text change
// (the EditText request) never moves the cursor a second time. Cursor and
// selection values outside the text (set from outside) are taken as clamped
// into it.
//
// Usage (the text edit class, after its cells exist):
//   auto state = std::make_shared<TextEditState>(TextEditState{id, text, cursor, extent});
//   state->measure = [font](std::string_view s) { return textWidth(*font, s); };
//   state->accepted = std::make_shared<AcceptedChars>(printableCharacters());
//   attachTextEdit(events, state);   // keys, clipboard, mouse, the EditText clamp
//   ... draw with state->text, ->cursor, ->extent, *state->scrollOffset

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/control_id.h"
#include "toolkit/observable_value.h"
#include "toolkit/ui_event.h"

namespace mekalo {

class EventSystem;

// The pixel width of a text in the edit's font.
using TextMeasure = std::function<std::int32_t(std::string_view text)>;
// One flag per 8-bit character code: typing may insert the character.
using AcceptedChars = std::array<bool, 256>;

// Where the edit draws the start of its text when the offset is 0.
inline constexpr std::int32_t kTextEditMargin = 2;

struct TextEditState {
    UIControlID control;
    std::shared_ptr<StringCell> text;  // "text"
    std::shared_ptr<IntCell> cursor;   // "cursorchar"
    std::shared_ptr<IntCell> extent;   // "cursorcharextent"
    std::shared_ptr<std::int32_t> scrollOffset = std::make_shared<std::int32_t>(0);
    TextMeasure measure;
    std::shared_ptr<const AcceptedChars> accepted;
};

// Codes 32..126 and 160..255: what a user types into a field.
AcceptedChars printableCharacters();

// -- Edits (each through the cells' setters) --------------------------------------

// Inserts at the cursor; the cursor goes past the insertion. Size when the
// text would grow beyond the largest string.
void insertText(TextEditState& edit, std::string_view inserted);
void deleteSelection(TextEditState& edit);
void deletePrevious(TextEditState& edit);
void deleteNext(TextEditState& edit);
// Clears the selection and moves the cursor by delta, kept inside 0..n.
void moveCursor(TextEditState& edit, std::int32_t delta);
std::string selectedText(const TextEditState& edit);

void copySelection(EventSystem& events, const TextEditState& edit);
void cutSelection(EventSystem& events, TextEditState& edit);
void pasteClipboard(EventSystem& events, TextEditState& edit);

// Scrolls the edit by half its width when the cursor has left the band
// 3 < x <= w - 5 (x the cursor's place in the edit), further when half a
// width is not enough; the offset stays within 0 and the point where the end
// of the text plus 4 pixels meets the right edge. Redraws when it scrolls.
void keepCursorVisible(EventSystem& events, TextEditState& edit);

// The key handling above; true when the key did something (also when the
// value did not change: Left at 0).
bool textEditKeyDown(EventSystem& events, TextEditState& edit, const KeyEvent& key);

// The position between characters (0..n) under pixel px, measured from the
// start of the visible text, with the view scrolled by `scroll`: a pointer
// in the right half of a character (its middle included) counts after it.
std::int32_t textPositionAt(std::string_view text, std::int32_t scroll, const TextMeasure& measure, std::int32_t px);

// Adds the keys, the clipboard actions and the mouse handling to the edit's
// control, and the EditText clamp to its "text" cell.
void attachTextEdit(EventSystem& events, std::shared_ptr<TextEditState> edit);

}  // namespace mekalo
