// Start-up, the video mode, surfaces and BMP files through the real binding,
// with the dummy video driver; and the log files of failed calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdl_test_support.h"

namespace mekalo {
namespace {

using namespace test;
using SDLFuncs::SdlBinding;
using SDLFuncs::Surface;

constexpr std::uint32_t kVideo = 0x20;

TEST(SdlVideo, StartsSetsA32BitModeAndQuits) {
    SdlBinding sdl;
    ASSERT_EQ(sdl.mltSDL_Init(kVideo), 0);
    // The screen is borrowed: the window system owns it, and GetVideoSurface hands back the same
    // pointer.
    Surface screen = sdl.mltSDL_SetVideoMode(64, 48, 32, 0);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen.ownsSurface());
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(screen.get()), 64);
    EXPECT_EQ(sdl.mltSDLSurface_GetHeight(screen.get()), 48);
    EXPECT_EQ(SDLFuncs::mltSDLPixelFormat_GetBitsPerPixel(sdl.mltSDLSurface_GetFormat(screen.get())), 32);
    EXPECT_EQ(sdl.mltSDL_GetVideoSurface().get(), screen.get());
    sdl.mltSDL_WM_SetCaption("Mekalo Converter", "Mekalo");

    // The screen is drawn on like any surface, and presented.
    Surface child = sdl.mltQor_MakeSubSurface(screen.get(), 60, 40, 10, 10);
    // The child is a 10 by 10 sub-surface at 60,40 of a 64 by 48 screen. The fill reaches the
    // screen's last pixel, 63,47, but not column 59, left of the child.
    EXPECT_EQ(sdl.mltSDL_FillRect(child.get(), 0, 0, -1, -1, 0xFFFFFF), 0);
    // All zeros asks the window system to update the whole screen.
    sdl.mltSDL_UpdateRect(screen.get(), 0, 0, 0, 0);
    sdl.mltSDL_UpdateRect(screen.get(), 60, 40, 4, 8);
    EXPECT_EQ(sdl.mltQor_GetPixel(screen.get(), 63, 47), 0xFFFFFFu);
    EXPECT_EQ(sdl.mltQor_GetPixel(screen.get(), 59, 47), 0u);
    // The child is released before Quit, while the screen it draws into still exists.
    child.reset();

    // The dummy driver has no window manager to answer; the asked version is kept.
    EXPECT_EQ(sdl.mltSDL_GetWMInfo(1, 2, 15), 0);
    EXPECT_EQ((std::vector<int>{sdl.mltSDL_GetWMInfoMajor(), sdl.mltSDL_GetWMInfoMinor(), sdl.mltSDL_GetWMInfoPatch()}),
              (std::vector<int>{1, 2, 15}));
    EXPECT_EQ(sdl.mltSDL_GetWMInfoWin32Window(), 0);
    sdl.mltSDL_Quit();
}

TEST(SdlVideo, VersionsAndSmallServices) {
    EXPECT_EQ(SDLFuncs::mltSDL_getVERSIONMajor(), 1);
    EXPECT_EQ(SDLFuncs::mltSDL_getVERSIONMinor(), 2);
    EXPECT_EQ(SDLFuncs::mltSDL_getVERSIONPatch(), 0);
    // The number is major*1000 + minor*100 + patch: 1*1000 + 2*100 + 0 = 1200.
    EXPECT_EQ(SDLFuncs::mltSDL_VERSIONNUM(1, 2, 0), 1200);
    EXPECT_EQ(SDLFuncs::mltQor_DanishAE(), 59);
    EXPECT_EQ(SDLFuncs::mltQor_DanishOE(), 39);
    EXPECT_EQ(SDLFuncs::mltQor_DanishAA(), 91);
}

