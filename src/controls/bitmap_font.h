#pragma once
// SDLBitmapFont: a font bound to its sheet surface, and the drawing and
// measuring of text with it.
//
// A font object holds its sheet (a 32-bit surface with per-pixel alpha whose
// pixels' brightness is the glyphs' coverage), the glyph table that cuts the
// sheet, a colour, and the colour cache: a copy of the sheet in that colour,
// premultiplied, with the coverage as alpha, rendered on the first draw after
// the colour changed. An outlined font's cache also gives every lit pixel a
// dark neighbour up-left and down-right, so text reads on light and dark
// faces alike. Fonts are made and shared by Fonts (fonts.h); controls get
// them from there and draw with the functions below.
//
// All text of the GUI is drawn with "lucida-14"; its sheet surface is 17
// rows high (fontHeight), its glyphs advance by the widths of the font table.

#include <cstdint>
#include <string_view>

#include "controls/glyph_table.h"
#include "sdl/binding.h"
#include "toolkit/colour.h"
#include "toolkit/irect2d.h"
#include "toolkit/painter.h"

namespace mekalo::SDLBitmapFont {

class BitmapFont {
public:
    BitmapFont(SDLFuncs::Binding& sdl, SDLFuncs::Surface sheet, BitmapFontFunc::GlyphTable glyphs);

    // setFontColour: the new colour; the cache is dropped.
    void setColour(const Colour& colour);
    // The dark diagonal edge; the cache is dropped.
    void setOutlined(bool outlined);

    const Colour& colour() const { return colour_; }
    bool outlined() const { return outlined_; }
    const BitmapFontFunc::GlyphTable& glyphs() const { return glyphs_; }
    SDL_Surface* sheet() const { return sheet_.get(); }
    SDL_Surface* cache() const { return cache_.get(); }
    SDLFuncs::Binding& binding() const { return *sdl_; }

    // Renders the colour cache when there is none. When the surface for it
    // cannot be had, the cache stays absent.
    void renderCache();
    // Frees the colour cache (the next draw renders it again).
    void dropCache() { cache_.reset(); }
    // Frees the cache and the sheet; the font draws nothing afterwards.
    void freeSurfaces();

private:
    SDLFuncs::Binding* sdl_;
    SDLFuncs::Surface sheet_;
    bool outlined_ = false;
    BitmapFontFunc::GlyphTable glyphs_;
    Colour colour_ = colourWhite;
    SDLFuncs::Surface cache_;
};

// A new surface in the font's format (32 bits, alpha 0xff000000, per-pixel
// alpha), every pixel transparent black. Raises Size when it cannot be had.
SDLFuncs::Surface makeFontSurface(SDLFuncs::Binding& sdl, int width, int height);

// Draws the text with its top-left corner at (x, y) of the painter's
// surface, one blit of the colour cache per glyph, blended over what is
// there and cut to the painter's clip. A character without a glyph is
// left out without moving on, except the space, which moves on by
// 6 + spacing. Raises "No cache rendered in SDLBitmapFont.drawStringOn!"
// (kind "CacheNotReady") when the cache cannot be rendered.
void drawStringOn(BitmapFont& font, const Painter& target, std::int32_t x, std::int32_t y, std::string_view text);

// How far drawStringOn moves on for the text: the widths plus spacings of
// its glyphs, 6 + spacing for a space without a glyph, 0 for any other
// character without one. 0 for an empty text.
std::int32_t textWidth(const BitmapFont& font, std::string_view text);

// The height of the font's sheet surface: 17 for "lucida-14".
std::int32_t fontHeight(const BitmapFont& font);

// The text centred in the area {x0, y0, w, h}: drawn at
// x = x0 + (w div 2) - (textWidth div 2), y = y0 + (h div 2) + ((-fontHeight) div 2),
// div rounding towards minus infinity.
void drawTextCentred(BitmapFont& font, const Painter& target, const IRect2D& area, std::string_view text);

// The text from the left edge x, centred in the rows y0 .. y0 + h - 1 as above.
void drawTextVCentred(BitmapFont& font, const Painter& target, std::int32_t x, std::int32_t y0, std::int32_t h,
                      std::string_view text);

}  // namespace mekalo::SDLBitmapFont
