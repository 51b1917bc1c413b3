// Drawing through the real binding on in-memory surfaces: how rectangles are
// read and cut, clip rectangles, blits, colours, single pixels and
// sub-surfaces. None of it needs the window system started.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sdl_test_support.h"

namespace mekalo {
namespace {

using namespace test;
using SDLFuncs::SdlBinding;
using SDLFuncs::Surface;

// The masks of the surfaces made by make, so a pure colour equals its mask.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

struct Drawing : ::testing::Test {
    // The binding is built with LogFiles::Skip, the same setting the audio tests pass where no log
    // file is wanted.
    SdlBinding sdl{SDLFuncs::LogFiles::Skip};

    // A 32-bit surface, every pixel 0.
    Surface make(int w, int h) { return sdl.mltSDL_CreateRGBSurface(0, w, h, 32, kRed, kGreen, kBlue, 0); }
    // Maps the three pure colours to letters, so blits can show which source row landed where.
    Rows rows(SDL_Surface* s) { return rowsOf(sdl, s, {{kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}}); }
    // The four values are the clip's x, y, width and height. The "Max" getters give the size, not
    // the far corner, as ClipMaxGettersGiveTheClipSize shows.
    std::vector<int> clipOf(SDL_Surface* s) {
        return {sdl.mltSDLSurface_GetClipMinX(s), sdl.mltSDLSurface_GetClipMinY(s), sdl.mltSDLSurface_GetClipMaxX(s),
                sdl.mltSDLSurface_GetClipMaxY(s)};
    }
};

// ---------------------------------------------------------------------------
// Fills: rectangles are read with 16-bit widths and cut in full arithmetic.

TEST_F(Drawing, FillsAreCutToTheClipWithoutWrapping) {
    struct Case {
        const char* what;
        int x, y, w, h;
        Rows expected;
    };
    // A width of 65536 reads as 0 because widths are taken as 16 bits, but positions are not
    // wrapped: if they were, y = 65537 would be row 1 and x = -65535 column 1. With w or h = -1
    // the fill runs to the clip's far edge from wherever it starts. For x = -2, w = 4 the columns
    // are -2 to 1, and the clip keeps only column 1.
    const std::vector<Case> cases = {
        {"inside", 2, 1, 3, 2, {"..........", "..###.....", "..###.....", ".........."}},
        {"w = -1 reaches the clip's right edge", 3, 1, -1, 1, {"..........", "...######.", "..........", ".........."}},
        {"h = -1 reaches the clip's bottom", 1, 2, 1, -1, {"..........", "..........", ".#........", ".#........"}},
        {"left of the clip", -2, 0, 4, 1, {".#........", "..........", "..........", ".........."}},
        {"a width of 65536 is 0", 0, 0, 65536, 4, {"..........", "..........", "..........", ".........."}},
        {"y = 40000 with h = -1", 0, 40000, -1, -1, {"..........", "..........", "..........", ".........."}},
        {"y = 65537 is not row 1", 0, 65537, 5, 2, {"..........", "..........", "..........", ".........."}},
        {"x = -40000", -40000, 0, 100, 4, {"..........", "..........", "..........", ".........."}},
        {"x = -65535 is not column 1", -65535, 0, 5, 4, {"..........", "..........", "..........", ".........."}},
        {"x = -40000 with w = -1 reaches from the clip's left",
         -40000,
         3,
         -1,
         1,
         {"..........", "..........", "..........", ".########."}},
    };
    // A fresh surface for each case keeps fills from adding up.
    for (const Case& c : cases) {
        Surface s = make(10, 4);
        // Clip columns 1 to 8 on all rows, leaving columns 0 and 9 as unreachable borders. The
        // result 1 means the cut rectangle is not empty.
        ASSERT_EQ(sdl.mltSDL_SetClipRect(s.get(), 1, 0, 8, 4), 1);
        // FillRect returns 0 even when the cut leaves nothing to draw.
        EXPECT_EQ(sdl.mltSDL_FillRect(s.get(), c.x, c.y, c.w, c.h, 1), 0) << c.what;
        EXPECT_EQ(rowsOf(sdl, s.get()), c.expected) << c.what;
    }
}

TEST_F(Drawing, ClipRectanglesAreCutToTheSurface) {
    Surface s = make(10, 4);
    // Starting at x = 10 on a 10-wide surface leaves nothing, so the result is 0 and the clip
    // becomes all zeros.
    EXPECT_EQ(sdl.mltSDL_SetClipRect(s.get(), 10, 0, 50, 20), 0);
    EXPECT_EQ(clipOf(s.get()), (std::vector<int>{0, 0, 0, 0}));
    // w = -1 reaches the right edge, giving 10 - 4 = 6. Rows -3 to 1 are cut to rows 0 to 1,
    // giving height 2.
    EXPECT_EQ(sdl.mltSDL_SetClipRect(s.get(), 4, -3, -1, 5), 1);
    EXPECT_EQ(clipOf(s.get()), (std::vector<int>{4, 0, 6, 2}));
    EXPECT_EQ(sdl.mltSDL_SetClipRect(s.get(), -40000, 0, 100, 4), 0);
    EXPECT_EQ(clipOf(s.get()), (std::vector<int>{0, 0, 0, 0}));
    // With an empty clip even a fill of the whole surface draws nothing.
    EXPECT_EQ(sdl.mltSDL_FillRect(s.get(), 0, 0, -1, -1, 1), 0);
    EXPECT_EQ(rowsOf(sdl, s.get()), (Rows{"..........", "..........", "..........", ".........."}));
}

TEST_F(Drawing, ClipMaxGettersGiveTheClipSize) {
    Surface s = make(80, 30);
    sdl.mltSDL_SetClipRect(s.get(), 10, 0, 50, 20);
    EXPECT_EQ(clipOf(s.get()), (std::vector<int>{10, 0, 50, 20}));
}

TEST_F(Drawing, FillAndClipOfNullSurfacesFail) {
    EXPECT_EQ(sdl.mltSDL_FillRect(nullptr, 0, 0, 1, 1, 1), -1);
    EXPECT_EQ(sdl.mltSDL_SetClipRect(nullptr, 0, 0, 1, 1), 0);
    // Null surfaces give -1 from FillRect and BlitSurface but 0 from SetClipRect.
    EXPECT_EQ(sdl.mltSDL_BlitSurface(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1), -1);
}

// ---------------------------------------------------------------------------
// Blits.

TEST_F(Drawing, BlitsAreCutToTheSourceAndTheDestinationClip) {
    struct Case {
        const char* what;
        int sx, sy, sw, sh, dx, dy;
        Rows expected;
    };
    // The source is 3 x 2: a red row over a green row.
    const std::vector<Case> cases = {
        {"whole", 0, 0, 3, 2, 1, 1, {"......", ".RRR..", ".GGG..", "......"}},
        {"sw = -1 takes the rest of the source", 1, 0, -1, -1, 0, 0, {"RR....", "GG....", "......", "......"}},
        {"source left of its surface", -2, 0, 3, 1, 0, 0, {"..R...", "......", "......", "......"}},
        {"left of the destination", 0, 0, 3, 2, -2, 2, {"......", "......", "R.....", "G....."}},
        {"beyond the destination clip", 0, 0, 3, 2, 4, 3, {"......", "......", "......", "....R."}},
        {"dx = 40000", 0, 0, 3, 2, 40000, 0, {"......", "......", "......", "......"}},
        {"dx = 65538 is not column 2", 0, 0, 3, 2, 65538, 0, {"......", "......", "......", "......"}},
        {"dy = -65535 is not row 1", 0, 0, 3, 2, 0, -65535, {"......", "......", "......", "......"}},
    };
    // Red in row 0 and green in row 1, so each copied pixel shows which source row it came from.
    Surface source = make(3, 2);
    sdl.mltSDL_FillRect(source.get(), 0, 0, 3, 1, kRed);
    sdl.mltSDL_FillRect(source.get(), 0, 1, 3, 1, kGreen);
    // The destination is 6 wide but clipped to columns 0 to 4, so column 5 stays empty in every
    // case. For "source left of its surface", source columns -2 to 0 keep only column 0, which
    // lands two columns right of dx, at column 2.
    for (const Case& c : cases) {
        Surface d = make(6, 4);
        sdl.mltSDL_SetClipRect(d.get(), 0, 0, 5, 4);
        // The destination's width and height play no part.
        EXPECT_EQ(sdl.mltSDL_BlitSurface(source.get(), c.sx, c.sy, c.sw, c.sh, d.get(), c.dx, c.dy, 1, 1), 0) << c.what;
        EXPECT_EQ(rows(d.get()), c.expected) << c.what;
    }
}

// Glyphs are copied from sheets with per-pixel alpha: the colour is blended,
// the destination keeps its own alpha.
TEST_F(Drawing, BlitsFromPerPixelAlphaBlendColourAndKeepTheDestinationAlpha) {
    const std::uint32_t kAlpha = 0xFF000000;
    // 0x10000 is SDL's source-alpha flag, and the glyph has an alpha mask, so its pixels carry
    // their own alpha.
    Surface glyph = sdl.mltSDL_CreateRGBSurface(0x10000, 1, 1, 32, kRed, kGreen, kBlue, kAlpha);
    Surface target = sdl.mltSDL_CreateRGBSurface(0, 1, 1, 32, kRed, kGreen, kBlue, kAlpha);
    sdl.mltSDL_FillRect(glyph.get(), 0, 0, 1, 1, 0x80FF0000);   // half-transparent red
    sdl.mltSDL_FillRect(target.get(), 0, 0, 1, 1, 0xC80000FF);  // blue, alpha 200
    ASSERT_EQ(sdl.mltSDL_BlitSurface(glyph.get(), 0, 0, 1, 1, target.get(), 0, 0, 1, 1), 0);
    std::uint32_t p = sdl.mltQor_GetPixel(target.get(), 0, 0);
    EXPECT_EQ(p >> 24, 200u);
    // Alpha 0x80 gives about half of each colour: red 255 * 128 / 255 is about 128, and blue keeps
    // about 127 of its 255. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((p >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 1);
}

// ---------------------------------------------------------------------------
// Colours and single pixels.

TEST_F(Drawing, MapRGBUsesTheLowEightBitsOfEachComponent) {
    Surface s = make(1, 1);
    SDL_PixelFormat* f = sdl.mltSDLSurface_GetFormat(s.get());
    // 256 keeps only its low byte, 0. 0x1FF becomes 0xFF, and -1 also becomes 0xFF.
    EXPECT_EQ(sdl.mltSDL_MapRGB(f, 256, 1, 2), 0x000102u);
    EXPECT_EQ(sdl.mltSDL_MapRGB(f, 0x1FF, -1, 0x80), 0xFFFF80u);
    // GetRGB stores the components, and the three getters after it read them back.
    sdl.mltSDL_GetRGB(0x123456, f);
    EXPECT_EQ((std::vector<int>{sdl.mltSDL_GetRGB_R(), sdl.mltSDL_GetRGB_G(), sdl.mltSDL_GetRGB_B()}),
              (std::vector<int>{0x12, 0x34, 0x56}));
}

TEST_F(Drawing, PixelsOfEveryDepth) {
    struct Case {
        int depth;
        std::uint32_t rMask, gMask, bMask;
        std::uint32_t redValue;  // what GetPixel reads after putting (255, 0, 0)
    };
    // At 8 bits the masks are 3-3-2 and at 16 bits 5-6-5. Full red fills exactly the red mask at
    // each depth.
    const std::vector<Case> cases = {
        {8, 0xE0, 0x1C, 0x03, 0xE0},
        {16, 0xF800, 0x07E0, 0x001F, 0xF800},
        {24, kRed, kGreen, kBlue, kRed},
        {32, kRed, kGreen, kBlue, kRed},
    };
    for (const Case& c : cases) {
        Surface s = sdl.mltSDL_CreateRGBSurface(0, 3, 2, c.depth, c.rMask, c.gMask, c.bMask, 0);
        ASSERT_TRUE(s) << c.depth;
        sdl.mltQor_PutPixel(s.get(), 255, 0, 0, 2, 1);
        EXPECT_EQ(sdl.mltQor_GetPixel(s.get(), 2, 1), c.redValue) << c.depth;
        EXPECT_EQ(sdl.mltQor_GetPixel(s.get(), 1, 1), 0u) << c.depth;
        // Outside the surface nothing is written, and nothing is read.
        sdl.mltQor_PutPixel(s.get(), 255, 255, 255, 3, 0);
        sdl.mltQor_PutPixel(s.get(), 255, 255, 255, -1, 1);
        EXPECT_EQ(sdl.mltQor_GetPixel(s.get(), 0, 1), 0u) << c.depth;
        EXPECT_EQ(sdl.mltQor_GetPixel(s.get(), 3, 0), 0u) << c.depth;
    }
}

TEST_F(Drawing, TwentyFourBitPixelsKeepTheRedByteWhereTheShiftSays) {
    Surface s = sdl.mltSDL_CreateRGBSurface(0, 2, 1, 24, kRed, kGreen, kBlue, 0);
    sdl.mltQor_PutPixel(s.get(), 0xAB, 0x01, 0x02, 1, 0);
    // Each 24-bit pixel takes 3 bytes in this one-row surface, so pixel 1 starts at byte 3.
    const auto* bytes = static_cast<const std::uint8_t*>(sdl.mltSDLSurface_GetPixels(s.get()));
    EXPECT_EQ(bytes[3 + 2], 0xAB);  // red shift 16: byte 2 of the pixel
    EXPECT_EQ(bytes[3 + 1], 0x01);
    EXPECT_EQ(bytes[3 + 0], 0x02);
    // GetPixel puts the three bytes back into one value by the same shifts.
    EXPECT_EQ(sdl.mltQor_GetPixel(s.get(), 1, 0), 0xAB0102u);
}

TEST_F(Drawing, ColourKeyTakesTheWholeKey) {
    Surface s = make(1, 1);
    // The key is kept whole on a 32-bit surface.
    ASSERT_EQ(sdl.mltSDL_SetColorKey(s.get(), 0x1000, 0x123456), 0);  // source colour key
    EXPECT_EQ(SDLFuncs::mltSDLPixelFormat_GetColorKey(sdl.mltSDLSurface_GetFormat(s.get())), 0x123456u);
    // The alpha 0x180 keeps only 0x80.
    ASSERT_EQ(sdl.mltSDL_SetAlpha(s.get(), 0x10000, 0x180), 0);
    EXPECT_EQ(SDLFuncs::mltSDLPixelFormat_GetAlpha(sdl.mltSDLSurface_GetFormat(s.get())), 0x80);
}

// ---------------------------------------------------------------------------
// Sub-surfaces.

TEST_F(Drawing, SubSurfaceSharesThePixelsAtItsOffset) {
    Surface parent = make(40, 20);
    Surface sub = sdl.mltQor_MakeSubSurface(parent.get(), 10, 5, 8, 6);
    ASSERT_TRUE(sub);
    int pitch = sdl.mltSDLSurface_GetPitch(parent.get());
    const auto* base = static_cast<const char*>(sdl.mltSDLSurface_GetPixels(parent.get()));
    // The offset is 5 rows of pitch plus 10 pixels of 4 bytes, which makes 40 bytes.
    EXPECT_EQ(static_cast<const char*>(sdl.mltSDLSurface_GetPixels(sub.get())), base + 5 * pitch + 40);
    EXPECT_EQ(sdl.mltSDLSurface_GetPitch(sub.get()), pitch);
    EXPECT_EQ(sdl.mltSDLSurface_GetFormat(sub.get()), sdl.mltSDLSurface_GetFormat(parent.get()));
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(sub.get()), 8);
    EXPECT_EQ(sdl.mltSDLSurface_GetHeight(sub.get()), 6);
    EXPECT_EQ(clipOf(sub.get()), (std::vector<int>{0, 0, 8, 6}));
    // The sub-surface shares the parent's pitch and format object and needs no locking.
    EXPECT_EQ(sdl.mltSDL_MUSTLOCK(sub.get()), 0);
}

// Each case makes one sub-surface of a 10 x 4 parent and fills all of it
// with w = h = -1: exactly its block inside the parent changes, and its clip
// rectangle is that block in its own coordinates.
TEST_F(Drawing, SubSurfacesReachOnlyTheirBlockOfTheParent) {
    struct Case {
        const char* what;
        int x, y, w, h;
        std::vector<int> clip;
        Rows expected;
    };
    // For "at a negative offset", x = -5 with width 7 covers parent columns 0 to 1, so the clip
    // starts at the sub-surface's column 5 and is 2 wide. For "larger than the parent", the block
    // is the whole parent, at (1, 1) in the sub-surface's own coordinates.
    const std::vector<Case> cases = {
        {"inside", 2, 1, 3, 2, {0, 0, 3, 2}, {"..........", "..###.....", "..###.....", ".........."}},
        {"at a negative offset", -5, 1, 7, 2, {5, 0, 2, 2}, {"..........", "##........", "##........", ".........."}},
        {"above the parent", 8, -3, 4, 5, {0, 3, 2, 2}, {"........##", "........##", "..........", ".........."}},
        // Its rows end at the parent's right edge: nothing spills into the next row.
        {"past the right edge", 7, 0, 8, 2, {0, 0, 3, 2}, {".......###", ".......###", "..........", ".........."}},
        {"past the bottom", 0, 3, 2, 9, {0, 0, 2, 1}, {"..........", "..........", "..........", "##........"}},
        {"wholly left", -20, 0, 5, 4, {0, 0, 0, 0}, {"..........", "..........", "..........", ".........."}},
        {"wholly below", 0, 40000, 5, 4, {0, 0, 0, 0}, {"..........", "..........", "..........", ".........."}},
        {"empty", 2, 2, 0, 3, {0, 0, 0, 0}, {"..........", "..........", "..........", ".........."}},
        {"larger than the parent",
         -1,
         -1,
         12,
         6,
         {1, 1, 10, 4},
         {"##########", "##########", "##########", "##########"}},
    };
    for (const Case& c : cases) {
        Surface parent = make(10, 4);
        Surface sub = sdl.mltQor_MakeSubSurface(parent.get(), c.x, c.y, c.w, c.h);
        ASSERT_TRUE(sub) << c.what;
        // Width and height report the asked size, not the part inside the parent.
        EXPECT_EQ(sdl.mltSDLSurface_GetWidth(sub.get()), c.w) << c.what;
        EXPECT_EQ(sdl.mltSDLSurface_GetHeight(sub.get()), c.h) << c.what;
        EXPECT_EQ(clipOf(sub.get()), c.clip) << c.what;
        EXPECT_EQ(sdl.mltSDL_FillRect(sub.get(), 0, 0, -1, -1, 1), 0) << c.what;
        EXPECT_EQ(rowsOf(sdl, parent.get()), c.expected) << c.what;
    }
}

// The toolkit draws a child from its own top-left corner, also when that
// corner lies outside the parent.
TEST_F(Drawing, SubSurfaceCoordinatesStartAtTheAskedCorner) {
    Surface parent = make(10, 4);
    // The block covers parent columns 0 to 2 and rows 0 to 2, which are columns 5 to 7 and rows 1
    // to 3 in the sub-surface's coordinates.
    Surface sub = sdl.mltQor_MakeSubSurface(parent.get(), -5, -1, 8, 4);
    sdl.mltSDL_FillRect(sub.get(), 5, 1, 1, 1, kRed);    // parent (0, 0)
    sdl.mltSDL_FillRect(sub.get(), 7, 3, 5, 5, kGreen);  // parent (2, 2), cut to the sub-surface
    sdl.mltSDL_FillRect(sub.get(), 0, 0, 5, 4, kBlue);   // all outside the parent
    sdl.mltQor_PutPixel(sub.get(), 0, 0, 255, 6, 2);     // parent (1, 1)
    sdl.mltQor_PutPixel(sub.get(), 0, 0, 255, 4, 2);     // outside the parent: nothing
    EXPECT_EQ(rows(parent.get()), (Rows{"R.........", ".B........", "..G.......", ".........."}));
    // The green pixel is read back at sub-surface (7, 3), the same spot it was written. A spot
    // outside the parent reads as 0.
    EXPECT_EQ(sdl.mltQor_GetPixel(sub.get(), 7, 3), kGreen);
    EXPECT_EQ(sdl.mltQor_GetPixel(sub.get(), 4, 3), 0u);

    // A clip rectangle is set in the same coordinates, cut to the block.
    EXPECT_EQ(sdl.mltSDL_SetClipRect(sub.get(), 0, 0, 7, -1), 1);
    EXPECT_EQ(clipOf(sub.get()), (std::vector<int>{5, 1, 2, 3}));
    // Columns 0 to 4 lie wholly left of the block, so the result is 0 with width 0.
    EXPECT_EQ(sdl.mltSDL_SetClipRect(sub.get(), 0, 0, 5, 4), 0);
    EXPECT_EQ(clipOf(sub.get()).at(2), 0);
}

TEST_F(Drawing, SubSurfacesOfSubSurfacesAddTheirOffsets) {
    Surface parent = make(10, 4);
    Surface outer = sdl.mltQor_MakeSubSurface(parent.get(), -3, 1, 10, 6);  // parent columns 0..6, rows 1..3
    // The inner block is kept within outer's block as well as the parent. Parent columns -2 to 1
    // and rows 0 to 2 are cut to columns 0 to 1 and rows 1 to 2, which in inner's coordinates are
    // x from 2 and y from 1.
    Surface inner = sdl.mltQor_MakeSubSurface(outer.get(), 1, -1, 4, 3);    // at parent (-2, 0)
    EXPECT_EQ(clipOf(inner.get()), (std::vector<int>{2, 1, 2, 2}));
    sdl.mltSDL_FillRect(inner.get(), 0, 0, -1, -1, 1);
    EXPECT_EQ(rowsOf(sdl, parent.get()), (Rows{"..........", "##........", "##........", ".........."}));
    // A child wholly outside its parent's block draws nothing.
    Surface outside = sdl.mltQor_MakeSubSurface(outer.get(), 0, 0, 3, 1);
    sdl.mltSDL_FillRect(outside.get(), 0, 0, -1, -1, 1);
    EXPECT_EQ(rowsOf(sdl, parent.get()), (Rows{"..........", "##........", "##........", ".........."}));
}

TEST_F(Drawing, BlitsIntoAndOutOfSubSurfacesUseTheirOwnCoordinates) {
    Surface parent = make(6, 4);
    sdl.mltSDL_FillRect(parent.get(), 0, 0, 2, 1, kRed);
    sdl.mltSDL_FillRect(parent.get(), 0, 1, 2, 1, kGreen);
    // Reading: a sub-surface at (-1, 0) gives the parent's column 0 as its column 1.
    Surface from = sdl.mltQor_MakeSubSurface(parent.get(), -1, 0, 2, 2);
    Surface target = make(4, 2);
    // Source column 0 lies outside the parent and copies nothing. The parent's column 0, seen as
    // the sub-surface's column 1, lands at target column 1.
    ASSERT_EQ(sdl.mltSDL_BlitSurface(from.get(), 0, 0, -1, -1, target.get(), 0, 0, 0, 0), 0);
    EXPECT_EQ(rows(target.get()), (Rows{".R..", ".G.."}));
    // Writing: into a sub-surface at (3, 2) of the parent, cut at its edges.
    Surface into = sdl.mltQor_MakeSubSurface(parent.get(), 3, 2, 5, 5);
    // Target column c goes to parent column 4 + c, and row r to parent row 3 + r. Only the red at
    // (1, 0) lands inside, at (5, 3); green would reach row 4.
    ASSERT_EQ(sdl.mltSDL_BlitSurface(target.get(), 0, 0, 4, 2, into.get(), 1, 1, 0, 0), 0);
    EXPECT_EQ(rows(parent.get()), (Rows{"RR....", "GG....", "......", ".....R"}));
}

TEST_F(Drawing, FreeingSubSurfacesLeavesTheParentAlone) {
    Surface parent = make(4, 2);
    sdl.mltSDL_FillRect(parent.get(), 0, 0, -1, -1, kRed);
    // A null pointer is ignored.
    sdl.mltQor_FreeSubSurface(nullptr);
    Surface a = sdl.mltQor_MakeSubSurface(parent.get(), 1, 0, 2, 2);
    Surface b = sdl.mltQor_MakeSubSurface(parent.get(), 0, 0, 4, 2);
    a.reset();
    // Through the general call, only the sub-surface's own record goes too.
    sdl.mltSDL_FreeSurface(b.release());
    EXPECT_EQ(rows(parent.get()), (Rows{"RRRR", "RRRR"}));
    // Surfaces the binding did not make as sub-surfaces are not freed as ones.
    sdl.mltQor_FreeSubSurface(parent.get());
    EXPECT_EQ(rows(parent.get()), (Rows{"RRRR", "RRRR"}));
}

// A null parent gives an empty handle.
TEST_F(Drawing, SubSurfaceOfNullIsEmpty) { EXPECT_FALSE(sdl.mltQor_MakeSubSurface(nullptr, 0, 0, 1, 1)); }

}  // namespace
}  // namespace mekalo
