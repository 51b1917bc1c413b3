/*
 * Implements the field tabulator's focus step and the tab index row's pointer and hover handling.
 * tabulatorStep copies the names list, finds the focused entry through the event system's focus
 * names, then walks the other entries in the chosen direction and gives the focus to the first one
 * that resolves to a showing target. tabAt maps a column to a tab. The row's two handlers keep the
 * hover cells in step: motion sets them, leaving clears them, and a press selects.
 */
#include "toolkit/tab_handling.h"

#include <string>
#include <utility>
#include <vector>

#include "errors/int32.h"
#include "toolkit/event_system.h"

namespace mekalo {

namespace {

// The last position of the first of the names that the list holds.
std::int32_t currentEntry(const std::vector<std::string>& list, const std::vector<std::string>& names) {
    // The names are tried in their own order; within the list the last match counts, so list [a,
    // b, a] with names [a] gives 2.
    for (const std::string& name : names)
        for (std::int32_t i = static_cast<std::int32_t>(list.size()) - 1; i >= 0; --i)
            if (list[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

}  // namespace

bool tabulatorStep(EventSystem& events, const UIControlID& tabulator, const StringsCell& names, bool backward) {
    const std::vector<std::string> list = names.elements();
    const std::int32_t n = static_cast<std::int32_t>(list.size());
    if (n == 0) return false;
    const std::int32_t p = currentEntry(list, events.focusNames());
    if (p < 0) return false;
    const UIControlID window = events.topLevelOf(tabulator);
    const std::int32_t step = backward ? -1 : 1;
    // k runs from 1 to n - 1, so the current entry itself is never tried; going backward from p 0
    // with n 4, the first index is 3.
    for (std::int32_t k = 1; k < n; ++k) {
        const std::int32_t j = Int32::mod(p + step * k, n);
        const UIControlID target = events.focusTargetOf(events.findByName(window, list[static_cast<std::size_t>(j)]));
        // Entries that resolve to no target, or to a hidden one, are passed over.
        if (target.isNone() || !events.isShowing(target)) continue;
        events.changeFocus(target);
        return true;
    }
    return false;
}

void attachFieldTabulator(EventSystem& events, const UIControlID& tabulator, std::shared_ptr<StringsCell> names) {
    events.addTabulateHandler(tabulator, [&events, names = std::move(names)](const UIControlID& self, bool backward) {
        return tabulatorStep(events, self, *names, backward);
    });
}

// Width 100 with 3 tabs gives a tab width of 33: column 98 is tab 2, and column 99 would be tab 3,
// so it gives -1. A width smaller than the tab count also gives -1.
std::int32_t tabAt(std::int32_t x, std::int32_t width, std::int32_t tabCount) {
    if (tabCount <= 0 || x < 0) return -1;
    const std::int32_t tabWidth = Int32::div(width, tabCount);
    if (tabWidth <= 0) return -1;
    const std::int32_t i = Int32::div(x, tabWidth);
    return i < tabCount ? i : -1;
}

void attachTabIndexHandling(EventSystem& events, const UIControlID& tabIndex, TabIndexCells cells) {
    events.addPointerHandler(tabIndex, [&events, cells](const UIControlID& self, const PointerEvent& e) {
        const std::int32_t w = events.toolkit().getControl(self).boundingbox->get().w;
        const std::int32_t tab = tabAt(e.position.x, w, cells.tabs->count());
        if (e.kind == PointerEvent::Kind::Motion) {
            // Motion sets the hover flag even past the last tab, where the hovered tab becomes -1.
            cells.hover->set(1);
            cells.hoveredTab->set(tab);
        } else if (e.kind == PointerEvent::Kind::Press && tab >= 0) {
            cells.selected->set(tab);
        }
    });
    events.addHoverHandler(tabIndex, [cells](const UIControlID&, bool entered) {
        // Entering is ignored here; the next motion sets the hover cells.
        if (entered) return;
        cells.hover->set(0);
        cells.hoveredTab->set(-1);
    });
}

}  // namespace mekalo
