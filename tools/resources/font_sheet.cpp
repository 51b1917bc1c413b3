/*
 * Renders a font's characters with FreeType into a one-row greyscale sheet. Each cell is as wide
 * as the font's width table says and glyphHeight rows high. Each inked glyph is rendered and
 * narrowed when needed so that at least one column of its cell stays free. The highest ascent and
 * deepest descent over the whole set then fix one shared baseline that centres the ink vertically.
 * Glyphs are centred across their cells, and their coverage passes through a gamma curve before
 * being written as grey. The library and face live in unique_ptrs with deleters, so exceptions
 * still release them, and every failure throws std::runtime_error.
 */
#include "font_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace mekalo::resources {

namespace {

// Narrowing stops here: a glyph that needs more does not belong in its cell.
constexpr double kMinHorizontalScale = 0.5;

// Lets unique_ptr release the library and face on every return or throw.
struct LibraryDeleter {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType reports success as zero; any other code becomes an exception naming the step.
void check(FT_Error err, const std::string& what) {
    if (err != 0) throw std::runtime_error("FreeType failed to " + what + " (error " + std::to_string(err) + ")");
}

struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int top = 0;  // rows above the baseline
    std::vector<std::uint8_t> coverage;
};

std::string describe(char c) { return std::string("'") + c + "' (code " + std::to_string(static_cast<int>(c)) + ")"; }

// Light hinting snaps the horizontal stems and heights to the pixel rows
// and leaves the glyphs' shapes and widths as designed.
GlyphBitmap renderGlyph(FT_Face face, char c, FT_F26Dot6 width26, const GlyphStyle& style) {
    // Width and height are set apart in 26.6 fixed point at 72 dpi, so one point is one pixel.
    // Only the width varies while fitGlyph narrows.
    check(FT_Set_Char_Size(face, width26, static_cast<FT_F26Dot6>(style.pixelSize) * 64, 72, 72), "set the size");
    // Index 0 means the face has no glyph for the character.
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (index == 0) throw std::runtime_error("the face has no glyph for " + describe(c));
    check(FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT), "load " + describe(c));
    // The emboldening strength is given in pixels and converted to 26.6 units.
    if (style.embolden > 0)
        check(FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(std::lround(style.embolden * 64))),
              "embolden " + describe(c));
    check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), "render " + describe(c));

    const FT_Bitmap& bm = face->glyph->bitmap;
    GlyphBitmap g;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.top = face->glyph->bitmap_top;
    g.coverage.resize(static_cast<std::size_t>(g.width * g.rows));
    // Rows are read through the pitch, which can exceed the width, so the copy is packed tightly
    // as width × rows.
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[static_cast<std::size_t>(y * g.width + x)] = bm.buffer[y * bm.pitch + x];
    return g;
}

// The glyph at the full size, or, when its ink leaves no free column in a
// cell `cellWidth` wide, at the largest narrower size that does.
GlyphBitmap fitGlyph(FT_Face face, char c, int cellWidth, const GlyphStyle& style, std::ostream& log) {
    const FT_F26Dot6 full = static_cast<FT_F26Dot6>(style.pixelSize) * 64;
    // Each step takes 4/64 pixel off the width, down to half of it. At pixelSize 16, full is 1024
    // and the loop stops below 512. The log shows 960 as 93%.
    for (FT_F26Dot6 w = full; w >= full * kMinHorizontalScale; w -= 4) {
        GlyphBitmap g = renderGlyph(face, c, w, style);
        // cellWidth - 1 keeps at least one free column in the cell.
        if (g.width <= cellWidth - 1) {
            if (w != full)
                log << "  " << describe(c) << " narrowed to " << (100 * w / full) << "% for its " << cellWidth
                    << " px cell\n";
            return g;
        }
    }
    throw std::runtime_error(describe(c) + " does not fit its " + std::to_string(cellWidth) + " px cell");
}

// Maps coverage v to 255·(v/255)^gamma. With gamma 2, v = 128 gives about 64, so gamma above 1
// darkens partial coverage.
std::array<std::uint8_t, 256> coverageCurve(double gamma) {
    std::array<std::uint8_t, 256> curve{};
    for (int v = 0; v < 256; ++v)
        curve[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::lround(255.0 * std::pow(v / 255.0, gamma)));
    return curve;
}

}  // namespace

Image renderFontSheet(const FontDefinition& font, const GlyphStyle& style, std::ostream& log) {
    FT_Library rawLib = nullptr;
    check(FT_Init_FreeType(&rawLib), "start");
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> lib(rawLib);
    FT_Face rawFace = nullptr;
    check(FT_New_Face(lib.get(), style.faceFile.c_str(), 0, &rawFace), "open " + style.faceFile.string());
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);

    const std::string chars = expandCharacters(font.characters);
    // expandCharacters must yield exactly one width per character.
    if (chars.size() != font.widths.size())
        throw std::runtime_error(std::string(font.name) + ": the width table does not match the characters");

    std::vector<GlyphBitmap> glyphs(chars.size());
    int highest = 0;  // rows above the baseline, over the whole set
    int lowest = 0;   // rows below it
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(chars[i]);
        // Skipped characters keep an empty bitmap, so nothing is drawn for them but their cell
        // still advances.
        if (c <= 32 || c >= 127) continue;  // space and DEL have no ink
        glyphs[i] = fitGlyph(face.get(), chars[i], font.widths[i], style, log);
        highest = std::max(highest, glyphs[i].top);
        lowest = std::max(lowest, glyphs[i].rows - glyphs[i].top);
    }
    const int inkHeight = highest + lowest;
    if (inkHeight > font.glyphHeight)
        throw std::runtime_error(std::string(font.name) + ": the ink is " + std::to_string(inkHeight) +
                                 " rows high, the cells only " + std::to_string(font.glyphHeight));
    // Any spare rows are split, with the odd one going below. For highest 10, lowest 3 and
    // glyphHeight 16, the ink is 13 rows and the baseline is 11.
    const int baseline = highest + (font.glyphHeight - inkHeight) / 2;
    log << "  " << font.name << ": baseline below row " << baseline - 1 << ", ink rows " << baseline - highest << " to "
        << baseline + lowest - 1 << " of " << font.glyphHeight << "\n";

    const auto curve = coverageCurve(style.gamma);
    Image sheet(sheetWidth(font), font.glyphHeight);
    int cellX = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const GlyphBitmap& g = glyphs[i];
        // Centres the glyph in its cell by integer halving of the spare width.
        const int left = cellX + (font.widths[i] - g.width) / 2;
        const int top = baseline - g.top;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const auto v = curve[g.coverage[static_cast<std::size_t>(y * g.width + x)]];
                // set drops any pixel that falls outside the sheet.
                sheet.set(left + x, top + y, Rgb{v, v, v});
            }
        // Cells sit side by side from x = 0, in the order of the characters.
        cellX += font.widths[i];
    }
    return sheet;
}

}  // namespace mekalo::resources
