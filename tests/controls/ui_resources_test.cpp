// The resource files the program ships in data/ui (made by tools/resources):
// app.config points at the two folders, the font sheets match the font
// table cell for cell, and the look-and-feel bitmaps have the sizes the
// controls draw them at.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/app_config.h"
#include "controls/font_definitions.h"
#include "support/test_support.h"

namespace mekalo {
namespace {

const std::filesystem::path kUiDir = MEKALO_UI_DATA_DIR;

// The header fields that matter and the pixels, top row first.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
    std::uint8_t red(int x, int y) const { return rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
    bool grey(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>((y * width + x) * 3);
        return rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2];
    }
};

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

// Reads a bottom-up 24-bit BMP; other forms keep their header fields only.
Bitmap readBitmap(const std::filesystem::path& file) {
    const std::string b = test::readFileBytes(file);
    Bitmap bmp;
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0) {
        ADD_FAILURE() << file << " is not a BMP file";
        return bmp;
    }
    bmp.width = static_cast<std::int32_t>(le(b, 18, 4));
    bmp.height = static_cast<std::int32_t>(le(b, 22, 4));
    bmp.bitsPerPixel = static_cast<int>(le(b, 28, 2));
    bmp.compression = le(b, 30, 4);
    if (bmp.bitsPerPixel != 24 || bmp.width <= 0 || bmp.height <= 0) return bmp;
    const std::size_t offset = le(b, 10, 4);
    const std::size_t rowBytes = (static_cast<std::size_t>(bmp.width) * 3 + 3) & ~std::size_t{3};
    if (b.size() < offset + rowBytes * static_cast<std::size_t>(bmp.height)) {
        ADD_FAILURE() << file << " is shorter than its pixels";
        return bmp;
    }
    for (int y = 0; y < bmp.height; ++y) {
        const std::size_t row = offset + rowBytes * static_cast<std::size_t>(bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) {
            const std::size_t p = row + static_cast<std::size_t>(x) * 3;
            bmp.rgb.push_back(static_cast<std::uint8_t>(b[p + 2]));
            bmp.rgb.push_back(static_cast<std::uint8_t>(b[p + 1]));
            bmp.rgb.push_back(static_cast<std::uint8_t>(b[p]));
        }
    }
    return bmp;
}

bool columnHasInk(const Bitmap& sheet, int x) {
    for (int y = 0; y < sheet.height; ++y)
        if (sheet.red(x, y) != 0) return true;
    return false;
}

TEST(UiResources, AppConfigPointsTheProgramAtTheFontAndLookAndFeelFolders) {
    EXPECT_EQ(test::readFileBytes(kUiDir / "app.config"), "ui/lf/qor/=lf/qor/\nui/fonts/=fonts/\n");
    const auto config = readAppConfig(kUiDir / "app.config");
    EXPECT_EQ(directoryPrefix(config, kLookAndFeelKey), "lf/qor/");
    EXPECT_EQ(directoryPrefix(config, kFontsKey), "fonts/");
    for (const FontDefinition& font : kFontDefinitions)
        EXPECT_TRUE(
            std::filesystem::exists(kUiDir / (directoryPrefix(config, kFontsKey) + std::string(font.sheetFile))))
            << font.sheetFile;
    EXPECT_TRUE(std::filesystem::exists(kUiDir / (directoryPrefix(config, kLookAndFeelKey) + "ButtonOut.bmp")));
}

// Cell for cell as the font table lays it out: a glyph in every cell but
// those of space and DEL, grey coverage only, and never two neighbouring
// glyphs touching, since the drawing advances by exactly the cell width.
TEST(UiResources, FontSheetsHoldOneGreyGlyphPerCellOfTheFontTable) {
    for (const FontDefinition& font : kFontDefinitions) {
        SCOPED_TRACE(std::string(font.name));
        const Bitmap sheet = readBitmap(kUiDir / "fonts" / font.sheetFile);
        ASSERT_EQ(sheet.bitsPerPixel, 24);
        EXPECT_EQ(sheet.compression, 0u);
        ASSERT_EQ(sheet.width, sheetWidth(font));
        ASSERT_EQ(sheet.height, font.glyphHeight);

        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x) ASSERT_TRUE(sheet.grey(x, y)) << "pixel " << x << ", " << y;

        const std::string chars = expandCharacters(font.characters);
        int cellX = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const int w = font.widths[i];
            bool ink = false;
            for (int x = cellX; x < cellX + w; ++x) ink = ink || columnHasInk(sheet, x);
            const bool blank = chars[i] == ' ' || chars[i] == '\x7f';
            EXPECT_EQ(ink, !blank) << "character code " << static_cast<int>(chars[i]);
            if (i > 0) {
                EXPECT_FALSE(columnHasInk(sheet, cellX - 1) && columnHasInk(sheet, cellX))
                    << "glyphs touch before code " << static_cast<int>(chars[i]);
            }
            cellX += w;
        }
    }
}

TEST(UiResources, LookAndFeelBitmapsHaveTheSizesTheControlsDrawThemAt) {
    struct Expected {
        const char* file;
        int width;
        int height;
    };
    const Expected bitmaps[] = {
        {"ButtonOut.bmp", 140, 32},
        {"ButtonIn.bmp", 140, 32},
        {"CheckBoxUnchecked.bmp", 14, 14},
        {"CheckBoxChecked.bmp", 14, 14},
        {"TabIndexSelectedLeft.bmp", 4, 24},
        {"TabIndexSelectedMiddle.bmp", 16, 24},
        {"TabIndexSelectedRight.bmp", 12, 24},
        {"TabIndexUnselectedLeft.bmp", 4, 24},
        {"TabIndexUnselectedMiddle.bmp", 16, 24},
        {"TabIndexUnselectedRight.bmp", 12, 24},
    };
    for (const Expected& e : bitmaps) {
        SCOPED_TRACE(e.file);
        const Bitmap bmp = readBitmap(kUiDir / "lf" / "qor" / e.file);
        EXPECT_EQ(bmp.bitsPerPixel, 24);
        EXPECT_EQ(bmp.compression, 0u);
        EXPECT_EQ(bmp.width, e.width);
        EXPECT_EQ(bmp.height, e.height);
    }
    // The program renders the window background itself.
    EXPECT_FALSE(std::filesystem::exists(kUiDir / "lf" / "qor" / "QorWindowBackground.bmp"));
}

}  // namespace
}  // namespace mekalo
