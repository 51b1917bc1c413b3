#pragma once
// BitmapFontFunc: where each character's glyph stands on a font sheet.
//
// A sheet is one row of glyph cells; the table gives each character of the
// font's list its cell {x, 0, width, glyph height}, one array entry per code
// from the lowest to the highest code of the list. A code the font lacks
// takes the glyph of the default character when that lies inside the array;
// otherwise the character has no glyph at all.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "controls/font_definitions.h"
#include "toolkit/irect2d.h"

namespace mekalo::BitmapFontFunc {

class GlyphTable {
public:
    // The cells of the listed characters, laid side by side from x = 0 with
    // the given widths. Characters without a width stay without a glyph,
    // surplus widths are ignored, and a character listed twice keeps its
    // later cell. An empty list raises the bug "No character specs in
    // BitmapFontFunc!".
    GlyphTable(std::span<const CharacterSpec> characters, std::span<const int> widths, int glyphHeight, int spacing,
               char defaultCharacter);

    // The table of a font definition, its widths and height grown by `grow`
    // pixels each and with the given spacing (the padded sheet's table).
    static GlyphTable of(const FontDefinition& font, int grow, int spacing);

    // The character's cell, else the default character's, else null.
    const IRect2D* find(unsigned char c) const;

    // Pixels added to every advance (negative on a padded sheet).
    int spacing() const { return spacing_; }

private:
    const IRect2D* entry(std::int32_t index) const;

    std::int32_t lowest_ = 0;
    std::vector<std::optional<IRect2D>> glyphs_;
    std::int32_t defaultIndex_ = 0;
    int spacing_ = 0;
};

// The character's glyph as find gives it; a character without one raises the
// bug "Invalid character in BitmapFontFunc.getChar: " + c + " code: " + code.
const IRect2D& getChar(const GlyphTable& table, unsigned char c);

}  // namespace mekalo::BitmapFontFunc
