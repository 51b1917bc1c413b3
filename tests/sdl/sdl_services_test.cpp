// Printing, the comma tokenizer, the image-file loader and the bits of a
// 32-bit float.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sdl/sdl_printing.h"
#include "sdl_test_support.h"

namespace mekalo {
namespace {

using namespace test;
using SDLFuncs::Printer;
using SDLFuncs::SdlBinding;

TEST(Printing, ATitleOfThirtyOneCharactersIsKeptAndALongerOneRefused) {
    // LogFiles::Skip makes the binding write no log file, so this test needs no working directory
    // of its own.
    SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    Printer& printer = sdl.printer();
    EXPECT_EQ(printer.printerDocTitle(), "");

    // 31 characters is the longest title taken. A 32-character title leaves the old one in place
    // and sets the error text.
    const std::string longest(31, 't');
    SDL_ClearError();
    printer.mltSDL_SetPrinterDocTitle(longest);
    EXPECT_EQ(printer.printerDocTitle(), longest);
    EXPECT_STREQ(SDL_GetError(), "");

    printer.mltSDL_SetPrinterDocTitle(std::string(32, 'u'));
    EXPECT_EQ(printer.printerDocTitle(), longest);
    EXPECT_STREQ(SDL_GetError(), "Length of printerdocument title is too long!");
}

TEST(Printing, DocumentsAndPagesNeverBeginAndEachAttemptWritesItsLog) {
    InTempWorkingDirectory cwd;
    SdlBinding sdl;
    Printer& printer = sdl.printer();
    struct Case {
        const char* log;
        int (*attempt)(Printer&);
        const char* text;
    };
    const Case cases[] = {
        {"SDL_BeginDoc.log", [](Printer& p) { return p.mltSDL_BeginDoc(); }, "Could not begin printing document: "},
        {"SDL_BeginDocWithResolution.log", [](Printer& p) { return p.mltSDL_BeginDocWithResolution(300, 300); },
         "Could not begin printing document: "},
        {"SDL_NewPage.log", [](Printer& p) { return p.mltSDL_NewPage(); },
         "Could not get new page while printing document: "},
        {"SDL_NewPageWithResolution.log", [](Printer& p) { return p.mltSDL_NewPageWithResolution(600, 600); },
         "Could not get new page while printing document: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Each attempt gets a known error text. Its log must carry that text after the attempt's
        // own prefix and before a newline.
        SDL_SetError("no printer here");
        EXPECT_EQ(c.attempt(printer), 0);
        EXPECT_EQ(readFileBytes(cwd / c.log), std::string(c.text) + "no printer here\n");
    }
    EXPECT_EQ(printer.mltSDL_GetPageWidth(), 0);
    EXPECT_EQ(printer.mltSDL_GetPageHeight(), 0);
    printer.mltSDL_EndDoc();
    printer.mltSDL_AbortDoc();
    // Only the four logs are in the fresh directory, so the page getters, EndDoc and AbortDoc
    // wrote none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::current_path()), {}), 4);
}

TEST(Printing, ThePrintingStateCheckSaysWhatIsWrong) {
    SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    // With 0 the check answers 1. With 1 it answers 0 and leaves its message as the error text.
    EXPECT_EQ(sdl.printer().checkPrinting(0), 1);
    SDL_ClearError();
    EXPECT_EQ(sdl.printer().checkPrinting(1), 0);
    EXPECT_STREQ(SDL_GetError(), "Error: Is not printing...");
}

TEST(Printing, APageSurfaceIs32BitsRedFirstAndItsSizeIsKeptUntilFreed) {
    SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    Printer& printer = sdl.printer();
    SDLFuncs::Surface page = printer.allocSDLSurfaceForPrint(40, 30);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page.ownsSurface());
    EXPECT_EQ(page.get()->w, 40);
    EXPECT_EQ(page.get()->h, 30);
    const SDL_PixelFormat* format = page.get()->format;
    // The page is 32 bits, with red in the lowest byte, then green and blue, and no alpha mask.
    EXPECT_EQ((std::vector<std::uint32_t>{format->BitsPerPixel, format->Rmask, format->Gmask, format->Bmask,
                                          format->Amask}),
              (std::vector<std::uint32_t>{32, 0xFF, 0xFF00, 0xFF0000, 0}));
    EXPECT_EQ(printer.printerPrevSurfResX(), 40);
    EXPECT_EQ(printer.printerPrevSurfResY(), 30);

    printer.freeSDLSurfaceForPrint();
    EXPECT_EQ(printer.printerPrevSurfResX(), 0);
    EXPECT_EQ(printer.printerPrevSurfResY(), 0);
    // The 8 by 9 surface is released at once. The flush afterwards leaves the kept size at 0
    // rather than 8.
    printer.allocSDLSurfaceForPrint(8, 9).reset();
    printer.flushSDLSurfaceToPrinter();
    EXPECT_EQ(printer.printerPrevSurfResX(), 0);
}

// ---------------------------------------------------------------------------

TEST(FetchString, CutsCommaSeparatedItemsInPlace) {
    struct Case {
        const char* text;
        std::vector<std::string> items;  // every item fetched, in order
        std::string rest;                // the cursor's text at the end
    };
    // For " a, b", the first call skips the space, ends "a" at the comma and answers 1 with the
    // cursor on " b". The second finds no comma, gives "b", answers 0 and leaves the cursor at "
    // b". Inner and trailing spaces of an item stay, as in "one two ".
    const Case cases[] = {
        {" a, b", {"a", "b"}, " b"},
        {"c", {"c"}, "c"},
        {"", {""}, ""},
        {"   ", {""}, "   "},
        {",x", {"", "x"}, "x"},
        {"a,,b", {"a", "", "b"}, "b"},
        {"one two ,three,", {"one two ", "three", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer = c.text;
        char* cursor = buffer.data();
        char* out = nullptr;
        std::vector<std::string> items;
        // more starts at 1, so there is at least one fetch. The item from the call that answers 0
        // is kept too, so the last item is not dropped.
        int more = 1;
        while (more) {
            more = SDLFuncs::fetchString(cursor, out);
            items.emplace_back(out);
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(std::string(cursor), c.rest);
    }

    char* none = nullptr;
    char stale = 'x';
    char* out = &stale;
    // A null cursor answers 0 and sets out to null, so no stale pointer is left behind.
    EXPECT_EQ(SDLFuncs::fetchString(none, out), 0);
    EXPECT_EQ(out, nullptr);
}

// ---------------------------------------------------------------------------

TEST(ImageFiles, LoadingWritesItsLogAndGivesNothing) {
    InTempWorkingDirectory cwd;
    SdlBinding sdl;
    // The file exists, yet loading gives nothing and logs the failure with the file's name.
    writeFileBytes(cwd / "picture.png", "not read");
    EXPECT_FALSE(sdl.mlSDLImage_IMG_Load("picture.png"));
    EXPECT_EQ(readFileBytes(cwd / "SDLImage_IMG_Load.log"), "Could not open Image file: picture.png\n");
    EXPECT_FALSE(sdl.mlSDLImage_IMG_Load("other.bmp"));
    EXPECT_EQ(readFileBytes(cwd / "SDLImage_IMG_Load.log"), "Could not open Image file: other.bmp\n");

    SdlBinding quiet(SDLFuncs::LogFiles::Skip);
    // The old log is removed first, so its absence shows the quiet binding wrote none.
    std::filesystem::remove(cwd / "SDLImage_IMG_Load.log");
    EXPECT_FALSE(quiet.mlSDLImage_IMG_Load("picture.png"));
    EXPECT_FALSE(std::filesystem::exists(cwd / "SDLImage_IMG_Load.log"));
}

// ---------------------------------------------------------------------------

TEST(RealToWord32, GivesTheBitsOfTheNearestFloat) {
    // 0.1 rounds up to 0x3DCCCCCD. 1e300 overflows to the bits of infinity, and 1e-300 underflows
    // to 0. 16777217 = 2^24 + 1 lies halfway between two floats and rounds to the even one, 2^24.
    const std::pair<double, std::uint32_t> cases[] = {
        {1.0, 0x3F800000u},  {0.1, 0x3DCCCCCDu},   {-2.5, 0xC0200000u},   {0.0, 0x00000000u},
        {-0.0, 0x80000000u}, {1e300, 0x7F800000u}, {1e-300, 0x00000000u}, {16777217.0, 0x4B800000u},
    };
    for (auto [x, bits] : cases) EXPECT_EQ(SDLFuncs::mltNumericRepPrimitivesRealToWord32(x), bits) << x;
}

TEST(RealToWord32, FollowsTheCurrentRoundingMode) {
    // The mode is restored before the check, so a failing check leaves no rounding toward zero
    // behind. Toward zero, 0.1 gives 0x3DCCCCCC, one below the nearest 0x3DCCCCCD.
    const int previous = std::fegetround();
    ASSERT_EQ(std::fesetround(FE_TOWARDZERO), 0);
    const std::uint32_t down = SDLFuncs::mltNumericRepPrimitivesRealToWord32(0.1);
    std::fesetround(previous);
    EXPECT_EQ(down, 0x3DCCCCCCu);
}

}  // namespace
}  // namespace mekalo
