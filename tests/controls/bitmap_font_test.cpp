// The bitmap fonts: where each glyph stands on its sheet, one shared font per
// (name, colour), text drawn where the table and the centring put it, in
// its colour with a dark diagonal edge, and the font's failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controls/app_config.h"
#include "controls/bitmap_font.h"
#include "controls/controls_test_support.h"
#include "controls/fonts.h"
#include "controls/glyph_table.h"
#include "controls/image_manager.h"
#include "errors/exceptions.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"
#include "toolkit/painter.h"

namespace mekalo {
namespace {

using BitmapFontFunc::GlyphTable;
using SDLBitmapFont::BitmapFont;

void expectBug(const std::function<void()>& step, const std::string& message) {
    test::expectGenericError(step, true, "", message);
}

void expectGeneric(const std::function<void()>& step, const std::string& kind, const std::string& message) {
    test::expectGenericError(step, false, kind, message);
}

// The x of the cell of a lucida-14 character on the file's sheet.
int lucidaCellX(char c) {
    int x = 0;
    for (int code = 32; code < static_cast<unsigned char>(c); ++code) x += kLucida14.widths[code - 32];
    return x;
}

TEST(GlyphTable, CharactersFindTheirCellsOrTheDefault) {
    const GlyphTable lucida = GlyphTable::of(kLucida14, 0, 2);
    const GlyphTable clean = GlyphTable::of(kClean14, 0, 2);
    const GlyphTable padded = GlyphTable::of(kLucida14, 2, -2);
    struct Case {
        const GlyphTable* table;
        unsigned char c;
        IRect2D cell;
    };
    const IRect2D question{lucidaCellX('?'), 0, 9, 15};
    const Case cases[] = {
        {&lucida, ' ', {0, 0, 8, 15}},
        {&lucida, 'A', {lucidaCellX('A'), 0, 11, 15}},
        {&lucida, 127, {lucidaCellX('~') + 10, 0, 6, 15}},
        {&lucida, 31, question},   // below the font: the default '?'
        {&lucida, 128, question},  // above it
        {&lucida, 233, question},
        {&lucida, 0, question},
        {&clean, '0', {0, 0, 8, 12}},
        {&clean, 'A', {67, 0, 7, 12}},
        {&clean, 'z', {407, 0, 6, 12}},
        {&padded, 'A', {lucidaCellX('A') + 2 * 33, 0, 13, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        ASSERT_NE(c.table->find(c.c), nullptr);
        EXPECT_EQ(BitmapFontFunc::getChar(*c.table, c.c), c.cell);
    }
}

// clean-14's default '/' lies below its lowest character, so whatever it
// lacks has no glyph at all.
TEST(GlyphTable, ACharacterWithoutGlyphOrUsableDefaultIsABug) {
    const GlyphTable clean = GlyphTable::of(kClean14, 0, 2);
    for (unsigned char c : {':', '@', '[', '`', ' ', '/', '{'}) {
        EXPECT_EQ(clean.find(c), nullptr) << c;
        expectBug([&] { BitmapFontFunc::getChar(clean, c); },
                  "Invalid character in BitmapFontFunc.getChar: " + std::string(1, static_cast<char>(c)) +
                      " code: " + std::to_string(c));
    }
}

TEST(GlyphTable, BuildsFromWhatTheListAndTheWidthsGive) {
    expectBug([] { GlyphTable({}, {}, 10, 2, '?'); }, "No character specs in BitmapFontFunc!");

    // Too few widths: the rest have no glyph. A character listed twice keeps
    // its later cell.
    const CharacterSpec items[] = {{'a', 'c'}, {'a', 'a'}};
    const int widths[] = {3, 4, 5, 6, 7};
    const GlyphTable t(items, widths, 9, 1, 'b');
    EXPECT_EQ(t.find('a')->x, 12);
    EXPECT_EQ(t.find('a')->w, 6);
    EXPECT_EQ(*t.find('c'), (IRect2D{7, 0, 5, 9}));
    const int fewer[] = {3};
    const GlyphTable short_(items, fewer, 9, 1, 'b');
    EXPECT_EQ(short_.find('b'), nullptr);
    EXPECT_EQ(short_.find('c'), nullptr);
    EXPECT_EQ(short_.find('a')->w, 3);
}

// The shipped sheets in a copy of data/ui, as the program is installed.
class FontsTest : public ::testing::Test, protected test::InstalledUi {
protected:
    // A screen-like surface (no alpha) filled with one grey.
    SDL_Surface* makeScreen(int w, int h, std::uint8_t grey) {
        screens.push_back(sdl.mltSDL_CreateRGBSurface(0, w, h, 32, 0xff0000, 0xff00, 0xff, 0));
        SDL_Surface* s = screens.back().get();
        sdl.mltSDL_FillRect(s, 0, 0, w, h, sdl.mltSDL_MapRGB(sdl.mltSDLSurface_GetFormat(s), grey, grey, grey));
        return s;
    }

    test::RecordingBinding sdl;
    FileImages files{sdl};
    Fonts fonts{sdl, files, config};
    std::vector<SDLFuncs::Surface> screens;
};

TEST_F(FontsTest, OneInstancePerNameAndExactColour) {
    HeldFont a = fonts.getFont("lucida-14", colourHighlight);
    HeldFont b = fonts.getFont("lucida-14", colourHighlight);
    EXPECT_EQ(a.font, b.font);
    EXPECT_EQ(a.handle.cell, b.handle.cell);
    EXPECT_EQ(a.handle.cell->useCount, 2);
    EXPECT_EQ(sdl.callsTo("LoadBMP").size(), 1u);

    HeldFont c = fonts.getFont("lucida-14", colourWhite);
    HeldFont d = fonts.getFont("lucida-14", Colour{1.0, 0.81, 0.51 + 1e-12});
    HeldFont e = fonts.getFont("clean-14", colourHighlight);
    EXPECT_NE(c.font, a.font);
    EXPECT_NE(d.font, a.font) << "colours that differ by any amount are different";
    EXPECT_NE(e.font, a.font);
    ASSERT_EQ(fonts.fontList().size(), 4u);
    EXPECT_EQ(fonts.fontList().front().font, e.font) << "newest first";

    for (const HeldFont* f : {&a, &b, &c, &d, &e}) fonts.releaseFont(f->handle);
    EXPECT_TRUE(fonts.fontList().empty());
}

TEST_F(FontsTest, AFontIsPaddedOutlinedAndInItsColour) {
    HeldFont held = fonts.getFont("lucida-14", colourSelection);
    const BitmapFont& font = *held.font;
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(font.sheet()), 851 + 2 * 96);
    EXPECT_EQ(fontHeight(font), 17);
    EXPECT_TRUE(font.outlined());
    EXPECT_EQ(font.colour(), colourSelection);
    EXPECT_EQ(font.glyphs().spacing(), -2);
    EXPECT_EQ(font.cache(), nullptr) << "rendered at the first draw";
    fonts.releaseFont(held.handle);
}

// The sheet file is given back as soon as the font is built; the next idle
// drain frees it, and the font lives on without it.
TEST_F(FontsTest, TheSheetFileGoesAtTheNextDrain) {
    HeldFont held = fonts.getFont("lucida-14", colourWhite);
    const Registration* sheet = files.find("fonts/FontLucida14ASCII.bmp");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->useCount, 0);
    drainImageManager(files.manager());
    EXPECT_EQ(files.find("fonts/FontLucida14ASCII.bmp"), nullptr);

    // A second colour before the drain would reuse the loaded file; after it
    // the file is read again.
    HeldFont other = fonts.getFont("lucida-14", colourBlack);
    EXPECT_EQ(sdl.callsTo("LoadBMP").size(), 2u);
    fonts.releaseFont(held.handle);
    fonts.releaseFont(other.handle);
}

TEST_F(FontsTest, TheLastReleaseFreesTheFontAndTheNextRequestBuildsItAnew) {
    HeldFont first = fonts.getFont("clean-14", colourWhite);
    HeldFont second = fonts.getFont("clean-14", colourWhite);
    SDL_Surface* screen = makeScreen(40, 20, 0);
    drawStringOn(*first.font, Painter(sdl, screen), 0, 0, "a");
    const std::string sheet = sdl.nameOf(first.font->sheet());
    const std::string cache = sdl.nameOf(first.font->cache());
    sdl.clearCalls();
    fonts.releaseFont(first.handle);
    EXPECT_EQ(fonts.fontList().size(), 1u);
    EXPECT_TRUE(sdl.callsTo("FreeSurface").empty()) << "still held";

    sdl.clearCalls();
    fonts.releaseFont(second.handle);
    const std::vector<std::string> frees = sdl.callsTo("FreeSurface");
    EXPECT_EQ(frees, (std::vector<std::string>{"FreeSurface(" + cache + ")", "FreeSurface(" + sheet + ")"}));
    EXPECT_TRUE(fonts.fontList().empty());
    EXPECT_TRUE(second.handle.cell->freed());
    EXPECT_TRUE(fonts.manager().registry().size() == 1u) << "the freed registration leaves at the drain";
    drainImageManager(fonts.manager());
    EXPECT_TRUE(fonts.manager().registry().empty());

    drainImageManager(files.manager());
    HeldFont again = fonts.getFont("clean-14", colourWhite);
    EXPECT_NE(again.handle.cell, second.handle.cell);
    EXPECT_EQ(sdl.callsTo("LoadBMP").size(), 1u) << "read from the file again";
    fonts.releaseFont(again.handle);
}

TEST_F(FontsTest, UnknownFontsAndMissingSheetsRaiseAndRegisterNothing) {
    expectGeneric([&] { fonts.getFont("helvetica-12", colourWhite); }, "RESSOURCE", "Font helvetica-12 not found!\n");

    std::filesystem::remove(cwd / "fonts/FontClean14.bmp");
    expectGeneric([&] { fonts.getFont("clean-14", colourWhite); }, "RESSOURCE",
                  "Could not open font file fonts/FontClean14.bmp");

    std::optional<AppConfig> none;
    Fonts unconfigured(sdl, files, none);
    expectGeneric([&] { unconfigured.getFont("lucida-14", colourWhite); }, "RESSOURCE",
                  "Could not open font file ./FontLucida14ASCII.bmp");

    EXPECT_TRUE(fonts.fontList().empty());
    EXPECT_TRUE(fonts.manager().registry().empty());
    EXPECT_TRUE(unconfigured.manager().registry().empty());
    EXPECT_TRUE(files.manager().registry().empty());
}

TEST_F(FontsTest, TextIsPlacedByTheCentringFormula) {
    HeldFont held = fonts.getFont("lucida-14", colourWhite);
    SDL_Surface* screen = makeScreen(100, 20, 0);
    ASSERT_EQ(textWidth(*held.font, "ABC"), 31);
    sdl.clearCalls();
    drawTextCentred(*held.font, Painter(sdl, screen), {0, 0, 100, 20}, "ABC");
    std::vector<std::string> blits = sdl.callsTo("BlitSurface");
    ASSERT_EQ(blits.size(), 3u);
    const std::string cache = sdl.nameOf(held.font->cache());
    const std::string target = sdl.nameOf(screen);
    const int a = lucidaCellX('A') + 2 * 33;  // on the padded sheet
    EXPECT_EQ(blits[0],
              "BlitSurface(" + cache + ", " + std::to_string(a) + ", 0, 13, 17, " + target + ", 35, 1, 13, 17)");
    EXPECT_EQ(blits[1],
              "BlitSurface(" + cache + ", " + std::to_string(a + 13) + ", 0, 11, 17, " + target + ", 46, 1, 11, 17)");

    // From a left edge, centred in rows only; a height of 1 rounds down.
    sdl.clearCalls();
    drawTextVCentred(*held.font, Painter(sdl, screen), 7, 3, 1, "A");
    EXPECT_EQ(sdl.callsTo("BlitSurface").at(0),
              "BlitSurface(" + cache + ", " + std::to_string(a) + ", 0, 13, 17, " + target + ", 7, -6, 13, 17)");
    fonts.releaseFont(held.handle);
}

TEST_F(FontsTest, WidthsFollowTheTableAndMissingCharacters) {
    HeldFont lucida = fonts.getFont("lucida-14", colourWhite);
    HeldFont clean = fonts.getFont("clean-14", colourWhite);
    struct Case {
        const BitmapFont* font;
        std::string text;
        int width;
    };
    const Case cases[] = {
        {lucida.font, "", 0},
        {lucida.font, " ", 8},
        {lucida.font, "Mekalo", 13 + 9 + 10 + 9 + 5 + 11},
        {lucida.font, "\x01\xe9", 9 + 9},  // drawn as '?'
        {clean.font, "abc", 6 + 7 + 6},
        {clean.font, "ab:c", 6 + 7 + 6},  // the colon has no glyph and takes no room
        {clean.font, "a c", 6 + 4 + 6},   // a space without a glyph moves on by 6 - 2
    };
    for (const Case& c : cases) EXPECT_EQ(textWidth(*c.font, c.text), c.width) << c.text;
    fonts.releaseFont(lucida.handle);
    fonts.releaseFont(clean.handle);
}

// What each text draws, pixel for pixel, against what another drawing gives.
TEST_F(FontsTest, MissingCharactersDrawAsTheDefaultOrNothing) {
    HeldFont lucida = fonts.getFont("lucida-14", colourHighlight);
    HeldFont clean = fonts.getFont("clean-14", colourHighlight);
    auto draw = [&](BitmapFont& font, std::vector<std::pair<int, std::string>> pieces) {
        SDL_Surface* s = makeScreen(60, 20, 40);
        for (const auto& [x, text] : pieces) drawStringOn(font, Painter(sdl, s), x, 1, text);
        return test::rowsOf(sdl, s);
    };
    EXPECT_EQ(draw(*lucida.font, {{2, "\x7f\x1f"}}), draw(*lucida.font, {{2, "\x7f?"}}));
    EXPECT_EQ(draw(*lucida.font, {{2, "a\xff"}}), draw(*lucida.font, {{2, "a?"}}));
    EXPECT_EQ(draw(*clean.font, {{2, "ab:c"}}), draw(*clean.font, {{2, "abc"}}));
    EXPECT_EQ(draw(*clean.font, {{2, "a c"}}), draw(*clean.font, {{2, "a"}, {2 + 6 + 4, "c"}}));
    EXPECT_EQ(draw(*clean.font, {{2, ""}}), draw(*clean.font, {}));
    EXPECT_NE(draw(*clean.font, {{2, "a"}}), draw(*clean.font, {}));
    fonts.releaseFont(lucida.handle);
    fonts.releaseFont(clean.handle);
}

// The coverage of the file's sheet at (x, y): its grey level.
class SheetFile {
public:
    SheetFile(SDLFuncs::Binding& sdl, const std::filesystem::path& file)
        : sdl_(sdl), surface_(sdl.mltSDL_LoadBMP(file.string())) {}
    int coverage(int x, int y) const {
        const std::uint32_t v = sdl_.mltQor_GetPixel(surface_.get(), x, y);
        return static_cast<int>(((v >> 16 & 0xff) + (v >> 8 & 0xff) + (v & 0xff)) / 3);
    }

private:
    SDLFuncs::Binding& sdl_;
    SDLFuncs::Surface surface_;
};

// Draws "Mekalo Converter" centred in an area of a grey screen, in the warm
// label colour, and checks it against the file's sheet: every fully inked
// pixel of a glyph shows the exact colour one pixel right of and below its
// place in the glyph's cell, a pixel without ink whose down-right neighbour
// is well inked is darkened by the edge, and nothing
// outside the cells the table gives (with their one-pixel border) changed.
void expectTextMatchesTheSheet(SDLFuncs::Binding& sdl, Fonts& fonts) {
    const std::string text = "Mekalo Converter";
    const IRect2D area{10, 4, 180, 32};
    HeldFont held = fonts.getFont("lucida-14", colourHighlight);
    const int width = textWidth(*held.font, text);
    const int x0 = area.x + area.w / 2 - width / 2;
    const int y0 = area.y + area.h / 2 - 9;  // (-17) div 2 = -9

    SDLFuncs::Surface screen = sdl.mltSDL_CreateRGBSurface(0, 200, 40, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_Surface* s = screen.get();
    SDL_PixelFormat* format = sdl.mltSDLSurface_GetFormat(s);
    const std::uint32_t background = sdl.mltSDL_MapRGB(format, 60, 60, 60);
    sdl.mltSDL_FillRect(s, 0, 0, 200, 40, background);
    drawTextCentred(*held.font, Painter(sdl, s), area, text);

    const SheetFile sheet(sdl, test::kUiDataDir / "fonts/FontLucida14ASCII.bmp");
    const std::uint32_t ink = sdl.mltSDL_MapRGB(format, 255, 207, 130);
    int cursor = x0, full = 0, edges = 0, firstFull = 200, lastFull = -1;
    for (char c : text) {
        const int cellX = lucidaCellX(c), w = kLucida14.widths[static_cast<unsigned char>(c) - 32];
        for (int gx = 0; gx < w; ++gx) {
            for (int gy = 0; gy < 15; ++gy) {
                const int sx = cursor + 1 + gx, sy = y0 + 1 + gy;
                if (sheet.coverage(cellX + gx, gy) == 255) {
                    ++full;
                    firstFull = std::min(firstFull, sx), lastFull = std::max(lastFull, sx);
                    EXPECT_EQ(sdl.mltQor_GetPixel(s, sx, sy), ink) << c << " at " << gx << ", " << gy;
                } else if (sheet.coverage(cellX + gx, gy) == 0 && gx + 1 < w && gy + 1 < 15 &&
                           sheet.coverage(cellX + gx + 1, gy + 1) >= 200) {
                    ++edges;
                    const std::uint32_t p = sdl.mltQor_GetPixel(s, sx, sy);
                    EXPECT_TRUE((p & 0xff) < 60 && (p >> 8 & 0xff) < 60 && (p >> 16 & 0xff) < 60)
                        << c << " edge at " << gx << ", " << gy << " is not darker: " << std::hex << p;
                }
            }
        }
        cursor += w;
    }
    EXPECT_EQ(cursor, x0 + width);
    EXPECT_GT(full, 80);
    EXPECT_GT(edges, 10);

    int left = 200, right = -1, top = 40, bottom = -1;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (sdl.mltQor_GetPixel(s, x, y) == background) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    // The ink reaches the first and the last glyph and stays inside the
    // cells, one pixel of edge included.
    EXPECT_GE(left, x0);
    EXPECT_LE(left, firstFull);
    EXPECT_LE(right, x0 + width + 1);
    EXPECT_GE(right, lastFull);
    EXPECT_GE(top, y0);
    EXPECT_LE(bottom, y0 + 16);
    fonts.releaseFont(held.handle);
}

TEST_F(FontsTest, TextInkSpansTheTableWidthWhereTheCentringPutsIt) { expectTextMatchesTheSheet(sdl, fonts); }

TEST_F(FontsTest, TextDrawsTheSameOverTheRealBinding) {
    SDLFuncs::SdlBinding real;
    FileImages realFiles(real);
    Fonts realFonts(real, realFiles, config);
    expectTextMatchesTheSheet(real, realFonts);
}

TEST_F(FontsTest, ACacheThatCannotBeRenderedRaises) {
    HeldFont held = fonts.getFont("lucida-14", colourWhite);
    held.font->freeSurfaces();
    SDL_Surface* screen = makeScreen(20, 20, 0);
    expectGeneric([&] { drawStringOn(*held.font, Painter(sdl, screen), 0, 0, "A"); }, "CacheNotReady",
                  "No cache rendered in SDLBitmapFont.drawStringOn!");
    fonts.releaseFont(held.handle);
}

}  // namespace
}  // namespace mekalo
