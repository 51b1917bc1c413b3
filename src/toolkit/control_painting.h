#pragma once
// Painting a window's control tree into one dirty rectangle of the screen,
// back to front: the window first, on the screen itself with the screen's
// clip set to the rectangle, then each child in child order over it, each
// with all its descendants.
//
// Every control is drawn on a sub-surface of its parent's surface at its
// "boundingbox", so its painter's (0, 0) is its own top-left corner; the
// sub-surface's clip is the part of the control inside the dirty rectangle
// and inside its parent. A control that is not visible hides its subtree; a
// control whose clip misses it entirely gets no sub-surface, and neither does
// its subtree. A control whose clip lies wholly inside one visible,
// non-transparent child is not drawn at all (the child covers it), and for
// the window the screen's clip is then left as it was.
//
// Every sub-surface made is appended to `subSurfaces`, also when a step
// fails; the caller releases them after the rectangle (and after a failure).
//
// Failures: what getControl raises for a bad handle, what a control's drawing
// raises, and Overflow for a control at the most negative coordinate.

#include <vector>

#include "sdl/binding.h"
#include "toolkit/control_table.h"
#include "toolkit/irect2d.h"

namespace mekalo {

// True when one of the children, in order, is visible, not transparent and
// holds the whole rectangle r (in the children's parent's coordinates).
bool coversRect(const ControlTable& controls, const ControlList& children, const IRect2D& r);

// Draws the window and its descendants into `dirty` (window coordinates,
// already cut to the window and the screen, not empty) of the screen.
void drawControlTree(SDLFuncs::Binding& sdl, const ControlTable& controls, const UIControlID& window,
                     const IRect2D& dirty, SDL_Surface* screen, std::vector<SDLFuncs::Surface>& subSurfaces);

}  // namespace mekalo
