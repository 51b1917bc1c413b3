// The main window's background file: rendered and written at the first
// start, read back at the next one of the same size, rendered again when the
// window's size changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controls/app_config.h"
#include "controls/look_and_feel.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"
#include "toolkit/window_background.h"

namespace mekalo {
namespace {

// Tests windowBackground, which returns a surface for a window of the given size and keeps the
// picture as a BMP file in the configured lf/qor/ folder. The first call renders the picture,
// saves it and returns it. A later call of the same size loads the file instead, and a call of
// another size renders and saves again. Each test runs in a fresh temporary working directory with
// a recording SDL binding, so the SaveBMP, LoadBMP, CreateRGBSurface and FreeSurface calls can be
// listed and counted. The noise tables are built on first use and shared by every test.
const NoiseTables& tables() {
    static const NoiseTables t = makeNoiseTables();
    return t;
}

class WindowBackgroundTest : public ::testing::Test {
protected:
    // The config maps ui/lf/qor/ to lf/qor/ under the working directory, which is how the stored
    // file comes to be lf/qor/QorWindowBackground.bmp; the folder is made here because without it
    // the save fails.
    WindowBackgroundTest() {
        std::filesystem::create_directories(cwd / "lf/qor");
        test::writeFileBytes(cwd / "app.config", "ui/lf/qor/=lf/qor/\nui/fonts/=fonts/\n");
        config = readAppConfig();
    }

    const std::filesystem::path file() const { return cwd / "lf/qor/QorWindowBackground.bmp"; }

    test::InTempWorkingDirectory cwd;
    // An empty optional makes windowBackground fall back to the working directory, as the test
    // without configuration shows.
    std::optional<AppConfig> config;
    test::RecordingBinding sdl;
};

TEST_F(WindowBackgroundTest, TheFirstStartRendersAndWritesTheNextReadsItBack) {
    // First start: no file exists yet, so the surface is rendered and saved exactly once under the
    // configured relative path.
    SDLFuncs::Surface first = windowBackground(sdl, config, 64, 48, tables());
    ASSERT_TRUE(first);
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(first.get()), 64);
    EXPECT_EQ(sdl.mltSDLSurface_GetHeight(first.get()), 48);
    const std::string name = sdl.nameOf(first.get());
    EXPECT_EQ(sdl.callsTo("SaveBMP"),
              std::vector<std::string>{"SaveBMP(" + name + ", lf/qor/QorWindowBackground.bmp)"});
    ASSERT_TRUE(std::filesystem::exists(file()));
    const std::string written = test::readFileBytes(file());

    // Cleared so the second record holds only the second call: no CreateRGBSurface, no SaveBMP,
    // one LoadBMP whose result is the returned surface, and the file's bytes are left as they
    // were.
    sdl.clearCalls();
    SDLFuncs::Surface second = windowBackground(sdl, config, 64, 48, tables());
    EXPECT_EQ(sdl.callsTo("CreateRGBSurface").size(), 0u) << "nothing rendered";
    EXPECT_TRUE(sdl.callsTo("SaveBMP").empty());
    EXPECT_EQ(sdl.callsTo("LoadBMP"),
              std::vector<std::string>{"LoadBMP(lf/qor/QorWindowBackground.bmp) = " + sdl.nameOf(second.get())});
    EXPECT_EQ(test::readFileBytes(file()), written);
    // The same picture as rendered, grey byte for grey byte.
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 5)
            EXPECT_EQ(sdl.mltQor_GetPixel(second.get(), x, y) & 0xffffff,
                      sdl.mltQor_GetPixel(first.get(), x, y) & 0xffffff)
                << x << ", " << y;
}

