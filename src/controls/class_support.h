#pragma once
// Small pieces that the control classes share: redraw observers, a
// control's own area, the fonts a control holds.

#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/control_services.h"
#include "controls/fonts.h"
#include "toolkit/control_builder.h"
#include "toolkit/control_table.h"
#include "toolkit/irect2d.h"
#include "toolkit/observable_value.h"

namespace mekalo {

// The control's own area, (0, 0, w, h).
inline IRect2D ownArea(const UIControl& c) {
    const IRect2D& r = c.boundingbox->get();
    return {0, 0, r.w, r.h};
}

// The rectangle shrunk by n pixels on every side (grown for a negative n),
// (x + n, y + n, w - 2n, h - 2n); a sum beyond 32 bits raises Overflow.
IRect2D shrinkRect(const IRect2D& r, std::int32_t n);

// Marks the control's area dirty; a destroyed control has nothing to redraw.
inline void redrawControl(ControlServices& s, const UIControlID& id) { s.events.redraw(id); }

// Every change of the cell redraws the control that owns it.
template <class Cell>
void redrawOnChange(ControlServices& s, Cell& cell) {
    cell.addAfterObserver([&s](const auto&, const UIControlID& owner) { redrawControl(s, owner); });
}

// A control that leaves part of its area undrawn (a label has no background,
// a button face may be smaller than the button) starts transparent, so the
// redraw paints what lies under it before it: an opaque one would cover its
// parent and leave the old pixels where it draws nothing now.
inline void startTransparent(ControlBuilder& b) { b.control().transparent->set(true); }


// The fonts of one control, taken at its creation and given back in its
// cleanup, each once.
class HeldFonts {
public:
    void take(Fonts& fonts, const Colour& colour);
    // The i-th font taken.
    SDLBitmapFont::BitmapFont& operator[](std::size_t i) const { return *held_.at(i).font; }
    void releaseAll(Fonts& fonts);

private:
    std::vector<HeldFont> held_;
};

// All control text is drawn with this font.
inline constexpr std::string_view kControlFont = "lucida-14";

}  // namespace mekalo
