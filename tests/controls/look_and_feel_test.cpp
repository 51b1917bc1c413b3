// The look-and-feel bitmaps: read from the folder app.config names, shared
// between the controls that show them, and a missing one left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controls/app_config.h"
#include "controls/controls_test_support.h"
#include "controls/fonts.h"
#include "controls/image_manager.h"
#include "controls/look_and_feel.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"

namespace mekalo {
namespace {

// The folders the program reads its resources from, for each kind of
// app.config in the working directory.
TEST(LookAndFeel, TheConfigurationGivesTheFolders) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // app.config's bytes; none: no file
        std::string bitmap;
        std::string fontSheet;
    };
    const std::vector<Case> cases = {
        {"no file", std::nullopt, "./CheckBoxChecked.bmp", "./FontLucida14ASCII.bmp"},
        {"the shipped file", "ui/lf/qor/=lf/qor/\nui/fonts/=fonts/\n", "lf/qor/CheckBoxChecked.bmp",
         "fonts/FontLucida14ASCII.bmp"},
        {"key as value", "ui/lf/qor/=ui/lf/qor/\n", "ui/lf/qor/CheckBoxChecked.bmp", "./FontLucida14ASCII.bmp"},
        {"value without a slash", "ui/lf/qor/=looks\nui/fonts/=f\n", "looksCheckBoxChecked.bmp",
         "fFontLucida14ASCII.bmp"},
        {"blank line", "ui/lf/qor/=lf/qor/\n\nui/fonts/=fonts/\n", "./CheckBoxChecked.bmp", "./FontLucida14ASCII.bmp"},
        {"duplicate key", "ui/lf/qor/=lf/qor/\nui/lf/qor/=other/\n", "./CheckBoxChecked.bmp",
         "./FontLucida14ASCII.bmp"},
        {"other keys only", "sounds/=snd/\n", "./CheckBoxChecked.bmp", "./FontLucida14ASCII.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        if (c.file) test::writeFileBytes(dir / "app.config", *c.file);
        const std::optional<AppConfig> config = readAppConfig(dir / "app.config");
        EXPECT_EQ(lookAndFeelFileName(config, "CheckBoxChecked.bmp"), c.bitmap);

        test::RecordingBinding sdl;
        FileImages files(sdl);
        Fonts fonts(sdl, files, config);
        EXPECT_EQ(fonts.sheetPath(kLucida14), c.fontSheet);
    }
}

// The program runs in a copy of data/ui, as it is installed.
class LookAndFeelImagesTest : public ::testing::Test, protected test::InstalledUi {
protected:
    std::vector<std::string> loads() const { return sdl.callsTo("LoadBMP"); }
    int count(std::string_view bareName) const {
        const Registration* r = files.find(lookAndFeelFileName(config, bareName));
        return r ? r->useCount : 0;
    }

