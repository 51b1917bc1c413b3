#include "controls/list_box.h"

#include <cstdint>

#include "controls/scroll_area.h"
#include "controls/selection_strings.h"
#include "toolkit/event_system.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_event.h"

namespace mekalo {

namespace {

// Scrolls the box just enough to show the row of the keyboard highlight,
// so that what Space acts on is always in sight.
void showHighlightedRow(ControlServices& s, const UIControlID& area, const UIControlID& list) {
    if (area.isNone() || list.isNone()) return;
    const ListCells& cells = listCellsOf(s.toolkit, list);
    const std::int64_t row = cells.highlight->get();
    if (row < 0 || row >= cells.items->count()) return;
    const std::int64_t height = rowHeightOf(s.toolkit, list);
    const std::int64_t top = s.toolkit.getControl(list).boundingbox->get().y + row * height;
    scrollIntoView(s, area, top, top + height);
}

}  // namespace

ListBoxParts createListBoxParts(ControlServices& s, const ControlArgs& args) {
    const UIControlID area = createVertScrollArea(s, args);
    // From the area as it is now, not as it was asked for: inside a frame the
    // area has been fitted already, and a list sized from the creation
    // rectangle would reach over the bar's left edge. No items yet: no height.
    IRect2D rows = scrollContentRect(s.toolkit.getControl(area).boundingbox->get());
    rows.h = 0;
    const UIControlID list = createSelectionStrings(s, {true, area, rows});
    linkScrollContent(s, area, list);
    // After the list's own keys have moved the highlight. A click scrolls
    // nothing: the row clicked is in sight already, be it only in part.
    s.events.addKeyDownHandler(list, [&s, area, list](const UIControlID&, const KeyEvent& key) {
        if (key.key == keys::kUp || key.key == keys::kDown) showHighlightedRow(s, area, list);
    });
    // The list takes the keys for the list box: focusing the box focuses the
    // list, and the frames around the box light up while the list has the focus.
    s.toolkit.getControl(list).auxiliaryList->append(area);
    forwardAttributes(s.toolkit.getControl(list).attributes, s.toolkit.getControl(area).attributes);
    return {area, list};
}

UIControlID createListBox(ControlServices& s, const ControlArgs& args) { return createListBoxParts(s, args).area; }

}  // namespace mekalo
