#pragma once
// The two top-level window classes: the outermost control of a UI file, each
// a window of its own with a caption, which opens the screen when it is
// shown (window_system.h).
//
// QorWindow draws its background, the stone relief of the look-and-feel
// folder's "QorWindowBackground.bmp" (rendered and stored for the window's
// size when the stored one is missing or of another size), made when the
// window is created and kept for its life. QorNoBackgroundWindow fills its
// area with the window grey (0.3, 0.3, 0.3); the error dialogs open in one
// when no window exists.
//
// Attributes: "caption" NString "Untitled", state; the window's title.
// Destroying a window takes it out of the window list.

#include "controls/control_services.h"
#include "toolkit/control_id.h"
#include "toolkit/irect2d.h"

namespace mekalo {

UIControlID createWindow(ControlServices& services, bool visible, const IRect2D& rect);
UIControlID createNoBackgroundWindow(ControlServices& services, bool visible, const IRect2D& rect);

}  // namespace mekalo
