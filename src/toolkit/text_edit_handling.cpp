/*
 * Implements editing of a one-line text edit on its shared state cells. spanOf reads the text
 * length and clamps cursor and extent into it, and each edit changes the cells through their
 * setters in an order that leaves the EditText clamp nothing to move. attachTextEdit wires keys,
 * clipboard actions and the pointer to these edits. Keys and clipboard then call
 * keepCursorVisible, which derives the scroll offset from prefix widths given by the edit's
 * measure. textPositionAt maps a pointer x back to a position between characters.
 */
#include "toolkit/text_edit_handling.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "errors/exceptions.h"
#include "errors/int32.h"
#include "toolkit/event_system.h"
#include "toolkit/key_handling.h"
#include "toolkit/request_executor.h"

namespace mekalo {

namespace {

// The text's length, and the cursor and the selection taken into it.
struct Span {
    std::int32_t n;
    std::int32_t c;
    std::int32_t e;
};

// Clamps in order: the cursor into 0..n, then the extent into what lies after that cursor; n=5,
// cursor 2, extent 10 gives c=2, e=3, and cursor 7 gives c=5, e=0.
Span spanOf(const TextEditState& edit) {
    const std::int32_t n = Int32::fromInt64(static_cast<std::int64_t>(edit.text->get().size()));
    const std::int32_t c = std::clamp(edit.cursor->get(), 0, n);
    const std::int32_t e = std::clamp(edit.extent->get(), 0, n - c);
    return {n, c, e};
}

// Works on a copy so the cell changes only through its setter; callers pass from and count already
// inside the text.
std::string without(const std::string& text, std::int32_t from, std::int32_t count) {
    std::string rest = text;
    rest.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
    return rest;
}

}  // namespace

AcceptedChars printableCharacters() {
    AcceptedChars table{};
    for (int c = 32; c <= 126; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = 160; c <= 255; ++c) table[static_cast<std::size_t>(c)] = true;
    return table;
}

void insertText(TextEditState& edit, std::string_view inserted) {
    const Span s = spanOf(edit);
    // Checked in 64 bits before any cell changes, so a Size failure leaves text and cursor as they
    // were.
    if (std::int64_t{s.n} + static_cast<std::int64_t>(inserted.size()) > kMaxArrayElements) throw Size();
    std::string text = edit.text->get();
    text.insert(static_cast<std::size_t>(s.c), inserted);
    // Text first, cursor second: "ab" with cursor 1 and "xy" inserted becomes "axyb", then the
    // cursor goes to 3; the extent is untouched, so a selection still covers the same characters.
    edit.text->set(text);
    edit.cursor->set(s.c + static_cast<std::int32_t>(inserted.size()));
}

void deleteSelection(TextEditState& edit) {
    const Span s = spanOf(edit);
    // Tests the raw extent: with the cursor at the end s.e is 0 while the cell may hold more, and
    // then nothing is erased but the extent is still reset.
    if (edit.extent->get() <= 0) return;
    // The extent is cleared before the text shrinks, so the clamp run on the text change finds
    // nothing to move.
    edit.extent->set(0);
    edit.text->set(without(edit.text->get(), s.c, s.e));
}

void deletePrevious(TextEditState& edit) {
    const Span s = spanOf(edit);
    if (s.c <= 0) return;
    // Cursor back first: "abc" with cursor 2 gives cursor 1, then text "ac".
    edit.cursor->set(s.c - 1);
    edit.text->set(without(edit.text->get(), s.c - 1, 1));
}

void deleteNext(TextEditState& edit) {
    const Span s = spanOf(edit);
    if (s.c >= s.n) return;
    edit.text->set(without(edit.text->get(), s.c, 1));
}

void moveCursor(TextEditState& edit, std::int32_t delta) {
    const Span s = spanOf(edit);
    edit.extent->set(0);
    // Summed in 64 bits so a large delta cannot overflow before the clamp; c=3, n=5, delta 4 gives
    // 5.
    edit.cursor->set(static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{s.c} + delta, 0, s.n)));
}