TEST_F(WindowBackgroundTest, AnotherSizeIsRenderedAgainAndOverwritesTheFile) {
    // Stores a 64x48 picture; 65x48 then differs from it in width and 65x20 differs from that in
    // height, so each pass renders, saves once and frees the loaded surface of the old size.
    windowBackground(sdl, config, 64, 48, tables());
    for (const auto& [w, h] : {std::pair{65, 48}, std::pair{65, 20}}) {
        sdl.clearCalls();
        SDLFuncs::Surface next = windowBackground(sdl, config, w, h, tables());
        ASSERT_TRUE(next);
        EXPECT_EQ(sdl.mltSDLSurface_GetWidth(next.get()), w);
        EXPECT_EQ(sdl.callsTo("SaveBMP").size(), 1u);
        EXPECT_EQ(sdl.callsTo("FreeSurface").size(), 1u) << "the stored one of the old size is dropped";
        // Loading the file again shows it was overwritten at the new size rather than kept at the
        // old one.
        SDLFuncs::Surface stored = sdl.mltSDL_LoadBMP(file().string());
        EXPECT_EQ(sdl.mltSDLSurface_GetWidth(stored.get()), w);
        EXPECT_EQ(sdl.mltSDLSurface_GetHeight(stored.get()), h);
    }
}

TEST_F(WindowBackgroundTest, EveryStartRendersTheSameFile) {
    windowBackground(sdl, config, 50, 30, tables());
    const std::string once = test::readFileBytes(file());
    // Removing the file forces a second render; equal bytes show that the picture depends only on
    // the size and the tables.
    std::filesystem::remove(file());
    windowBackground(sdl, config, 50, 30, tables());
    EXPECT_EQ(test::readFileBytes(file()), once);
}

TEST_F(WindowBackgroundTest, WithoutConfigurationTheFileIsInTheWorkingDirectory) {
    std::optional<AppConfig> none;
    // With no configuration the path is ./QorWindowBackground.bmp: the first LoadBMP there returns
    // null, and the picture is then rendered and written to that path.
    SDLFuncs::Surface bg = windowBackground(sdl, none, 16, 16, tables());
    ASSERT_TRUE(bg);
    EXPECT_TRUE(std::filesystem::exists(cwd / "QorWindowBackground.bmp"));
    EXPECT_EQ(sdl.callsTo("LoadBMP").at(0), "LoadBMP(./QorWindowBackground.bmp) = null");
}

TEST_F(WindowBackgroundTest, AFileThatCannotBeWrittenOrReadIsRenderedEachTime) {
    // Without the lf folder the save fails, yet the rendered surface is still returned and no file
    // appears.
    std::filesystem::remove_all(cwd / "lf");
    SDLFuncs::Surface bg = windowBackground(sdl, config, 16, 16, tables());
    ASSERT_TRUE(bg) << "used all the same";
    EXPECT_FALSE(std::filesystem::exists(file()));

    // Unreadable bytes under the name count as missing.
    std::filesystem::create_directories(cwd / "lf/qor");
    // Bytes that begin like a bitmap but do not load are taken as no file, so the 16x16 picture is
    // rendered again.
    test::writeFileBytes(file(), "BM not a bitmap");
    SDLFuncs::Surface again = windowBackground(sdl, config, 16, 16, tables());
    ASSERT_TRUE(again);
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(again.get()), 16);
}

TEST_F(WindowBackgroundTest, AWindowWithoutAreaHasNoBackground) {
    // A zero width yields an empty surface, and nothing is saved.
    EXPECT_FALSE(windowBackground(sdl, config, 0, 48, tables()));
    EXPECT_TRUE(sdl.callsTo("SaveBMP").empty());
}

// The real binding under the dummy driver writes and reads the same file.
TEST_F(WindowBackgroundTest, WorksOverTheRealBinding) {
    // The fake writes the reference file; the real binding must then write identical bytes from a
    // fresh render and load its own file back to the same corner pixel (39, 23).
    SDLFuncs::SdlBinding real;
    windowBackground(sdl, config, 40, 24, tables());
    const std::string byFake = test::readFileBytes(file());
    std::filesystem::remove(file());
    SDLFuncs::Surface first = windowBackground(real, config, 40, 24, tables());
    EXPECT_EQ(test::readFileBytes(file()), byFake);
    SDLFuncs::Surface second = windowBackground(real, config, 40, 24, tables());
    ASSERT_TRUE(second);
    EXPECT_EQ(real.mltQor_GetPixel(second.get(), 39, 23) & 0xffffff, real.mltQor_GetPixel(first.get(), 39, 23));
}

}  // namespace
}  // namespace mekalo
