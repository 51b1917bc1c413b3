/*
 * Implements list selection over cells: a highlight row, a single selection, per-item flags for
 * multiselect and a Shift anchor. Key down moves the highlight or selects at it, key up of Shift
 * drops the anchor, and a press selects the row under the pointer; attachListHandling registers
 * all three.
 */
#include "toolkit/list_handling.h"

#include <algorithm>
#include <utility>

#include "errors/int32.h"
#include "toolkit/event_system.h"
#include "toolkit/key_handling.h"

namespace mekalo {

namespace {

// The bounds come from the flag count, not the item count, so an index past the flags is ignored.
bool isFlag(const ListCells& list, std::int32_t i) { return i >= 0 && i < list.flags->count(); }

void setFlag(const ListCells& list, std::int32_t i, bool value) {
    if (isFlag(list, i) && list.flags->readAt(i) != value) list.flags->writeAt(i, value);
}

void moveHighlight(const ListCells& list, std::int32_t to) {
    list.highlight->set(clampToRange(to, list.items->count() - 1));
}

}  // namespace

std::int32_t rowAt(std::int32_t y, std::int32_t lineHeight, std::int32_t itemCount) {
    // Example: y = 45 with line height 20 gives row 2, or -1 when only 2 items exist.
    if (y < 0 || lineHeight <= 0) return -1;
    const std::int32_t row = Int32::div(y, lineHeight);
    return row < itemCount ? row : -1;
}

void selectItem(const ListCells& list, std::int32_t item) {
    if (!list.multiselect->get()) {
        list.selected->set(item);
    } else if (item != -1) {
        setFlag(list, item, true);
    }
}

void toggleItem(const ListCells& list, std::int32_t item) {
    if (isFlag(list, item)) list.flags->writeAt(item, !list.flags->readAt(item));
}

void clearFlags(const ListCells& list) {
    for (std::int32_t i = 0; i < list.flags->count(); ++i) setFlag(list, i, false);
}

void selectRange(const ListCells& list, std::int32_t target) {
    // Flags are cleared first, so each Shift selection replaces the last one: anchor 5 and target
    // 2 flag exactly 2..5.
    clearFlags(list);
    const std::int32_t anchor = list.anchor->get();
    if (anchor == -1) {
        setFlag(list, target, true);
        if (isFlag(list, target)) list.anchor->set(target);
    } else if (isFlag(list, target)) {
        for (std::int32_t i = std::min(anchor, target); i <= std::max(anchor, target); ++i) setFlag(list, i, true);
    }
    moveHighlight(list, target);
}

void listKeyDown(const ListCells& list, const KeyEvent& key, std::uint32_t heldModifiers) {
    const std::int32_t h = list.highlight->get();
    switch (key.key) {
        // On an empty list hi is -1, so any step clamps the highlight to -1.
        case keys::kUp: moveHighlight(list, Int32::sub(h, 1)); break;
        case keys::kDown: moveHighlight(list, Int32::add(h, 1)); break;
        case keys::kSpace:
            if (!list.multiselect->get()) {
                selectItem(list, h);
            } else if (hasModifier(heldModifiers, keys::kShiftMask)) {
                selectRange(list, h);
            } else {
                toggleItem(list, h);
            }
            break;
        default: break;
    }
}

void listKeyUp(const ListCells& list, std::int32_t key) {
    // Releasing Shift ends the range, so the next Shift selection sets a new anchor.
    if (key == keys::kLeftShift || key == keys::kRightShift) list.anchor->set(-1);
}

void listPress(const ListCells& list, std::int32_t row, std::uint32_t heldModifiers) {
    if (!list.multiselect->get()) {
        selectItem(list, row);
    } else if (hasModifier(heldModifiers, keys::kShiftMask)) {
        selectRange(list, row);
    } else if (hasModifier(heldModifiers, keys::kControlMask)) {
        toggleItem(list, row);
    } else {
        // A plain press on a multiselect list clears every flag; on row -1, selectItem then sets
        // none.
        clearFlags(list);
        selectItem(list, row);
    }
    // Row -1 (below the last item) clamps to 0 when items exist, so the highlight lands on the
    // first row.
    moveHighlight(list, row);
}

void attachListHandling(EventSystem& events, const UIControlID& list, ListCells cells, std::int32_t lineHeight) {
    events.addKeyDownHandler(list, [&events, cells](const UIControlID&, const KeyEvent& key) {
        // The held modifiers are read only for Space, the one key that uses them.
        listKeyDown(cells, key, key.key == keys::kSpace ? events.modifierState() : 0);
    });
    events.addKeyUpHandler(list, [cells](const UIControlID&, std::int32_t key) { listKeyUp(cells, key); });
    events.addPointerHandler(list, [&events, cells, lineHeight](const UIControlID&, const PointerEvent& e) {
        if (e.kind != PointerEvent::Kind::Press) return;
        listPress(cells, rowAt(e.position.y, lineHeight, cells.items->count()), events.modifierState());
    });
}

}  // namespace mekalo
