#include "controls/scrolling_label.h"

#include "controls/multiline_label.h"
#include "controls/scroll_area.h"
#include "toolkit/ui_attributes.h"

namespace mekalo {

UIControlID createScrollingMultilineTextLabel(ControlServices& s, const ControlArgs& args) {
    Toolkit& t = s.toolkit;
    const UIControlID area = createVertScrollArea(s, args);
    const UIControlID label = createMultilineTextLabel(s, {true, area, scrollContentRect(args.rect)});
    linkScrollContent(s, area, label);
    forwardAttributes(t.getControl(label).attributes, t.getControl(area).attributes);
    return area;
}

}  // namespace mekalo
