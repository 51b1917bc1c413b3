// The drawing primitives, pixel by pixel on 32-bit surfaces, and the
// direct pixel access with its colour masks.

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"
#include "toolkit/colour.h"
#include "toolkit/painter.h"
#include "toolkit/pixel_access.h"
#include "toolkit/toolkit_test_support.h"

namespace mekalo {
namespace {

using SDLFuncs::Surface;
using test::RecordingBinding;
using test::Rows;
using test::rowsOf;

constexpr std::uint32_t kBackground = 0x0000FF;  // what the surface holds before a primitive draws

// The pixels the primitives draw ('.' is black), by the bytes of their level.
const std::map<std::uint32_t, char> kLegend = {
    {kBackground, '-'}, {0x404040, 'q'}, {0x808080, 'd'}, {0xBFBFBF, 'L'}, {0xFFCF82, 'H'}};

class Primitives : public ::testing::Test {
protected:
    // A 32-bit surface filled with the background colour.
    SDL_Surface* canvas(int w, int h) {
        surfaces_.push_back(sdl.mltSDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        SDL_Surface* s = surfaces_.back().get();
        sdl.mltSDL_FillRect(s, 0, 0, w, h, kBackground);
        return s;
    }
    Rows rows(SDL_Surface* s) { return rowsOf(sdl, s, kLegend); }

    RecordingBinding sdl;

private:
    std::vector<Surface> surfaces_;
};

TEST(Colours, BytesRoundHalvesToEven) {
    struct Case {
        double component;
        std::int32_t byte;
    };
    for (const Case& c : std::vector<Case>{{0.0, 0},
                                           {1.0, 255},
                                           {0.5, 128},  // 127.5
                                           {0.3, 76},   // 76.5
                                           {0.75, 191},
                                           {0.81, 207},
                                           {0.25, 64},
                                           {0.51, 130},
                                           {1.2, 306},    // not clamped: a pixel keeps 50 of it
                                           {-0.1, -26}})  // -25.5
        EXPECT_EQ(toColourByte(c.component), c.byte) << c.component;
    EXPECT_EQ(test::failureOf([] { toColourByte(std::nan("")); }), "Domain");
    EXPECT_EQ(test::failureOf([] { toColourByte(1e10); }), "Overflow");
    EXPECT_EQ(test::failureOf([] { toColourByte(std::numeric_limits<double>::infinity()); }), "Overflow");
}

TEST(Colours, ClampsLimitTheirRange) {
    EXPECT_EQ(addClampToOne(0.8, 0.3), 1.0);
    EXPECT_EQ(addClampToOne(0.2, 0.3), 0.5);
    EXPECT_EQ(addClampToOne(-0.5, 0.2), -0.5 + 0.2);  // nothing is done below 0
    EXPECT_EQ(clampUnit(1.5), 1.0);
    EXPECT_EQ(clampUnit(1.0), 1.0);
    EXPECT_EQ(clampUnit(0.0), 0.0);
    EXPECT_EQ(clampUnit(-2.0), 0.0);
    EXPECT_EQ(clampUnit(0.4), 0.4);
}

TEST_F(Primitives, FillsTakeTheColourBytes) {
    SDL_Surface* s = canvas(4, 2);
    Painter p(sdl, s);
    p.fillRectRGB({0, 0, 2, 2}, colourGrey50);
    p.fillRectRGB({2, 0, 2, 1}, grey(0.25));
    p.fillRectRGB({2, 1, 1, 1}, colourHighlight);
    EXPECT_EQ(rows(s), (Rows{"ddqq", "ddH-"}));
    EXPECT_EQ(sdl.mltQor_GetPixel(s, 2, 1), 0xFFCF82u);  // 255, 207, 130
}

// A width or height below 1 draws nothing, whatever the window system would
// make of it; a width beyond its 16-bit fields still reaches the clip's edge.
TEST_F(Primitives, FillsCutToTheClip) {
    SDL_Surface* s = canvas(5, 3);
    Painter p(sdl, s);
    for (const IRect2D& r : std::vector<IRect2D>{{1, 1, -1, 1}, {1, 1, 1, -1}, {1, 1, 0, 5}, {-3, 0, 2, 3}})
        p.fillRectRGB(r, colourBlack);
    EXPECT_EQ(rows(s), (Rows{"-----", "-----", "-----"}));
    EXPECT_EQ(sdl.callsTo("FillRect").size(), 1u);  // only the canvas's own fill
    p.fillRectRGB({1, 1, 70000, 1}, colourBlack);
    sdl.mltSDL_SetClipRect(s, 0, 0, 4, 3);
    Painter(sdl, s).fillRectRGB({-100, 2, 1 << 30, 1}, colourGrey50);
    EXPECT_EQ(rows(s), (Rows{"-----", "-....", "dddd-"}));
}

TEST_F(Primitives, InsetBoxIsDarkAboveAndLeftLightBelowAndRight) {
    SDL_Surface* s = canvas(5, 4);
    Painter(sdl, s).drawInsetBox(5, 4, colourHighlight);
    EXPECT_EQ(rows(s), (Rows{"ddddL", "dHHHL", "dHHHL", "LLLLL"}));
}

TEST_F(Primitives, SmallInsetBoxesDrawNoInnerFill) {
    struct Case {
        int w, h;
        Rows expected;
    };
    for (const Case& c : std::vector<Case>{{2, 2, {"dL-", "LL-", "---"}},
                                           {1, 1, {"L--", "---", "---"}},  // inner fill {1, 1, -1, -1}
                                           {3, 1, {"LLL", "---", "---"}},
                                           {0, 3, {"---", "---", "---"}}}) {
        SDL_Surface* s = canvas(3, 3);
        Painter(sdl, s).drawInsetBox(c.w, c.h, colourBlack);
        EXPECT_EQ(rows(s), c.expected) << c.w << " x " << c.h;
    }
}

TEST_F(Primitives, RaisedBoxIsLightButForItsRightAndBottomEdges) {
    SDL_Surface* s = canvas(6, 5);
    Painter p(sdl, s);
    p.drawRaisedBox({1, 1, 4, 3}, 0.2);  // light 0.5, dark 0.0
    EXPECT_EQ(rows(s), (Rows{"------", "-ddd.-", "-ddd.-", "-....-", "------"}));
    SDL_Surface* t = canvas(3, 2);
    Painter(sdl, t).drawRaisedBox({0, 0, 3, 2}, 0.8);  // light min(1.1, 1.0), dark 0.5
    EXPECT_EQ(sdl.mltQor_GetPixel(t, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(sdl.mltQor_GetPixel(t, 2, 1), 0x808080u);
}

TEST_F(Primitives, GroovesDrawTopBottomAndAMiddlePair) {
    struct Case {
        int y, w, h;
        Rows expected;
    };
    for (const Case& c : std::vector<Case>{
             {0, 3, 6, {"ddd-", "----", "ddd-", "ddd-", "----", "ddd-", "----"}},
             {1, 4, 5, {"----", "dddd", "dddd", "dddd", "----", "dddd", "----"}},
             {3, 2, 1, {"----", "----", "dd--", "dd--", "----", "----", "----"}},  // middle at y - 1 and y
         }) {
        SDL_Surface* s = canvas(4, 7);
        Painter(sdl, s).drawGroove(0.5, c.y, c.w, c.h);
        EXPECT_EQ(rows(s), c.expected) << c.y << ", " << c.h;
    }
}

TEST_F(Primitives, OutlinesAreOnePixelBorders) {
    SDL_Surface* s = canvas(6, 5);
    Painter p(sdl, s);
    p.outlineRect(0.5, {0, 0, 4, 3});
    p.outlineRect(0.25, {1, 4, 5, 1});  // one row: no side column of height -1
    EXPECT_EQ(rows(s), (Rows{"dddd--", "d--d--", "dddd--", "------", "-qqqqq"}));
}

TEST_F(Primitives, ImagesAreBlittedWholeAtTheirPosition) {
    Surface image = sdl.mltSDL_CreateRGBSurface(0, 2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    sdl.mltSDL_FillRect(image.get(), 0, 0, 2, 2, 0x808080);
    SDL_Surface* s = canvas(5, 4);
    sdl.mltSDL_SetClipRect(s, 0, 0, 4, 4);
    Painter p(sdl, s);
    p.blitClipped(image.get(), 3);     // row 0, cut to the clip
    p.blitClipped(image.get(), 0, 2);  // the check box's vertical placement
    p.blitClipped(nullptr, 0);         // an image that is not available
    p.blitRect(image.get(), {1, 1, 1, 1}, {1, 1, 9, 9});
    EXPECT_EQ(rows(s), (Rows{"---d-", "-d-d-", "dd---", "dd---"}));
}

// The strip's images record their positions: the left cap at x0, tiles from
// x0 + 4 every 16 pixels, the right cap 12 pixels before the end.
TEST_F(Primitives, ImageStripsPlaceCapsAndTiles) {
    Surface left = sdl.mltSDL_CreateRGBSurface(0, 4, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);     // surface1
    Surface middle = sdl.mltSDL_CreateRGBSurface(0, 16, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);  // surface2
    Surface right = sdl.mltSDL_CreateRGBSurface(0, 12, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);   // surface3
    SDL_Surface* s = canvas(100, 2);
    Painter p(sdl, s);
    struct Case {
        int x0, width;
        std::vector<int> positions;  // of every blit, in order
    };
    for (const Case& c : std::vector<Case>{{0, 16, {0, 4, 4}},
                                           {10, 47, {10, 14, 30, 45}},
                                           {0, 15, {0, 3}},
                                           {5, 0, {5, -7}},
                                           {0, 32, {0, 4, 20, 20}}}) {
        sdl.clearCalls();
        p.drawImageStrip(left.get(), middle.get(), right.get(), c.x0, c.width);
        std::vector<int> positions;
        for (const std::string& call : sdl.callsTo("BlitSurface")) {
            std::size_t comma = call.find("surface4, ");
            positions.push_back(std::stoi(call.substr(comma + 10)));
        }
        EXPECT_EQ(positions, c.positions) << c.x0 << ", " << c.width;
    }
    sdl.clearCalls();
    EXPECT_EQ(test::failureOf([&] { p.drawImageStrip(left.get(), middle.get(), right.get(), 3, -1); }), "Size");
    EXPECT_EQ(sdl.callsTo("BlitSurface").size(), 1u);  // the left cap only
    sdl.clearCalls();
    p.drawImageStrip(nullptr, middle.get(), nullptr, 0, 20);
    EXPECT_EQ(sdl.callsTo("BlitSurface").size(), 1u);
}

// Pixels of a 32-bit surface as values, for the mask tests.
std::uint32_t pixelAt(const PixelRegion& r, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, r.start + static_cast<std::ptrdiff_t>(y) * r.pitch + 4 * x, 4);
    return v;
}
void setPixel(const PixelRegion& r, int x, int y, std::uint32_t v) {
    std::memcpy(r.start + static_cast<std::ptrdiff_t>(y) * r.pitch + 4 * x, &v, 4);
}

class ColourMasks : public Primitives {
protected:
    ColourMasks()
        : mask_(sdl.mltSDL_CreateRGBSurface(0, 4, 3, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
          target_(sdl.mltSDL_CreateRGBSurface(0x10000, 4, 3, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)) {}

    SDL_Surface* mask() { return mask_.get(); }
    SDL_Surface* target() { return target_.get(); }

private:
    Surface mask_, target_;
};

TEST_F(ColourMasks, ReplaceWritesPremultipliedColourWithCoverageAsAlpha) {
    PixelAccess m(sdl, mask()), t(sdl, target());
    const PixelRegion from = m.region(0), to = t.region(0);
    setPixel(from, 0, 0, 0xFFFFFFFF);
    setPixel(from, 1, 0, 0x00FFFFFF);  // the mask's alpha plays no part
    setPixel(from, 2, 0, 0xFF000000);
    setPixel(from, 3, 0, 0x00808080);  // coverage 128
    setPixel(from, 0, 1, 0x00FF0000);  // (0 + 0 + 255) div 3 = 85
    setPixel(to, 2, 0, 0x12345678);
    colourMask(MaskMode::Replace, colourHighlight, from, to, 4, 2);
    EXPECT_EQ(pixelAt(to, 0, 0), 0xFFFFCF82u);
    EXPECT_EQ(pixelAt(to, 1, 0), 0xFFFFCF82u);
    EXPECT_EQ(pixelAt(to, 2, 0), 0x00000000u);
    // a = 128/255: alpha 128, red 128, green 103.68 -> 104, blue 65.28 -> 65
    EXPECT_EQ(pixelAt(to, 3, 0), 0x80806841u);
    EXPECT_EQ(pixelAt(to, 0, 1), 0x5555452Bu);  // 85, 85, 68.85 -> 69, 43.35 -> 43
    EXPECT_EQ(pixelAt(to, 0, 2), 0x00000000u);  // beyond h: untouched
}

TEST_F(ColourMasks, AlphaMaximumNeverLowersAnAlphaNorTouchesTheColour) {
    PixelAccess m(sdl, mask()), t(sdl, target());
    const PixelRegion from = m.region(0), to = t.region(0);
    setPixel(from, 0, 0, 0x00404040);  // coverage 64
    setPixel(from, 1, 0, 0x00C0C0C0);  // coverage 192
    setPixel(to, 0, 0, 0x80112233);
    setPixel(to, 1, 0, 0x80112233);
    colourMask(MaskMode::AlphaMax, colourWhite, from, to, 2, 1);
    EXPECT_EQ(pixelAt(to, 0, 0), 0x80112233u);
    EXPECT_EQ(pixelAt(to, 1, 0), 0xC0112233u);
}

// The font code shadows each pixel into its diagonal neighbours: blocks that
// start at (1, 1) and (0, 0) or (2, 2), and sizes cut to what both hold.
TEST_F(ColourMasks, RegionsStartOnTheDiagonalAndSizesAreCutToThem) {
    PixelAccess m(sdl, mask()), t(sdl, target());
    EXPECT_EQ(m.region(1).start, m.region(0).start + m.region(0).pitch + 4);
    EXPECT_EQ(m.region(2).columns, 2);
    EXPECT_EQ(m.region(2).rows, 1);
    EXPECT_EQ(m.region(3).rows, 0);
    setPixel(m.region(0), 1, 1, 0x00FFFFFF);
    setPixel(m.region(0), 2, 1, 0x00FFFFFF);
    colourMask(MaskMode::Replace, colourWhite, m.region(1), t.region(2), 2, 1);
    EXPECT_EQ(pixelAt(t.region(0), 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(t.region(0), 3, 2), 0xFFFFFFFFu);
    // Larger than either block, and below 1: only what fits, or nothing.
    colourMask(MaskMode::Replace, colourWhite, m.region(0), t.region(3), 100, 100);
    colourMask(MaskMode::Replace, colourWhite, m.region(0), t.region(0), 0, 3);
    colourMask(MaskMode::Replace, colourWhite, m.region(0), t.region(0), -1, 3);
    EXPECT_EQ(pixelAt(t.region(0), 0, 0), 0u);
}

// A surface the window system keeps encoded must be locked to be read; the
// lock lasts exactly as long as the access.
TEST_F(Primitives, PixelAccessLocksOnlyWhereItMust) {
    SDL_Surface* plain = canvas(3, 2);
    Surface keyed = sdl.mltSDL_CreateRGBSurface(0, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_EQ(sdl.drawing().mltSDL_SetColorKey(keyed.get(), 0x1000 | 0x4000, 0), 0);  // colour key, run-length
    sdl.mltSDL_BlitSurface(keyed.get(), 0, 0, 3, 2, plain, 0, 0, 3, 2);
    ASSERT_EQ(sdl.mltSDL_MUSTLOCK(keyed.get()), 1);
    sdl.clearCalls();
    {
        PixelAccess a(sdl, plain);
        PixelAccess b(sdl, keyed.get());
        EXPECT_NE(b.region(0).start, nullptr);
        EXPECT_EQ(sdl.calls(), (std::vector<std::string>{"LockSurface(surface2)"}));
    }
    EXPECT_EQ(sdl.calls(), (std::vector<std::string>{"LockSurface(surface2)", "UnlockSurface(surface2)"}));
}

}  // namespace
}  // namespace mekalo