TEST(SdlVideo, NewSurfacesAreZeroAndMustNotBeLockedUnlessRunLengthEncoded) {
    SdlBinding sdl;
    Surface s = sdl.mltSDL_CreateRGBSurface(0, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s.ownsSurface());
    EXPECT_EQ(rowsOf(sdl, s.get()), (Rows{"...", "..."}));
    // A plain software surface needs no lock. Locking it still answers 0, and it has one
    // reference.
    EXPECT_EQ(sdl.mltSDL_MUSTLOCK(s.get()), 0);
    EXPECT_EQ(sdl.mltSDL_LockSurface(s.get()), 0);
    sdl.mltSDL_UnlockSurface(s.get());
    EXPECT_EQ(sdl.mltSDLSurface_GetRefCount(s.get()), 1);
    // A colour key with run-length acceleration encodes the surface at its next blit.
    Surface target = sdl.mltSDL_CreateRGBSurface(0, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    Surface keyed = sdl.mltSDL_CreateRGBSurface(0, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_EQ(sdl.mltSDL_SetColorKey(keyed.get(), 0x1000 | 0x4000, 0), 0);  // colour key, run-length
    ASSERT_EQ(sdl.mltSDL_BlitSurface(keyed.get(), 0, 0, 3, 2, target.get(), 0, 0, 3, 2), 0);
    // Only after the blit has encoded the keyed surface does MUSTLOCK answer 1.
    EXPECT_EQ(sdl.mltSDL_MUSTLOCK(keyed.get()), 1);
    // 20000 pixels of 4 bytes make a row of 80000 bytes, more than the 65535 that the window
    // system's 16-bit pitch holds.
    EXPECT_FALSE(sdl.mltSDL_CreateRGBSurface(0, 20000, 1, 32, 0, 0, 0, 0));  // too wide for the window system
}

TEST(SdlVideo, BmpFilesRoundTrip) {
    TempDir dir;
    SdlBinding sdl;
    Surface s = sdl.mltSDL_CreateRGBSurface(0, 3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    // Column 1 of both rows is filled, so the loaded file must show x only in the middle.
    sdl.mltSDL_FillRect(s.get(), 1, 0, 1, 2, 0x123456);
    std::string file = (dir / "a.bmp").string();
    sdl.mltSDL_SaveBMP(s.get(), file);
    Surface loaded = sdl.mltSDL_LoadBMP(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(rowsOf(sdl, loaded.get(), {{0x123456, 'x'}}), (Rows{".x.", ".x."}));
    // A failed save is silent.
    sdl.mltSDL_SaveBMP(s.get(), (dir / "no such folder" / "b.bmp").string());
}

// ---------------------------------------------------------------------------
// Log files: written in the working directory, replaced by the next failure.

TEST(SdlLogs, FailedStartsWriteTheirLogs) {
    InTempWorkingDirectory cwd;
    // An older log is replaced, not appended to.
    writeFileBytes(cwd / "SDL_Init.log", "Could not initialize SDL: an older failure\n");
    // An unknown video driver makes start-up fail with "No available video device".
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    SdlBinding sdl;
    EXPECT_LT(sdl.mltSDL_Init(kVideo), 0);
    sdl.mltSDL_Quit();
    // The older text is gone: the log holds only this failure.
    EXPECT_EQ(readFileBytes(cwd / "SDL_Init.log"), "Could not initialize SDL: No available video device\n");
    // The subsystem start-up fails the same way and writes a log under its own name.
    EXPECT_LT(sdl.mltSDL_InitSubSystem(kVideo), 0);
    EXPECT_EQ(readFileBytes(cwd / "SDL_InitSubSystem.log"),
              "Could not initialize SDL Subsystem: No available video device\n");
}

TEST(SdlLogs, FailedBmpLoadsReplaceSdlLoadBmpLog) {
    InTempWorkingDirectory cwd;
    SdlBinding sdl;
    test::writeFileBytes(cwd / "bad.bmp", "BM not really");
    EXPECT_FALSE(sdl.mltSDL_LoadBMP("missing.bmp"));
    EXPECT_EQ(readFileBytes(cwd / "SDL_LoadBMP.log"), "Could not load BMP file: Couldn't open missing.bmp\n");
    // The second failure's text comes from the window system, so only three things are checked:
    // the prefix, that the missing name is gone, and the final newline.
    EXPECT_FALSE(sdl.mltSDL_LoadBMP("bad.bmp"));
    std::string log = readFileBytes(cwd / "SDL_LoadBMP.log");
    EXPECT_EQ(log.rfind("Could not load BMP file: ", 0), 0u) << log;
    EXPECT_EQ(log.find("missing"), std::string::npos) << log;
    EXPECT_EQ(log.back(), '\n');
}

TEST(SdlLogs, ABindingForTestsWritesNoLog) {
    InTempWorkingDirectory cwd;
    // Skip turns the logs off, so the failed load leaves no file.
    SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    EXPECT_FALSE(sdl.mltSDL_LoadBMP("missing.bmp"));
    EXPECT_FALSE(std::filesystem::exists(cwd / "SDL_LoadBMP.log"));
}

}  // namespace
}  // namespace mekalo
