/*
 * Draws one picture of the GUI resources onto a rendered window background. drawResourcePicture
 * gets four held fonts from the pools into a PictureFonts, then passes one Painter and those fonts
 * to five section drawers at fixed tops (10, 206, 262, 478, 558) down the page. Each section draws
 * a blue heading at its top and its content from about 22 pixels lower. The two bitmap sections
 * acquire their look-and-feel images from the pools and release them before they return, and the
 * fonts are released after the last section.
 */
#include "controls/support/resource_picture.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "controls/look_and_feel.h"
#include "toolkit/colour.h"
#include "toolkit/painter.h"
#include "toolkit/window_background.h"

namespace mekalo::test {

namespace {

using SDLBitmapFont::BitmapFont;

constexpr Colour kLabelBlue = colourSelection;  // text labels and check box labels
constexpr Colour kWarm = colourHighlight;       // buttons, lists, text fields

// Three lucida-14 fonts in white, warm and blue, plus clean-14 in white, in the order
// drawResourcePicture initialises them; each HeldFont's handle is given back at the end.
struct PictureFonts {
    HeldFont white, warm, blue, whiteClean;
};

// A cell box in a lighter grey behind each glyph, as wide and high as the
// glyph's padded cell, so a glyph that touched its cell's edge would show it.
void drawGlyphCell(const Painter& p, BitmapFont& font, char c, int x, int y) {
    const std::string text(1, c);
    // The box is 2 pixels wider than the glyph's text width and one font height tall, so a glyph 7
    // pixels wide sits on a 9-pixel-wide box.
    p.fillRectRGB({x, y, textWidth(font, text) + 2, fontHeight(font)}, grey(0.4));
    drawStringOn(font, p, x, y, text);
}

void drawLucidaCells(const Painter& p, PictureFonts& f, int top) {
    drawStringOn(*f.blue.font, p, 16, top,
                 "lucida-14: the 96 cells of codes 32 to 127 (space and DEL blank), white on its cell, warm beside it");
    // Six rows of 26 pixels plus 8 of margin make the panel 164 high, starting 22 below the
    // heading.
    p.fillRectRGB({12, top + 22, 936, 6 * 26 + 8}, colourGrey20);
    for (int row = 0; row < 6; ++row) {
        const int y = top + 28 + row * 26;
        // Row r starts at code 32 + 16r, so the six rows run from 32..47 to 112..127, 96 codes in
        // all, each row labelled with its first code.
        const int first = 32 + 16 * row;
        drawStringOn(*f.blue.font, p, 20, y, std::to_string(first));
        for (int i = 0; i < 16; ++i) {
            const char c = static_cast<char>(first + i);
            // Columns are 54 pixels apart from x 64, so the last starts at 64 + 15 * 54 = 874; the
            // warm copy stands 22 pixels right of the white glyph.
            const int x = 64 + i * 54;
            drawGlyphCell(p, *f.white.font, c, x, y);
            drawStringOn(*f.warm.font, p, x + 22, y, std::string(1, c));
        }
    }
}

void drawCleanCells(const Painter& p, PictureFonts& f, int top) {
    drawStringOn(*f.blue.font, p, 16, top, "clean-14: the 62 glyphs of 0-9, A-Z and a-z on their cells");
    p.fillRectRGB({12, top + 22, 936, 26}, colourGrey20);
    int x = 20;
    // Glyphs are packed by their own width plus a 6-pixel gap, in the order expandCharacters gives
    // for the clean-14 definition.
    for (char c : expandCharacters(kClean14.characters)) {
        drawGlyphCell(p, *f.whiteClean.font, c, x, top + 27);
        x += textWidth(*f.whiteClean.font, std::string(1, c)) + 6;
    }
}

void drawTextSamples(const Painter& p, PictureFonts& f, int top) {
    drawStringOn(*f.blue.font, p, 16, top, "Text in the controls' colours on the list grey 0.2 and the page grey 0.3");
    constexpr std::array<std::string_view, 3> kLines = {
        "The quick brown fox jumps over the lazy dog.",
        "PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS",
        "0123456789 +-*/=<>()[]{} !?.,:;'\"`~@#$%^&_|\\",
    };
    // Two panels side by side, grey 0.2 at x 12 and grey 0.3 at x 484, each 464 wide.
    const std::array<Colour, 2> panels = {colourGrey20, colourGrey30};
    for (std::size_t k = 0; k < panels.size(); ++k) {
        const int x0 = 12 + static_cast<int>(k) * 472;
        // 3 fonts times 3 lines times 18 pixels, plus 8 of margin, make each panel 170 high.
        p.fillRectRGB({x0, top + 22, 464, 3 * 3 * 18 + 8}, panels[k]);
        int y = top + 26;
        // Each panel shows nine lines, 18 pixels apart: the three samples in warm, then in blue,
        // then in white.
        for (HeldFont* font : {&f.warm, &f.blue, &f.white}) {
            for (std::string_view line : kLines) {
                drawStringOn(*font->font, p, x0 + 8, y, line);
                y += 18;
            }
        }
    }
}

void drawControls(const Painter& p, ImagePools& pools, PictureFonts& f, int top) {
    drawStringOn(*f.blue.font, p, 16, top, "Button views, check boxes and a tab index drawn with the bitmaps");
    const int y = top + 24;
    // The three bitmap sets are acquired once, indexed by their position in each set, and released
    // at the end of the function.
    LookAndFeelImages buttons = LookAndFeelImages::acquire(pools.fileImages, pools.config, kButtonBitmaps);
    LookAndFeelImages boxes = LookAndFeelImages::acquire(pools.fileImages, pools.config, kCheckBoxBitmaps);
    LookAndFeelImages tabs = LookAndFeelImages::acquire(pools.fileImages, pools.config, kTabIndexBitmaps);

    p.blitClipped(buttons[1], 20, y);
    drawTextCentred(*f.warm.font, p, {20, y, 140, 32}, "convert");
    // The second button's label is drawn one pixel right and one pixel lower than the first one's.
    p.blitClipped(buttons[0], 172, y);
    drawTextCentred(*f.warm.font, p, {173, y + 1, 140, 32}, "convert");

    const char* labels[] = {"Swap Y and Z", "Flip V texture coordinates"};
    for (int i = 0; i < 2; ++i) {
        const IRect2D box{330, y + i * 20, 200, 18};
        SDL_Surface* image = boxes[i == 0 ? 1 : 0];
        // The 14-pixel-high image is centred on the 18-high row (box.y + 9 - 7 = box.y + 2), and
        // the label starts 18 pixels to its right.
        p.blitClipped(image, box.x, box.y + box.h / 2 - 7);
        drawTextVCentred(*f.blue.font, p, box.x + 18, box.y, box.h, labels[i]);
    }

    // Three tabs of 120 pixels, the first selected, over a page.
    const int x0 = 580, tabWidth = 120, tabHeight = 24;
    // The page strip below the tabs is 3 * 120 = 360 wide and starts tabHeight below y.
    p.fillRectRGB({x0, y + tabHeight, 3 * tabWidth, 16}, colourGrey30);
    const char* names[] = {"Output", "Textures", "Coordinates"};
    for (int i = 0; i < 3; ++i) {
        const std::size_t set = i == 0 ? 0 : 3;  // left, right, middle of one state
        // Unselected labels move one pixel right and down, as the tab row test expects.
        const int d = i == 0 ? 0 : 1;
        const int x = x0 + i * tabWidth;
        // The tiles from x + 4 every 16 pixels, the right piece ending at the
        // tab's right edge.
        const Painter row(p.binding(), p.surface(), {x0, y, 3 * tabWidth, tabHeight});
        row.blitClipped(tabs[set], x, y);
        // With tabWidth 120, the tiles start at x + 4, 20, ..., 100 while t < x + 108, which makes
        // seven tiles; the last one reaches x + 116 and the right piece drawn next covers it.
        for (int t = x + 4; t < x + tabWidth - 12; t += 16) row.blitClipped(tabs[set + 2], t, y);
        row.blitClipped(tabs[set + 1], x + tabWidth - 12, y);
        // The selected tab's label is white and the others are warm.
        drawTextCentred(i == 0 ? *f.white.font : *f.warm.font, row, {x + d, y + d, tabWidth, tabHeight}, names[i]);
    }

    buttons.release(pools.fileImages, pools.config);
    boxes.release(pools.fileImages, pools.config);
    tabs.release(pools.fileImages, pools.config);
}

void drawBitmaps(const Painter& p, ImagePools& pools, PictureFonts& f, int top) {
    drawStringOn(*f.blue.font, p, 16, top, "Every look-and-feel bitmap as it is stored");
    struct Column {
        std::span<const std::string_view> set;
        int x, y, pitch;
    };
    // Buttons are listed at x 20 every 40 pixels, check boxes below them every 24, and tab pieces
    // at x 480 every 28.
    const Column columns[] = {{kButtonBitmaps, 20, top + 24, 40},
                              {kCheckBoxBitmaps, 20, top + 104, 24},
                              {kTabIndexBitmaps, 480, top + 24, 28}};
    for (const Column& column : columns) {
        LookAndFeelImages images = LookAndFeelImages::acquire(pools.fileImages, pools.config, column.set);
        for (std::size_t i = 0; i < column.set.size(); ++i) {
            const int y = column.y + static_cast<int>(i) * column.pitch;
            SDL_Surface* image = images[i];
            p.blitClipped(image, column.x, y);
            // A missing image counts as 0 x 0, so its label still sits at least 26 pixels to the
            // right, is centred in at least 17 rows and reads "(missing)".
            const int w = image ? pools.sdl.mltSDLSurface_GetWidth(image) : 0;
            const int h = image ? pools.sdl.mltSDLSurface_GetHeight(image) : 0;
            const std::string name(column.set[i]);
            drawTextVCentred(*f.white.font, p, column.x + std::max(w, 16) + 10, y, std::max(h, 17),
                             image ? name + "  " + std::to_string(w) + " x " + std::to_string(h)
                                   : name + "  (missing)");
        }
        images.release(pools.fileImages, pools.config);
    }
}

}  // namespace

SDLFuncs::Surface drawResourcePicture(ImagePools& pools) {
    SDLFuncs::Binding& sdl = pools.sdl;
    // The background is rendered at the full picture size from new noise tables.
    SDLFuncs::Surface picture = renderWindowBackground(sdl, makeNoiseTables(), kPictureWidth, kPictureHeight);
    const Painter p(sdl, picture.get());

    PictureFonts f{pools.fonts.getFont("lucida-14", colourWhite), pools.fonts.getFont("lucida-14", kWarm),
                   pools.fonts.getFont("lucida-14", kLabelBlue), pools.fonts.getFont("clean-14", colourWhite)};
    drawLucidaCells(p, f, 10);
    drawCleanCells(p, f, 206);
    drawTextSamples(p, f, 262);
    drawControls(p, pools, f, 478);
    drawBitmaps(p, pools, f, 558);
    // The fonts are released only after every section has drawn with them.
    for (HeldFont* font : {&f.white, &f.warm, &f.blue, &f.whiteClean}) pools.fonts.releaseFont(font->handle);
    return picture;
}

}  // namespace mekalo::test