std::string selectedText(const TextEditState& edit) {
    const Span s = spanOf(edit);
    return edit.text->get().substr(static_cast<std::size_t>(s.c), static_cast<std::size_t>(s.e));
}

void copySelection(EventSystem& events, const TextEditState& edit) { events.clipboard() = selectedText(edit); }

void cutSelection(EventSystem& events, TextEditState& edit) {
    copySelection(events, edit);
    deleteSelection(edit);
    keepCursorVisible(events, edit);
}

void pasteClipboard(EventSystem& events, TextEditState& edit) {
    const std::string clip = events.clipboard();
    if (clip.empty()) return;
    insertText(edit, clip);
    keepCursorVisible(events, edit);
}

void keepCursorVisible(EventSystem& events, TextEditState& edit) {
    const Span sp = spanOf(edit);
    const std::string& text = edit.text->get();
    // Width of the first k characters measured together; the cursor's pixel place in the text is
    // widthOf(c).
    auto widthOf = [&](std::int32_t k) -> std::int64_t {
        return edit.measure(std::string_view(text).substr(0, static_cast<std::size_t>(k)));
    };
    const std::int64_t w = events.toolkit().getControl(edit.control).boundingbox->get().w;
    const std::int64_t s = *edit.scrollOffset;
    const std::int64_t half = Int32::div(static_cast<std::int32_t>(w), 2);
    // Largest offset: where the end of the text plus 4 pixels meets the right edge; 0 when the
    // text fits.
    const std::int64_t maxScroll = std::max<std::int64_t>(widthOf(sp.n) - w + 4, 0);
    // d is the cursor's x inside the edit; 3 < d <= w - 5 is the band that needs no scrolling.
    const std::int64_t d = widthOf(sp.c) - s;
    std::int64_t delta;
    if (d <= 3) {
        // Left of the band: back half a width, or further when that would still leave d at or
        // below 3; w=100, offset 200, cursor at 100 gives d=-100 and delta -153.
        delta = d + half <= 3 ? d - 3 - half : -half;
    } else if (d <= w - 5) {
        return;
    } else {
        // Right of the band: w=100, offset 0, cursor at 120 gives d=120 and delta 50, since
        // 120-50=70 lies inside the band.
        delta = d - half <= w - 5 ? half : half + d - w + 5;
    }
    const std::int64_t moved = s + delta;
    // Scrolling left is bounded only by 0, scrolling right also by maxScroll: with the text 130
    // wide the example above stops at 34.
    const std::int64_t scroll = delta < 0 ? std::max<std::int64_t>(moved, 0)
                                          : std::clamp<std::int64_t>(moved, 0, maxScroll);
    *edit.scrollOffset = Int32::fromInt64(scroll);
    // Reached whenever the cursor was outside the band, also when the clamp left the offset as it
    // was, as with cursor and offset both 0.
    events.redraw(edit.control);
}

bool textEditKeyDown(EventSystem& events, TextEditState& edit, const KeyEvent& key) {
    // Control combinations return false at once: no edit and no scrolling.
    if (hasModifier(key.modifiers, keys::kControlMask)) return false;
    // Read before any change, since the cases below alter the extent.
    const bool selection = spanOf(edit).e > 0;
    switch (key.key) {
        case keys::kTab: return false;
        case keys::kLeft: moveCursor(edit, -1); break;
        // With a selection the cursor moves by its length to the selection's end; moveCursor
        // clears the extent either way.
        case keys::kRight: moveCursor(edit, selection ? spanOf(edit).e : 1); break;
        case keys::kBackspace: selection ? deleteSelection(edit) : deletePrevious(edit); break;
        case keys::kDelete: selection ? deleteSelection(edit) : deleteNext(edit); break;
        default: {
            const std::int32_t u = key.unicode;
            // Only codes 0..255 with a table present and its flag set are typed; the code is
            // stored as one byte.
            if (u < 0 || u > 255 || !edit.accepted || !(*edit.accepted)[static_cast<std::size_t>(u)]) return false;
            // Typing replaces the selection: it is removed first, then the character goes in at
            // the cursor.
            deleteSelection(edit);
            insertText(edit, std::string(1, static_cast<char>(u)));
            break;
        }
    }
    keepCursorVisible(events, edit);
    return true;
}

