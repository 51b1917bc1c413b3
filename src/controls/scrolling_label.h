#pragma once
// QorScrollingMultilineTextLabel: a multiline label (multiline_label.h) in a
// vertical scroll area (scroll_area.h), for text longer than the space it
// has: the main window's message area. The label is the area's content,
// (0, 0, w - 16, h) at first, as wide as the area less its bar; its height
// follows its text and the bar follows its height. The area answers the
// label's attributes with the label's own cells.
//
// The area follows the end of its text: when the text grows while its last
// line is in view (a progress line appended), the area scrolls so that the
// new last line shows. Scrolled back to read earlier lines, it stays put.
//
// Attributes: the area's ("scrollbar") and the label's ("text").

#include "controls/control_services.h"
#include "toolkit/control_builder.h"

namespace mekalo {

UIControlID createScrollingMultilineTextLabel(ControlServices& services, const ControlArgs& args);

}  // namespace mekalo
