// The GUI's start and end in a run directory: which UI file the window comes
// from, what the user is told, and what is stored for the next start.

#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"

namespace mekalo {
namespace {

using namespace test;

const std::string kNotice =
    "Could not create GUI from the file ui.uixml.\nThe file originalui.uixml was used to create the GUI instead.";

using GuiStart = RunningProgram;

TEST_F(GuiStart, WithoutAStoredFileTheShippedLayoutIsBuiltWithANotice) {
    start();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNotice});
    EXPECT_EQ(app->windows.topLevelWindows().size(), 1u);
    EXPECT_EQ(text("mainwindow", "caption"), "Mekalo Converter 0.4.9");
    EXPECT_EQ(text("messages"), "");
    // Unicode key translation and key repeat are on; app.config was read.
    ASSERT_TRUE(app->appConfig.has_value());
    EXPECT_EQ(directoryPrefix(app->appConfig, "ui/fonts/"), "fonts/");
}

// Closing the notice shows what lay under it again.
TEST_F(GuiStart, AClosedDialogLeavesNothingBehindOnTheScreen) {
    start();
    run({});
    const UIControlID panel = app->toolkit.getControl(okButton()).parent;
    const IRect2D area = screenRect(panel);
    ASSERT_GT(area.w * area.h, 0);
    dismissDialog();
    EXPECT_TRUE(okButton().isNone());
    const std::vector<std::uint32_t> shown = screenPixels(area);
    app->windows.invalidateControl(mainWindow());
    app->windows.runWindowJobs(app->windows.windowJobs());
    EXPECT_EQ(shown, screenPixels(area));
}

TEST_F(GuiStart, TheEndStoresTheSettingsAndTheNextStartRestoresThemSilently) {
    start();
    setText("scale", "2.5");
    setText("destfilename", "out.t3d");
    castNInt(attributesOf("outputformats").get("selectedindex"))->set(2);
    setText("currentdirectory", runDir().string() + "/fonts");
    quit();
    EXPECT_TRUE(std::filesystem::exists(cwd / "ui.uixml"));
    EXPECT_EQ(standardOutput.text(), "");  // every image and font was given back

    start();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
    EXPECT_EQ(text("scale"), "2.5");
    EXPECT_EQ(text("destfilename"), "out.t3d");
    EXPECT_EQ(castNInt(attributesOf("outputformats").get("selectedindex"))->get(), 2);
    EXPECT_EQ(text("sourcefiles", "directory"), runDir().string() + "/fonts");
    EXPECT_EQ(strings("sourcefiles"), (std::vector<std::string>{"FontClean14.bmp", "FontLucida14ASCII.bmp"}));
    EXPECT_EQ(text("mainwindow", "caption"), "Mekalo Converter 0.4.9");
}

// What the end stores, the next start builds as it was: a second end stores
// the same rectangles, and every list keeps the width of its area less the
// bar (its frame's width less 4 for the frame and 16 for the bar).
TEST_F(GuiStart, ARestartBuildsAndStoresTheSameLayout) {
    const auto storedRectangles = [this] {
        const std::string file = readFileBytes(cwd / "ui.uixml");
        const std::regex box("boundingbox='[^']*'");
        std::vector<std::string> found;
        for (auto it = std::sregex_iterator(file.begin(), file.end(), box); it != std::sregex_iterator(); ++it)
            found.push_back(it->str());
        return found;
    };
    // The control below the list box that holds the rows and nothing else.
    const auto listWidth = [this](const std::string& listBox) {
        for (const UIControlID& id : app->events.subtree(named(listBox))) {
            const UIControl& c = app->toolkit.getControl(id);
            if (c.attributes.find("strings") && c.children->count() == 0) return c.boundingbox->get().w;
        }
        ADD_FAILURE() << "no list in " << listBox;
        return 0;
    };
    const std::vector<std::pair<std::string, std::int32_t>> lists = {{"sourcefiles", 376 - 20},
                                                                     {"outputformats", 244 - 20},
                                                                     {"toostype", 244 - 20}};

    start();
    for (const auto& [name, width] : lists) EXPECT_EQ(listWidth(name), width) << name;
    quit();
    const std::vector<std::string> first = storedRectangles();
    ASSERT_EQ(first.size(), 36u);  // the window and every named control in it

    start();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
    for (const auto& [name, width] : lists) EXPECT_EQ(listWidth(name), width) << name;
    quit();
    EXPECT_EQ(storedRectangles(), first);
}

// The message area is emptied at every start, although the stored file
// holds the last run's messages.
TEST_F(GuiStart, TheMessagesOfTheLastRunAreNotShownAgain) {
    start();
    setText("messages", "Done!\n");
    quit();
    ASSERT_NE(readFileBytes(cwd / "ui.uixml").find("Done!"), std::string::npos);
    start();
    EXPECT_EQ(text("messages"), "");
}

