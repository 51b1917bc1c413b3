#pragma once
// Painter: how everything in the GUI draws. A painter draws on one surface,
// in that surface's own coordinates, and only inside its clip rectangle.
//
// During a redraw every control gets a painter over its own sub-surface:
// (0, 0) is the control's top-left corner and the clip is the part of the
// control that must be drawn now (window_system.h). Code that prepares its
// own surfaces (fonts, images) makes a painter over them.
//
// Every primitive first cuts what it draws to the clip, so a rectangle whose
// computed width or height is below 1 draws nothing (the window system would
// read a width of -1 as "to the clip's edge"), and no size is ever cut to the
// window system's 16-bit fields.
//
// Primitives, with W, H the sizes they are given:
//   fillRectRGB(r, colour)         the rectangle in the colour
//   outlineRect(g, r)              the one-pixel border of r in the grey g
//   drawInsetBox(w, h, inner)      at (0, 0): {0,0,w,h} grey 0.75, {0,0,w-1,h-1}
//                                  grey 0.5, {1,1,w-2,h-2} inner: an edge dark on
//                                  the top and left, light on the right and bottom
//   drawRaisedBox(r, g)            r in max(g-0.3, 0), then {x,y,w-1,h-1} in
//                                  min(g+0.3, 1): light but for a dark right
//                                  column and bottom row
//   drawGroove(g, y, w, h)         rows y and y+h-1 and the two rows from
//                                  y + (h div 2) - 1, each from x = 0, w wide
//   blitClipped(image, x, y)       the whole image with its corner at (x, y)
//   drawImageStrip(l, m, r, x0, w) l at x0; ((w-16) div 16) + 1 tiles of m from
//                                  x0 + 4, 16 apart; r at x0 + w - 12
//   blitRect(src, sr, dr)          the rectangle sr of src to dr's corner
// An image is a surface, or null for an image that is not available: a null
// image draws nothing and is no error. div rounds toward minus infinity.
//
// Failures: drawImageStrip with a negative width raises Size (after the left
// cap is drawn); coordinates whose sums leave the 32-bit range raise
// Overflow; colour conversions raise what toColourByte raises (colour.h).

#include <cstdint>

#include "sdl/binding.h"
#include "toolkit/colour.h"
#include "toolkit/irect2d.h"

namespace mekalo {

class Painter {
public:
    // A painter over the surface with the surface's current clip rectangle.
    Painter(SDLFuncs::Binding& sdl, SDL_Surface* surface);
    // A painter over a surface whose clip rectangle was just set to `clip`
    // (the redraw does so for every control), which spares reading it back.
    Painter(SDLFuncs::Binding& sdl, SDL_Surface* surface, const IRect2D& clip);

    SDLFuncs::Binding& binding() const { return sdl_; }
    SDL_Surface* surface() const { return surface_; }
    // Where drawing shows, in the surface's coordinates.
    const IRect2D& clip() const { return clip_; }

    void fillRectRGB(const IRect2D& r, const Colour& colour) const;
    void outlineRect(double grey, const IRect2D& r) const;
    void drawInsetBox(std::int32_t w, std::int32_t h, const Colour& inner) const;
    void drawRaisedBox(const IRect2D& r, double grey) const;
    void drawGroove(double grey, std::int32_t y, std::int32_t w, std::int32_t h) const;
    void blitClipped(SDL_Surface* image, std::int32_t x, std::int32_t y = 0) const;
    void drawImageStrip(SDL_Surface* left, SDL_Surface* middle, SDL_Surface* right, std::int32_t x0,
                        std::int32_t width) const;
    void blitRect(SDL_Surface* source, const IRect2D& sourceRect, const IRect2D& destinationRect) const;

private:
    SDLFuncs::Binding& sdl_;
    SDL_Surface* surface_;
    IRect2D clip_;
};

}  // namespace mekalo
