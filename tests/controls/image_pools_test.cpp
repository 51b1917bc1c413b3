// The two image pools together: the idle drain, the end-of-program drain
// with its report, and a missing font sheet at the start of the GUI.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controls/controls_test_support.h"
#include "controls/image_pools.h"
#include "controls/look_and_feel.h"
#include "errors/program_frame.h"
#include "errors/text_output.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"
#include "support/recording_dialogs.h"

namespace mekalo {
namespace {

class ImagePoolsTest : public ::testing::Test, protected test::InstalledUi {
protected:
    test::RecordingBinding sdl;
    ImagePools pools{sdl, config};
};

TEST_F(ImagePoolsTest, TheIdleDrainFreesWhatNobodyHolds) {
    HeldFont font = pools.fonts.getFont("lucida-14", colourHighlight);
    LookAndFeelImages boxes = LookAndFeelImages::acquire(pools.fileImages, config, kCheckBoxBitmaps);
    boxes.release(pools.fileImages, config);
    ASSERT_EQ(pools.fileImages.manager().pool().size(), 3u) << "the sheet file and the two bitmaps";

    test::RecordingDialogs dialogs;
    sdl.clearCalls();
    drainPoolsWhenIdle(pools, dialogs);
    EXPECT_EQ(sdl.callsTo("FreeSurface").size(), 3u);
    EXPECT_TRUE(pools.fileImages.manager().registry().empty());
    EXPECT_EQ(pools.fonts.fontList().size(), 1u) << "the font is still held";
    EXPECT_TRUE(dialogs.shown.empty());
    pools.fonts.releaseFont(font.handle);
}

// Ending while a check box and a label still exist: each live resource is
// reported and freed, the bitmaps before the fonts.
TEST_F(ImagePoolsTest, TheEndReportsTheFilesThenTheFonts) {
    LookAndFeelImages boxes = LookAndFeelImages::acquire(pools.fileImages, config, kCheckBoxBitmaps);
    HeldFont font = pools.fonts.getFont("lucida-14", colourSelection);
    const std::string fontSheet = sdl.nameOf(font.font->sheet());
    const std::string checked = sdl.nameOf(boxes[0]);
    sdl.clearCalls();

    StringOutput out;
    drainPoolsAtEnd(pools, out);
    const std::string line = "An object in an autorelease pool has 1 references during destroy\n";
    EXPECT_EQ(out.text(), line + line + line);
    const std::vector<std::string> frees = sdl.callsTo("FreeSurface");
    ASSERT_EQ(frees.size(), 4u) << "the sheet file, two bitmaps, the font's sheet";
    EXPECT_EQ(frees[2], "FreeSurface(" + checked + ")") << "the older bitmap after the newer";
    EXPECT_EQ(frees[3], "FreeSurface(" + fontSheet + ")");
    EXPECT_TRUE(pools.fonts.fontList().empty());
}

TEST_F(ImagePoolsTest, AnOrderlyEndWritesNothing) {
    LookAndFeelImages boxes = LookAndFeelImages::acquire(pools.fileImages, config, kCheckBoxBitmaps);
    HeldFont font = pools.fonts.getFont("lucida-14", colourSelection);
    boxes.release(pools.fileImages, config);
    pools.fonts.releaseFont(font.handle);
    StringOutput out;
    drainPoolsAtEnd(pools, out);
    EXPECT_EQ(out.text(), "");
}

// Hooks whose GUI start asks for the first font, as the first text control
// (or the OK dialog that would show the failure) does.
class FirstFontHooks final : public ProgramHooks {
public:
    void initModules(ProgramContext&) override {}
    int sdlInit(std::uint32_t) override { return 0; }
    void sdlQuit() override {}
    DialogRoute& dialogRoute() override { return dialogs_; }
    void guiMain(ProgramContext& program) override {
        ImagePools pools(sdl_, config_);
        pools.fonts.getFont("lucida-14", colourHighlight);
        endProgram(program);
    }
    void drainPools() override {}

private:
    test::RecordingBinding sdl_;
    std::optional<AppConfig> config_;
    test::RecordingDialogs dialogs_;
};

// The dialog that would show the failure needs the font itself, so the
// report leaves the GUI and its outer handler writes it to standard error.
TEST(ImagePools, AMissingFontSheetReachesStandardErrorThroughTheOuterHandler) {
    test::InTempWorkingDirectory cwd;  // no FontLucida14ASCII.bmp here
    FirstFontHooks hooks;
    EXPECT_EXIT(programMain(hooks), ::testing::ExitedWithCode(0),
                "^Generic exception of type RESSOURCE raised: Could not open font file \\./FontLucida14ASCII\\.bmp\n$");
}

}  // namespace
}  // namespace mekalo
