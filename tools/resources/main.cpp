// make_resources FONT_DIR UI_DIR
//
// Writes the program's UI resources under UI_DIR (data/ui): the font sheets
// in fonts/, the look-and-feel bitmaps in lf/qor/ and app.config, which
// points the program at those two folders. FONT_DIR holds the DejaVu fonts
// (Debian's fonts-dejavu-core: /usr/share/fonts/truetype/dejavu).
//
// The output depends only on the fonts and the FreeType version: run twice,
// it writes the same bytes.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "bmp_image.h"
#include "font_sheet.h"
#include "look_and_feel.h"

namespace fs = std::filesystem;
using namespace mekalo;
using namespace mekalo::resources;

namespace {

// The UI font: DejaVu Sans at 13 px with its strokes thickened by 0.6 px,
// so that the grey edges, which the program's alpha blending makes fainter,
// still leave a firm stroke. The 13 px face fills the 15-row cells with its
// ascenders and descenders and fits nearly every glyph into its table width.
GlyphStyle lucidaStyle(const fs::path& fontDir) { return {fontDir / "DejaVuSans.ttf", 13, 0.6, 0.8}; }

// The small font of digits and letters: DejaVu Sans Mono Bold at 10 px, whose
// even advance suits the narrow, nearly equal cells.
GlyphStyle cleanStyle(const fs::path& fontDir) { return {fontDir / "DejaVuSansMono-Bold.ttf", 10, 0.0, 0.8}; }

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) throw std::runtime_error("could not write " + file.string());
}

void writeFontSheet(const FontDefinition& font, const GlyphStyle& style, const fs::path& dir) {
    std::cout << font.sheetFile << " from " << style.faceFile.filename().string() << " at " << style.pixelSize
              << " px\n";
    writeBmp(dir / font.sheetFile, renderFontSheet(font, style, std::cout));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_resources FONT_DIR UI_DIR\n";
        return 2;
    }
    const fs::path fontDir = argv[1];
    const fs::path uiDir = argv[2];
    try {
        const fs::path fonts = uiDir / "fonts";
        const fs::path lookAndFeel = uiDir / "lf" / "qor";
        fs::create_directories(fonts);
        fs::create_directories(lookAndFeel);

        writeFontSheet(kLucida14, lucidaStyle(fontDir), fonts);
        writeFontSheet(kClean14, cleanStyle(fontDir), fonts);
        for (const NamedImage& n : lookAndFeelImages()) writeBmp(lookAndFeel / n.fileName, n.image);
        // The program runs with UI_DIR as its working directory.
        writeText(uiDir / "app.config", "ui/lf/qor/=lf/qor/\nui/fonts/=fonts/\n");
    } catch (const std::exception& e) {
        std::cerr << "make_resources: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