// A stored file from an older layout builds, but lacks a control the main
// window needs: the shipped layout replaces it, with the notice, and is what
// the end stores.
TEST_F(GuiStart, AStoredFileThatLacksAControlIsReplacedByTheShippedLayout) {
    std::string older = readFileBytes(cwd / "originalui.uixml");
    const std::string volumes = "name='\"volumes\"'";
    ASSERT_NE(older.find(volumes), std::string::npos);
    older.replace(older.find(volumes), volumes.size(), "name='\"drives\"'");
    writeFileBytes(cwd / "ui.uixml", older);

    start();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNotice});
    EXPECT_EQ(app->windows.topLevelWindows().size(), 1u);
    EXPECT_FALSE(app->events.findByName(mainWindow(), "volumes").isNone());
    quit();
    EXPECT_NE(readFileBytes(cwd / "ui.uixml").find(volumes), std::string::npos);
}

// A stored file that does not build at all (not even its first line): the
// windows it made are gone and the shipped layout stands alone.
TEST_F(GuiStart, AStoredFileThatBreaksHalfWayLeavesNoWindowBehind) {
    std::string broken = readFileBytes(cwd / "originalui.uixml");
    broken.replace(broken.find("QorFileBrowseListBox"), 20, "QorNoSuchClass");
    writeFileBytes(cwd / "ui.uixml", broken);
    start();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNotice});
    EXPECT_EQ(app->windows.topLevelWindows().size(), 1u);
}

// A stored file that reads but holds no control element builds no window:
// it fails like any bad file, so the shipped layout is built with the notice
// and is what the end stores, instead of a start without any window.
TEST_F(GuiStart, AStoredFileWithoutAControlIsReplacedByTheShippedLayout) {
    for (const std::string& stored : {std::string(), std::string("<!-- main window -->\n<alias name='\"x\"'>\n")}) {
        SCOPED_TRACE(stored);
        writeFileBytes(cwd / "ui.uixml", stored);
        start();
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{kNotice});
        EXPECT_EQ(app->windows.topLevelWindows().size(), 1u);
        EXPECT_EQ(text("mainwindow", "caption"), "Mekalo Converter 0.4.9");
        quit();
        EXPECT_NE(readFileBytes(cwd / "ui.uixml").find("name='\"mainwindow\"'"), std::string::npos);
    }
}

// When the shipped layout itself lacks a control, the window works as far as
// it was wired, and the user is told which control is missing: here the
// convert button was wired before the folder field was looked for.
TEST_F(GuiStart, AMissingControlIsNamedAndTheWindowWorksAsFarAsItWasWired) {
    MEKALO_REQUIRE_FIXTURES();
    std::string layout = readFileBytes(cwd / "originalui.uixml");
    const std::string field = "name='\"currentdirectory\"'";
    layout.replace(layout.find(field), field.size(), "name='\"folder\"'");
    writeFileBytes(cwd / "originalui.uixml", layout);
    std::filesystem::copy_file(fixturesDir() / "lwo2/cube.lwo", cwd / "cube.lwo");
    start();
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{kNotice, "Could not find expected user interface control: currentdirectory"}));
    EXPECT_EQ(text("mainwindow", "caption"), "Mekalo Converter 0.4.9");

    // The browser was not listed at the start; listing it by hand, the button converts.
    dismissDialog();
    dismissDialog();
    castNString(attributesOf("sourcefiles").get("directory"))->set(".");
    clickRowWithText("sourcefiles", "cube.lwo");
    clickRowWithText("outputformats", "Unreal Brush T3D");
    dialogs.shown.clear();
    click(centreOf("convert"));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
    EXPECT_TRUE(text("messages").ends_with("Done!\n"));
}

TEST_F(GuiStart, WhenNeitherFileBuildsTheUserIsToldAndNothingIsStored) {
    writeFileBytes(cwd / "ui.uixml", "<control class='\"QorWindow\"'");
    writeFileBytes(cwd / "originalui.uixml", "not a UI file");
    start();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0],
              "Could neither create the GUI ui.uixml nor the GUI originalui.uixml\n"
              "The error which caused this:\n"
              "Error opening file originalui.uixml!\n\n"
              "The error which caused this:\n"
              "Error parsing UIXML file!\n");
    // The dialog stands in a window of its own; the loop runs with it.
    EXPECT_EQ(app->windows.topLevelWindows().size(), 1u);
    run({});
    quit();
    EXPECT_EQ(readFileBytes(cwd / "ui.uixml"), "<control class='\"QorWindow\"'");
}

}  // namespace
}  // namespace mekalo
