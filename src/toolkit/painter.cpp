/*
 * Draws on one surface through the SDL binding. Each fill goes through fillRectRGB, which cuts the
 * rectangle to the painter's clip before it maps the colour. The outline, inset, raised and groove
 * shapes are built only from such fills. The blits go straight to the binding and skip a null
 * image.
 */
#include "toolkit/painter.h"

#include "errors/exceptions.h"
#include "errors/int32.h"
#include "toolkit/rectangles.h"

namespace mekalo {

namespace {

IRect2D clipOf(SDLFuncs::Binding& sdl, SDL_Surface* surface) {
    return {sdl.mltSDLSurface_GetClipMinX(surface), sdl.mltSDLSurface_GetClipMinY(surface),
            sdl.mltSDLSurface_GetClipMaxX(surface), sdl.mltSDLSurface_GetClipMaxY(surface)};
}

}  // namespace

Painter::Painter(SDLFuncs::Binding& sdl, SDL_Surface* surface) : Painter(sdl, surface, clipOf(sdl, surface)) {}

Painter::Painter(SDLFuncs::Binding& sdl, SDL_Surface* surface, const IRect2D& clip)
    : sdl_(sdl), surface_(surface), clip_(clip) {}

void Painter::fillRectRGB(const IRect2D& r, const Colour& colour) const {
    // The colour is converted before the clip test, so a colour that toColourByte rejects raises
    // even when the rectangle lies wholly outside the clip.
    const std::int32_t red = toColourByte(colour.r);
    const std::int32_t green = toColourByte(colour.g);
    const std::int32_t blue = toColourByte(colour.b);
    const IRect2D cut = intersectRects(r, clip_);
    // Cutting first keeps widths below 1 from reaching the fill, where the window system would
    // read them as "to the edge".
    if (isEmptyRect(cut)) return;
    const std::uint32_t pixel = sdl_.mltSDL_MapRGB(sdl_.mltSDLSurface_GetFormat(surface_), red, green, blue);
    sdl_.mltSDL_FillRect(surface_, cut.x, cut.y, cut.w, cut.h, pixel);
}

void Painter::outlineRect(double grey, const IRect2D& r) const {
    const Colour c = mekalo::grey(grey);
    // The sums are taken in 64 bits, so Int32::fromInt64 can report an overflow instead of
    // wrapping. For r = {10, 20, 5, 4} the fills are rows 20 and 23 and columns 10 and 14 from y
    // 21 with height 2.
    const std::int32_t lastColumn = Int32::fromInt64(std::int64_t{r.x} + r.w - 1);
    const std::int32_t lastRow = Int32::fromInt64(std::int64_t{r.y} + r.h - 1);
    const std::int32_t sideHeight = Int32::fromInt64(std::int64_t{r.h} - 2);
    fillRectRGB({r.x, r.y, r.w, 1}, c);
    fillRectRGB({r.x, lastRow, r.w, 1}, c);
    fillRectRGB({r.x, Int32::add(r.y, 1), 1, sideHeight}, c);
    fillRectRGB({lastColumn, Int32::add(r.y, 1), 1, sideHeight}, c);
}

void Painter::drawInsetBox(std::int32_t w, std::int32_t h, const Colour& inner) const {
    fillRectRGB({0, 0, w, h}, grey(0.75));
    // This fill leaves the right column and bottom row at 0.75. The next fill leaves the top row
    // and left column at 0.5.
    fillRectRGB({0, 0, Int32::sub(w, 1), Int32::sub(h, 1)}, grey(0.5));
    fillRectRGB({1, 1, Int32::sub(w, 2), Int32::sub(h, 2)}, inner);
}

void Painter::drawRaisedBox(const IRect2D& r, double g) const {
    const double light = addClampToOne(g, 0.3);
    // The dark shade is floored at 0, as the light one is capped at 1.
    const double dark = g - 0.3 < 0.0 ? 0.0 : g - 0.3;
    fillRectRGB(r, grey(dark));
    fillRectRGB({r.x, r.y, Int32::sub(r.w, 1), Int32::sub(r.h, 1)}, grey(light));
}

void Painter::drawGroove(double g, std::int32_t y, std::int32_t w, std::int32_t h) const {
    const Colour c = grey(g);
    fillRectRGB({0, y, w, 1}, c);
    fillRectRGB({0, Int32::fromInt64(std::int64_t{y} + h - 1), w, 1}, c);
    // For y = 0 and h = 10, the fills are rows 0 and 9 and the two rows 4 and 5.
    fillRectRGB({0, Int32::fromInt64(std::int64_t{y} + Int32::div(h, 2) - 1), w, 2}, c);
}

void Painter::blitClipped(SDL_Surface* image, std::int32_t x, std::int32_t y) const {
    if (!image) return;
    const int w = sdl_.mltSDLSurface_GetWidth(image);
    const int h = sdl_.mltSDLSurface_GetHeight(image);
    sdl_.mltSDL_BlitSurface(image, 0, 0, w, h, surface_, x, y, w, h);
}

void Painter::drawImageStrip(SDL_Surface* left, SDL_Surface* middle, SDL_Surface* right, std::int32_t x0,
                             std::int32_t width) const {
    blitClipped(left, x0);
    if (width < 0) throw Size();  // a negative tile count
    // With width 48: (32 div 16) + 1 = 3 tiles at x0 + 4, 20 and 36, and the right cap at x0 + 36.
    // Any width from 0 to 15 gives 0 tiles, because div rounds down.
    const std::int32_t tiles = Int32::div(width - 16, 16) + 1;
    for (std::int32_t i = 0; i < tiles; ++i)
        blitClipped(middle, Int32::fromInt64(std::int64_t{x0} + 4 + 16 * std::int64_t{i}));
    blitClipped(right, Int32::fromInt64(std::int64_t{x0} + width - 12));
}

void Painter::blitRect(SDL_Surface* source, const IRect2D& sr, const IRect2D& dr) const {
    if (!source) return;
    sdl_.mltSDL_BlitSurface(source, sr.x, sr.y, sr.w, sr.h, surface_, dr.x, dr.y, dr.w, dr.h);
}

}  // namespace mekalo
