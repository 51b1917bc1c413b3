#pragma once
// Fonts: the fonts of the GUI, each (font, colour) pair built once and
// shared by every control that asks for it ("fontImages").
//
// getFont is the only way controls obtain a font. The first request of a
// pair reads the font's sheet file through FileImages (from the folder that
// app.config gives under "ui/fonts/", "./" by default), copies it into a
// padded sheet in which every glyph keeps a transparent border of one pixel,
// and gives the font its colour and its dark diagonal edge. Every further
// request of the same name and exactly the same colour counts one user more.
// The sheet file itself is given back at once and freed by the next idle
// drain of the file images.
//
// A control releases its font in its cleanup with releaseFont; the last
// release frees the font's surfaces at once and forgets it, so asking again
// builds it anew from the file.
//
// Usage:
//   HeldFont label = fonts.getFont("lucida-14", colourHighlight);
//   drawTextCentred(*label.font, painter, {0, 0, w, h}, text);
//   fonts.releaseFont(label.handle);

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "controls/app_config.h"
#include "controls/bitmap_font.h"
#include "controls/font_definitions.h"
#include "controls/image_manager.h"
#include "toolkit/colour.h"

namespace mekalo {

struct HeldFont {
    ImageHandle handle;               // give it back with Fonts::releaseFont
    SDLBitmapFont::BitmapFont* font;  // valid until then
};

class Fonts {
public:
    // The sheet folder is read from the configuration at every build, so the
    // configuration may be filled in after the fonts exist.
    Fonts(SDLFuncs::Binding& sdl, FileImages& files, const std::optional<AppConfig>& config)
        : sdl_(sdl), files_(files), config_(config) {}
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font of that name in that colour. Raises, of kind "RESSOURCE":
    //   "Font " + name + " not found!\n" for a name the program does not know;
    //   "Could not open font file " + path when the sheet cannot be loaded.
    // Nothing is registered when it raises.
    HeldFont getFont(std::string_view name, const Colour& colour);

    // One user fewer; the last frees the font at once. Raises the
    // "ImageRessource" error for a font already freed.
    void releaseFont(const ImageHandle& handle) { manager_.releaseHandle(handle); }

    // Where the sheet of the font is read from.
    std::string sheetPath(const FontDefinition& font) const;

    // The live (font, colour) pairs, newest first.
    struct Entry {
        std::string name;
        Colour colour;
        RegistrationCell cell;
        SDLBitmapFont::BitmapFont* font;
    };
    const std::deque<Entry>& fontList() const { return list_; }

    ImageManager& manager() { return manager_; }

private:
    SDLBitmapFont::BitmapFont buildFont(const FontDefinition& font);

    SDLFuncs::Binding& sdl_;
    FileImages& files_;
    const std::optional<AppConfig>& config_;
    ImageManager manager_;
    std::deque<Entry> list_;
};

// The font sheet as a font: the file's glyphs copied into a padded sheet,
// each glyph one pixel right of and below the corner of its cell, which is 2
// pixels wider and higher than the table's, with spacing -2 so text advances
// by the table's widths. Not coloured, not outlined. The file goes back to
// the manager before this returns. Raises "Could not open font file " + path
// (kind "RESSOURCE") when the file cannot be loaded.
SDLBitmapFont::BitmapFont buildPaddedFont(SDLFuncs::Binding& sdl, FileImages& files, const FontDefinition& font,
                                          const std::string& path);

}  // namespace mekalo
