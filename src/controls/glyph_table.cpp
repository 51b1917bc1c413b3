/*
 * Builds the table that maps each character code to its glyph cell on a one-row font sheet, and
 * looks characters up in it. The constructor first finds the code range of every listed character
 * and sizes one optional cell per code in that range. It then walks the characters in sheet order,
 * laying their cells side by side from the left. find falls back to the default character's index,
 * and getChar raises a bug when even that gives no glyph.
 */
#include "controls/glyph_table.h"

#include <algorithm>
#include <string>

#include "errors/exceptions.h"

namespace mekalo::BitmapFontFunc {

GlyphTable::GlyphTable(std::span<const CharacterSpec> characters, std::span<const int> widths, int glyphHeight,
                       int spacing, char defaultCharacter)
    : spacing_(spacing) {
    if (characters.empty()) throw EGeneric::bug("No character specs in BitmapFontFunc!");
    // Codes go through unsigned char, so bytes above 127 become 128 to 255 rather than negative
    // values.
    auto code = [](char c) { return static_cast<std::int32_t>(static_cast<unsigned char>(c)); };
    std::int32_t highest = code(characters.front().first);
    lowest_ = highest;
    for (const CharacterSpec& item : characters) {
        // Both ends of every spec count toward the range; specs '0'..'9' and 'a'..'c' give lowest
        // 48 and highest 99, so the array has 52 entries.
        lowest_ = std::min({lowest_, code(item.first), code(item.last)});
        highest = std::max({highest, code(item.first), code(item.last)});
    }
    glyphs_.resize(static_cast<std::size_t>(highest - lowest_ + 1));
    // The default index may fall outside the array, or on a code without a cell; find then returns
    // null.
    defaultIndex_ = code(defaultCharacter) - lowest_;

    const std::string sheetOrder = expandCharacters(characters);
    std::int32_t x = 0;
    // Only as many characters get cells as there are widths; with 10 characters and 8 widths, the
    // last 2 stay empty.
    const std::size_t placed = std::min(sheetOrder.size(), widths.size());
    for (std::size_t i = 0; i < placed; ++i) {
        // With widths 5 and 6, the first character gets x = 0 and the second x = 5.
        glyphs_[static_cast<std::size_t>(code(sheetOrder[i]) - lowest_)] = IRect2D{x, 0, widths[i], glyphHeight};
        x += widths[i];
    }
}

GlyphTable GlyphTable::of(const FontDefinition& font, int grow, int spacing) {
    std::vector<int> widths(font.widths.begin(), font.widths.end());
    for (int& w : widths) w += grow;
    return GlyphTable(font.characters, widths, font.glyphHeight + grow, spacing, font.defaultCharacter);
}

const IRect2D* GlyphTable::entry(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= glyphs_.size()) return nullptr;
    const std::optional<IRect2D>& glyph = glyphs_[static_cast<std::size_t>(index)];
    return glyph ? &*glyph : nullptr;
}

const IRect2D* GlyphTable::find(unsigned char c) const {
    if (const IRect2D* glyph = entry(static_cast<std::int32_t>(c) - lowest_)) return glyph;
    return entry(defaultIndex_);
}

const IRect2D& getChar(const GlyphTable& table, unsigned char c) {
    if (const IRect2D* glyph = table.find(c)) return *glyph;
    throw EGeneric::bug("Invalid character in BitmapFontFunc.getChar: " + std::string(1, static_cast<char>(c)) +
                        " code: " + std::to_string(c));
}

}  // namespace mekalo::BitmapFontFunc