std::int32_t textPositionAt(std::string_view text, std::int32_t scroll, const TextMeasure& measure, std::int32_t px) {
    const std::int64_t x = std::int64_t{scroll} + px;
    if (x <= 0) return 0;
    std::int64_t remaining = x;
    std::int32_t i = 0;
    for (const char ch : text) {
        const std::int64_t w = measure(std::string_view(&ch, 1));
        if (remaining - w >= 0) {
            remaining -= w;
            ++i;
            continue;
        }
        // The pointer is inside character i: with widths 8 and x=13, remaining 5 >= 3 gives 2,
        // while x=11 leaves 3 < 5 and gives 1.
        return remaining >= w - remaining ? i + 1 : i;
    }
    return i;
}

void attachTextEdit(EventSystem& events, std::shared_ptr<TextEditState> edit) {
    const UIControlID id = edit->control;
    // events is captured by reference and must outlive the handlers; the copied pointer keeps the
    // state alive with them. The handler drops the key result.
    events.addKeyDownHandler(id, [&events, edit](const UIControlID&, const KeyEvent& key) {
        textEditKeyDown(events, *edit, key);
    });
    events.setClipboardActions(id, {[&events, edit] { cutSelection(events, *edit); },
                                    [&events, edit] { pasteClipboard(events, *edit); },
                                    [&events, edit] { copySelection(events, *edit); }});

    // The press position while the button is held.
    auto anchor = std::make_shared<std::optional<std::int32_t>>();
    events.addPointerHandler(id, [&events, edit, anchor](const UIControlID& self, const PointerEvent& e) {
        const std::int32_t at = textPositionAt(edit->text->get(), *edit->scrollOffset, edit->measure,
                                               Int32::sub(e.position.x, kTextEditMargin));
        switch (e.kind) {
            case PointerEvent::Kind::Press:
                *anchor = at;
                events.capturePointer(self);
                // The extent is cleared before the cursor moves, so the old selection is never
                // paired with the new cursor.
                edit->extent->set(0);
                edit->cursor->set(at);
                break;
            case PointerEvent::Kind::Motion:
                // Motion without a press on this edit changes nothing; with one, the selection
                // runs from the smaller to the larger position: press 5, pointer 2 gives cursor 2,
                // extent 3.
                if (*anchor) {
                    edit->cursor->set(std::min(at, **anchor));
                    edit->extent->set(std::max(at, **anchor) - std::min(at, **anchor));
                }
                break;
            case PointerEvent::Kind::Release:
                anchor->reset();
                events.releasePointer(self);
                break;
        }
    });

    // The cells must not keep themselves alive through their own observer.
    std::weak_ptr<StringCell> text = edit->text;
    std::weak_ptr<IntCell> cursor = edit->cursor;
    std::weak_ptr<IntCell> extent = edit->extent;
    UIRequestExecutor& requests = events.toolkit().requests();
    // requests is captured by reference and must outlive the text cell; the EditText request runs
    // only while all three cells exist, with the edit's control as origin.
    edit->text->addAfterObserver([&requests, id, text, cursor, extent](const std::string&, const UIControlID&) {
        if (auto t = text.lock(); t && cursor.lock() && extent.lock())
            requests.executeUIRequests({request::EditText{t, cursor.lock(), extent.lock()}}, id);
    });
}

}  // namespace mekalo
