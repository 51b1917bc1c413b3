#pragma once
// Renders a font sheet from an outline font: one row of glyph cells laid out
// as the program's font table says, grey coverage on black.

#include <filesystem>
#include <iosfwd>

#include "bmp_image.h"
#include "controls/font_definitions.h"

namespace mekalo::resources {

struct GlyphStyle {
    std::filesystem::path faceFile;  // an outline font FreeType reads
    int pixelSize;                   // the em in pixels
    double embolden;                 // pixels added to every stroke's width
    double gamma;                    // coverage exponent; below 1 firms up grey edges
};

// Every glyph stands on one baseline, chosen so that the ink of the whole
// set is centred in the cell height, and is centred in its cell with at least
// one free column, so neighbours never touch. A glyph too wide for its cell is
// rendered narrower (a smaller horizontal size, hinted again), never cut.
// Space and DEL stay blank. Throws std::runtime_error when the ink of the set
// is taller than the cells or a glyph cannot be made to fit; writes one line
// per narrowed glyph to `log`.
Image renderFontSheet(const FontDefinition& font, const GlyphStyle& style, std::ostream& log);

}  // namespace mekalo::resources