    test::RecordingBinding sdl;
    FileImages files{sdl};
};

TEST_F(LookAndFeelImagesTest, EachSetIsReadInItsOrderFromTheConfiguredFolder) {
    LookAndFeelImages tabs = LookAndFeelImages::acquire(files, config, kTabIndexBitmaps);
    ASSERT_EQ(tabs.size(), 6u);
    const std::vector<std::string> expected = {
        "LoadBMP(lf/qor/TabIndexSelectedLeft.bmp) = surface1",
        "LoadBMP(lf/qor/TabIndexSelectedRight.bmp) = surface2",
        "LoadBMP(lf/qor/TabIndexSelectedMiddle.bmp) = surface3",
        "LoadBMP(lf/qor/TabIndexUnselectedLeft.bmp) = surface4",
        "LoadBMP(lf/qor/TabIndexUnselectedRight.bmp) = surface5",
        "LoadBMP(lf/qor/TabIndexUnselectedMiddle.bmp) = surface6",
    };
    EXPECT_EQ(loads(), expected);
    const int widths[] = {4, 12, 16, 4, 12, 16};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(sdl.mltSDLSurface_GetWidth(tabs[i]), widths[i]) << i;

    tabs.release(files, config);
    EXPECT_EQ(files.manager().pool().size(), 6u);
    EXPECT_EQ(tabs[0], nullptr);
}

TEST_F(LookAndFeelImagesTest, TwoCheckBoxesShareTheirBitmaps) {
    LookAndFeelImages first = LookAndFeelImages::acquire(files, config, kCheckBoxBitmaps);
    LookAndFeelImages second = LookAndFeelImages::acquire(files, config, kCheckBoxBitmaps);
    EXPECT_EQ(loads().size(), 2u);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(count("CheckBoxChecked.bmp"), 2);

    first.release(files, config);
    EXPECT_EQ(count("CheckBoxChecked.bmp"), 1);
    drainImageManager(files.manager());
    EXPECT_TRUE(sdl.callsTo("FreeSurface").empty()) << "still shown by the second box";
    EXPECT_EQ(sdl.mltSDLSurface_GetWidth(second[0]), 14);

    second.release(files, config);
    drainImageManager(files.manager());
    EXPECT_EQ(sdl.callsTo("FreeSurface").size(), 2u);
}

// A missing bitmap leaves its slot empty; the control is drawn without it and
// destroyed without an error, and only the bitmaps it holds are given back.
TEST_F(LookAndFeelImagesTest, AMissingBitmapIsLeftOut) {
    std::filesystem::remove(cwd / "lf/qor/ButtonIn.bmp");
    LookAndFeelImages button = LookAndFeelImages::acquire(files, config, kButtonBitmaps);
    EXPECT_EQ(button[0], nullptr);
    ASSERT_NE(button[1], nullptr);
    EXPECT_EQ(files.manager().registry().size(), 1u);

    EXPECT_NO_THROW(button.release(files, config));
    EXPECT_EQ(count("ButtonOut.bmp"), 0);
    drainImageManager(files.manager());
    EXPECT_TRUE(files.manager().registry().empty());
}

// A bitmap that turns up after a control missed it belongs to the controls
// that loaded it: the first control's cleanup does not take their count.
TEST_F(LookAndFeelImagesTest, AControlThatMissedABitmapDoesNotReleaseAnothersCopy) {
    const std::filesystem::path file = cwd / "lf/qor/ButtonIn.bmp";
    const std::filesystem::path aside = cwd / "aside.bmp";
    std::filesystem::rename(file, aside);
    LookAndFeelImages missed = LookAndFeelImages::acquire(files, config, kButtonBitmaps);
    std::filesystem::rename(aside, file);
    LookAndFeelImages loaded = LookAndFeelImages::acquire(files, config, kButtonBitmaps);
    ASSERT_NE(loaded[0], nullptr);

    missed.release(files, config);
    EXPECT_EQ(count("ButtonIn.bmp"), 1);
    EXPECT_EQ(count("ButtonOut.bmp"), 1);
    loaded.release(files, config);
    drainImageManager(files.manager());
}

// The real binding with the dummy driver: the shipped bitmaps load with
// their sizes, a missing one writes the binding's log.
TEST_F(LookAndFeelImagesTest, TheShippedBitmapsLoadOverTheRealBinding) {
    SDLFuncs::SdlBinding real;
    FileImages realFiles(real);
    LookAndFeelImages buttons = LookAndFeelImages::acquire(realFiles, config, kButtonBitmaps);
    LookAndFeelImages boxes = LookAndFeelImages::acquire(realFiles, config, kCheckBoxBitmaps);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(buttons[i], nullptr);
        EXPECT_EQ(real.mltSDLSurface_GetWidth(buttons[i]), 140);
        EXPECT_EQ(real.mltSDLSurface_GetHeight(buttons[i]), 32);
        ASSERT_NE(boxes[i], nullptr);
        EXPECT_EQ(real.mltSDLSurface_GetHeight(boxes[i]), 14);
    }
    EXPECT_EQ(realFiles.acquireImage(lookAndFeelFileName(config, kWindowBackgroundFile)), nullptr);
    EXPECT_TRUE(std::filesystem::exists(cwd / "SDL_LoadBMP.log"));
    buttons.release(realFiles, config);
    boxes.release(realFiles, config);
    drainImageManager(realFiles.manager());
}

}  // namespace
}  // namespace mekalo
