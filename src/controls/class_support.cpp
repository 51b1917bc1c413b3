/*
 * Shrinks rectangles on every side and holds the fonts a control takes so it can return them
 * together.
 */
#include "controls/class_support.h"

#include <utility>

#include "errors/int32.h"

namespace mekalo {

IRect2D shrinkRect(const IRect2D& r, std::int32_t n) {
    const std::int32_t twice = Int32::mul(2, n);
    return {Int32::add(r.x, n), Int32::add(r.y, n), Int32::sub(r.w, twice), Int32::sub(r.h, twice)};
}

void HeldFonts::take(Fonts& fonts, const Colour& colour) { held_.push_back(fonts.getFont(kControlFont, colour)); }

void HeldFonts::releaseAll(Fonts& fonts) {
    // Moving the list out first empties held_ before any release runs, so a repeated releaseAll
    // releases nothing again.
    std::vector<HeldFont> held = std::move(held_);
    held_.clear();
    for (const HeldFont& f : held) fonts.releaseFont(f.handle);
}

}  // namespace mekalo
