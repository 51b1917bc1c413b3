#include "controls/list_box.h"

#include "controls/scroll_area.h"
#include "controls/selection_strings.h"
#include "toolkit/ui_attributes.h"

namespace mekalo {

ListBoxParts createListBoxParts(ControlServices& s, const ControlArgs& args) {
    const UIControlID area = createVertScrollArea(s, args);
    // No items yet: no height.
    IRect2D rows = scrollContentRect(args.rect);
    rows.h = 0;
    const UIControlID list = createSelectionStrings(s, {true, area, rows});
    linkScrollContent(s, area, list);
    // The list takes the keys for the list box: focusing the box focuses the
    // list, and the frames around the box light up while the list has the focus.
    s.toolkit.getControl(list).auxiliaryList->append(area);
    forwardAttributes(s.toolkit.getControl(list).attributes, s.toolkit.getControl(area).attributes);
    return {area, list};
}

UIControlID createListBox(ControlServices& s, const ControlArgs& args) { return createListBoxParts(s, args).area; }

}  // namespace mekalo
