#pragma once
// QorVertScrollArea: a container that scrolls its content vertically with a
// framed vertical scroll bar along its right edge. The list box
// (list_box.h) and the scrolling message label are built on it: they put one
// tall control into the area and link it (linkScrollContent).
//
// Children: the bar's frame (a QorFramedVertScrollBar) first, always at
// (w - 16, 0, 16, h) of the area's size, then the content. The thumb is
// derived from the vertical extent of all children, the bar included:
// top = min(0, every child's y), bottom = max(0, every child's y + h),
// extent = bottom - top, and with H the area's height and R the bar's
// "barrange":
//   "barsize" = (H * R) div extent, but never shorter than 12 pixels (or R)
//               so that a long content keeps a thumb that shows and moves;
//   "barpos"  = -((top * R) div extent), or, with the lengthened thumb,
//               (-top * (R - barsize)) div (extent - H), the position that
//               puts the content where it is.
// Nothing to scroll (extent 0, or a content that fits) gives a thumb of the
// whole range at 0.
//
// The content follows "barpos" p: with S the "barsize", every child but the
// bar moves so that the upper end of the extent lies at
// -(((extent - H) * p) div (R - S)); while S equals R everything fits and
// nothing moves. p = 0 shows the top of the content, p = R - S puts its
// lower end on the area's bottom edge. When the area itself derives the
// thumb from the content, the content stays where it is.
//
// The thumb is recomputed whenever the area's rectangle changes (the bar is
// placed first, and its "barrange" becomes the bar's length inside its
// frame) and whenever a linked content control's rectangle changes, except
// while the content is being moved to follow the thumb. Before it is
// recomputed, a content whose lower end has come above the area's bottom
// while its top is scrolled above the area (a list that lost items, a
// message text cleared) moves down as far as it can, so it never stays
// scrolled out of sight.
//
// Attributes: "scrollbar" NUIControlID, the bar's frame, not state.
// Drawing: the area in grey 0.2; the children over it.
// Arithmetic beyond 32 bits raises Overflow and moves nothing.

#include <cstdint>

#include "controls/control_services.h"
#include "toolkit/control_builder.h"
#include "toolkit/irect2d.h"

namespace mekalo {

inline constexpr std::int32_t kScrollBarWidth = 16;
// The shortest thumb a scroll area gives its bar (when the range allows it).
inline constexpr std::int32_t kMinScrollThumb = 12;

UIControlID createVertScrollArea(ControlServices& services, const ControlArgs& args);

// Where an area of that rectangle puts new content: (0, 0, w - 16, h).
IRect2D scrollContentRect(const IRect2D& areaRect);

// Links a content control (a child of the area): its width follows the
// area's width less the bar, and a change of its rectangle recomputes the
// thumb. Raises a program error when `area` is not a scroll area.
void linkScrollContent(ControlServices& services, const UIControlID& area, const UIControlID& content);

// Places the bar for the area's current rectangle, then recomputes the thumb.
void placeScrollBar(ControlServices& services, const UIControlID& area);

// Recomputes "barsize" and "barpos" from the children (see above); nothing
// while the content follows the thumb.
void updateScrollBarFromContent(ControlServices& services, const UIControlID& area);

// Scrolls just enough to show the band from `top` to `bottom` (the area's
// coordinates, bottom excluded): a band reaching above the area's top edge
// comes down until its top lies on that edge, one reaching below the bottom
// edge goes up until its bottom lies on that edge (a band taller than the
// area shows its top). The content moves no further than its scroll range
// allows: its top never comes below the area's top edge, nor its lower end
// above the bottom edge of an area it fills. Then the thumb is recomputed.
// Nothing when the band shows already, or while the content follows the
// thumb.
void scrollIntoView(ControlServices& services, const UIControlID& area, std::int64_t top, std::int64_t bottom);

// Scrolls to the end: a content taller than the area moves so that its lower
// end lies on the area's bottom edge, a shorter one to the top; then the
// thumb is recomputed. Nothing while the content follows the thumb.
void showContentEnd(ControlServices& services, const UIControlID& area);

}  // namespace mekalo
