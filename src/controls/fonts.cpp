#include "controls/fonts.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

using SDLBitmapFont::BitmapFont;

// The spacing of a sheet as the file holds it: glyphs 2 pixels apart, so the
// padded sheet drawn from it gets its one-pixel borders.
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
    const int w = sdl.mltSDLSurface_GetWidth(file);
    const int h = sdl.mltSDLSurface_GetHeight(file);
    SDLFuncs::Surface plainSheet;
    try {
        plainSheet = SDLBitmapFont::makeFontSurface(sdl, w, h);
        sdl.mltSDL_BlitSurface(file, 0, 0, w, h, plainSheet.get(), 0, 0, w, h);
    } catch (...) {
        files.releaseImage(path);
        throw;
    }
    files.releaseImage(path);
    BitmapFont plain(sdl, std::move(plainSheet), BitmapFontFunc::GlyphTable::of(font, 0, kPlainSpacing));

    // Drawn with the plain font at (1, 1), every glyph advances by its width
    // + 2 and lands one pixel inside its enlarged cell.
    const std::string characters = expandCharacters(font.characters);
    const int glyphCount = static_cast<int>(characters.size());
    SDLFuncs::Surface padded = SDLBitmapFont::makeFontSurface(sdl, w + 2 * glyphCount, h + 2);
    drawStringOn(plain, Painter(sdl, padded.get()), 1, 1, characters);
    plain.freeSurfaces();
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
