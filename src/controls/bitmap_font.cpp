/*
 * Renders a font's colour cache lazily from its glyph sheet, draws text glyph by glyph from that
 * cache, and measures and centres text with the Int32 helpers. Changing the colour or the outline
 * drops the cache, so the next drawStringOn rebuilds it through renderCache. advanceOf is the
 * single rule for how far each character moves, and drawing and measuring share it.
 */
#include "controls/bitmap_font.h"

#include <utility>

#include "errors/exceptions.h"
#include "errors/int32.h"
#include "toolkit/pixel_access.h"

namespace mekalo::SDLBitmapFont {

namespace {

// The surface flag for per-pixel alpha.
constexpr std::uint32_t kSourceAlpha = 0x10000;

// How far a space without a glyph moves the cursor, before the spacing.
constexpr std::int32_t kSpaceAdvance = 6;

// How far drawing moves on after the character, and the glyph to draw (null
// for none).
struct Advance {
    const IRect2D* glyph;
    std::int32_t by;
};

// The char is widened as unsigned, so bytes above 127 look up entries 128 to 255 rather than
// negative ones.
Advance advanceOf(const BitmapFontFunc::GlyphTable& glyphs, char c) {
    if (const IRect2D* glyph = glyphs.find(static_cast<unsigned char>(c)))
        return {glyph, Int32::add(glyph->w, glyphs.spacing())};
    // With spacing 1, a space without a glyph advances 6 + 1 = 7. Any other glyphless character
    // advances 0 and draws nothing.
    if (c == ' ') return {nullptr, Int32::add(kSpaceAdvance, glyphs.spacing())};
    return {nullptr, 0};
}

}  // namespace

SDLFuncs::Surface makeFontSurface(SDLFuncs::Binding& sdl, int width, int height) {
    SDLFuncs::Surface s = sdl.mltSDL_CreateRGBSurface(kSourceAlpha, width, height, 32, 0xff0000, 0xff00, 0xff,
                                                      0xff000000);
    if (!s) throw Size();
    return s;
}

BitmapFont::BitmapFont(SDLFuncs::Binding& sdl, SDLFuncs::Surface sheet, BitmapFontFunc::GlyphTable glyphs)
    : sdl_(&sdl), sheet_(std::move(sheet)), glyphs_(std::move(glyphs)) {}

void BitmapFont::setColour(const Colour& colour) {
    colour_ = colour;
    dropCache();
}

void BitmapFont::setOutlined(bool outlined) {
    outlined_ = outlined;
    dropCache();
}

void BitmapFont::freeSurfaces() {
    cache_.reset();
    sheet_.reset();
}

void BitmapFont::renderCache() {
    // Returns early when a cache exists or the sheet is freed; in the second case drawStringOn
    // then finds no cache and raises.
    if (cache_ || !sheet_) return;
    const std::int32_t w = sdl_->mltSDLSurface_GetWidth(sheet_.get());
    const std::int32_t h = sdl_->mltSDLSurface_GetHeight(sheet_.get());
    // The cache has the sheet's size and layout, so glyph rectangles cut from the sheet address
    // the cache unchanged.
    SDLFuncs::Surface cache = sdl_->mltSDL_CreateRGBSurface(kSourceAlpha, w, h, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
    if (!cache) return;
    {
        PixelAccess sheet(*sdl_, sheet_.get());
        PixelAccess target(*sdl_, cache.get());
        if (!outlined_) {
            colourMask(MaskMode::Replace, colour_, sheet.region(0), target.region(0), w, h);
        } else {
            // The border row and column of the sheet are left out, so the
            // shadows stay on the surface.
            colourMask(MaskMode::Replace, colour_, sheet.region(1), target.region(1), w - 2, h - 2);
            // The inner coverage is merged again into the regions one step either side (0 and 2).
            // AlphaMax keeps the larger alpha where these copies overlap the Replace pass.
            colourMask(MaskMode::AlphaMax, colour_, sheet.region(1), target.region(0), w - 2, h - 2);
            colourMask(MaskMode::AlphaMax, colour_, sheet.region(1), target.region(2), w - 2, h - 2);
        }
    }
    cache_ = std::move(cache);
}

void drawStringOn(BitmapFont& font, const Painter& target, std::int32_t x, std::int32_t y, std::string_view text) {
    font.renderCache();
    if (!font.cache()) throw EGeneric::of("CacheNotReady", "No cache rendered in SDLBitmapFont.drawStringOn!");
    std::int32_t cursor = x;
    for (char c : text) {
        const Advance step = advanceOf(font.glyphs(), c);
        // The source is the glyph's rectangle in the cache and the destination keeps its size at
        // the cursor, so glyphs are never scaled.
        if (step.glyph) target.blitRect(font.cache(), *step.glyph, {cursor, y, step.glyph->w, step.glyph->h});
        cursor = Int32::add(cursor, step.by);
    }
}

std::int32_t textWidth(const BitmapFont& font, std::string_view text) {
    std::int32_t width = 0;
    // Example: two glyphs of widths 7 and 5 with spacing 1 measure 8 + 6 = 14, with the last
    // spacing included.
    for (char c : text) width = Int32::add(width, advanceOf(font.glyphs(), c).by);
    return width;
}

std::int32_t fontHeight(const BitmapFont& font) { return font.binding().mltSDLSurface_GetHeight(font.sheet()); }

namespace {

std::int32_t centredTop(const BitmapFont& font, std::int32_t y0, std::int32_t h) {
    // Example: y0 = 0, h = 32 and font height 17 give 0 + 16 + (-17 div 2) = 16 - 9 = 7.
    return Int32::add(Int32::add(y0, Int32::div(h, 2)), Int32::div(Int32::neg(fontHeight(font)), 2));
}

}  // namespace

void drawTextCentred(BitmapFont& font, const Painter& target, const IRect2D& area, std::string_view text) {
    // Example: area x 0 and w 140 with text width 41 give x = 70 - 20 = 50.
    const std::int32_t x = Int32::sub(Int32::add(area.x, Int32::div(area.w, 2)), Int32::div(textWidth(font, text), 2));
    drawStringOn(font, target, x, centredTop(font, area.y, area.h), text);
}

void drawTextVCentred(BitmapFont& font, const Painter& target, std::int32_t x, std::int32_t y0, std::int32_t h,
                      std::string_view text) {
    drawStringOn(font, target, x, centredTop(font, y0, h), text);
}

}  // namespace mekalo::SDLBitmapFont
