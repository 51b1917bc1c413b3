#include "controls/scrolling_label.h"

#include <cstdint>
#include <memory>

#include "controls/multiline_label.h"
#include "controls/scroll_area.h"
#include "toolkit/ui_attributes.h"

namespace mekalo {

namespace {

// Before the label's rectangle changes: was its lower end in view, and how
// high was it. After: when it grew from there, the area scrolls to its end.
void followTextEnd(ControlServices& s, const UIControlID& area, const UIControlID& label) {
    struct Before {
        bool endInView = true;
        std::int32_t height = 0;
    };
    auto before = std::make_shared<Before>();
    RectCell& rect = *s.toolkit.getControl(label).boundingbox;
    rect.addBeforeObserver([&rect, &t = s.toolkit, area, before](const IRect2D&, const UIControlID&) {
        if (area.isNone()) return;
        const IRect2D old = rect.get();
        before->endInView = std::int64_t{old.y} + old.h <= t.getControl(area).boundingbox->get().h;
        before->height = old.h;
    });
    rect.addAfterObserver([&s, area, before](const IRect2D& now, const UIControlID&) {
        if (now.h > before->height && before->endInView && !area.isNone()) showContentEnd(s, area);
    });
}

}  // namespace

UIControlID createScrollingMultilineTextLabel(ControlServices& s, const ControlArgs& args) {
    Toolkit& t = s.toolkit;
    const UIControlID area = createVertScrollArea(s, args);
    // Sized from the area as a frame may have fitted it already: the text
    // wraps before the bar, not under its left edge.
    const UIControlID label = createMultilineTextLabel(s, {true, area,
                                                           scrollContentRect(t.getControl(area).boundingbox->get())});
    linkScrollContent(s, area, label);
    followTextEnd(s, area, label);
    forwardAttributes(t.getControl(label).attributes, t.getControl(area).attributes);
    return area;
}

}  // namespace mekalo
