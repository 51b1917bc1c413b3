#include "controls/fonts.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

using SDLBitmapFont::BitmapFont;

// The advance of a glyph of the file's sheet on the padded sheet: its width
// and 2 more, a one-pixel border on either side.
constexpr int kPlainSpacing = 2;

// A font in one colour, kept while controls use it.
class FontInstance final : public ManagedImage {
public:
    FontInstance(BitmapFont font, std::deque<Fonts::Entry>& list) : font_(std::move(font)), list_(list) {}

    BitmapFont& font() { return font_; }

    void destroy() noexcept override {
        font_.freeSurfaces();
        std::erase_if(list_, [this](const Fonts::Entry& e) { return e.font == &font_; });
    }

private:
    BitmapFont font_;
    std::deque<Fonts::Entry>& list_;
};

const FontDefinition* findDefinition(std::string_view name) {
    const auto it = std::find_if(kFontDefinitions.begin(), kFontDefinitions.end(),
                                 [name](const FontDefinition& f) { return f.name == name; });
    return it == kFontDefinitions.end() ? nullptr : &*it;
}

}  // namespace

BitmapFont buildPaddedFont(SDLFuncs::Binding& sdl, FileImages& files, const FontDefinition& font,
                           const std::string& path) {
    SDL_Surface* file = files.acquireImage(path);
    if (!file) throw EGeneric::of("RESSOURCE", "Could not open font file " + path);
    const BitmapFontFunc::GlyphTable plain = BitmapFontFunc::GlyphTable::of(font, 0, kPlainSpacing);
    const std::string characters = expandCharacters(font.characters);
    SDLFuncs::Surface padded;
    try {
        const int glyphCount = static_cast<int>(characters.size());
        padded = SDLBitmapFont::makeFontSurface(sdl, sdl.mltSDLSurface_GetWidth(file) + 2 * glyphCount,
                                                sdl.mltSDLSurface_GetHeight(file) + 2);
        // Each glyph is copied as it stands, so its coverage reaches the
        // colour cache unchanged: blending white glyphs onto the empty sheet
        // instead would square it and thin every grey edge.
        const Painter to(sdl, padded.get());
        std::int32_t cursor = 1;
        for (char c : characters) {
            const IRect2D& glyph = BitmapFontFunc::getChar(plain, static_cast<unsigned char>(c));
            to.blitRect(file, glyph, {cursor, 1, glyph.w, glyph.h});
            cursor += glyph.w + plain.spacing();
        }
    } catch (...) {
        files.releaseImage(path);
        throw;
    }
    files.releaseImage(path);
    return BitmapFont(sdl, std::move(padded), BitmapFontFunc::GlyphTable::of(font, 2, -kPlainSpacing));
}

std::string Fonts::sheetPath(const FontDefinition& font) const {
    return directoryPrefix(config_, kFontsKey).append(font.sheetFile);
}

HeldFont Fonts::getFont(std::string_view name, const Colour& colour) {
    for (const Entry& e : list_) {
        if (e.name == name && e.colour == colour) {
            ++e.cell->useCount;
            return {ImageHandle{e.cell}, e.font};
        }
    }
    const FontDefinition* definition = findDefinition(name);
    if (!definition) throw EGeneric::of("RESSOURCE", "Font " + std::string(name) + " not found!\n");

    auto instance = std::make_unique<FontInstance>(buildPaddedFont(sdl_, files_, *definition, sheetPath(*definition)),
                                                   list_);
    BitmapFont* font = &instance->font();
    font->setColour(colour);
    font->setOutlined(true);
    ImageHandle handle = manager_.registerImage(std::string(name), std::move(instance));
    list_.push_front(Entry{std::string(name), colour, handle.cell, font});
    return {std::move(handle), font};
}

}  // namespace mekalo
