// The main window as the user works it: the extension field follows its
// check box, typing a folder lists it, and every setting reaches the
// conversion as the window shows it at the click.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/convert_action.h"
#include "controls/file_browser.h"
#include "sdl/support/recording_binding.h"

namespace mekalo {
namespace {

using namespace test;

using MainWindow = RunningProgram;

TEST_F(MainWindow, TheExtensionFieldShowsOnlyWhileItsBoxIsChecked) {
    start();
    EXPECT_FALSE(visible("textureextension"));
    EXPECT_FALSE(visible("textureextensionlabel"));
    click(centreOf("replacetextureextension"));
    EXPECT_TRUE(visible("textureextension"));
    EXPECT_TRUE(visible("textureextensionlabel"));
    click(centreOf("replacetextureextension"));
    EXPECT_FALSE(visible("textureextension"));
    EXPECT_FALSE(visible("textureextensionlabel"));
}

// At the next start they follow the stored check.
TEST_F(MainWindow, TheExtensionFieldFollowsTheStoredCheckAtTheStart) {
    start();
    click(centreOf("replacetextureextension"));
    quit();
    start();
    EXPECT_TRUE(castNBool(attributesOf("replacetextureextension").get("ischecked"))->get());
    EXPECT_TRUE(visible("textureextension"));
    EXPECT_TRUE(visible("textureextensionlabel"));
}

TEST_F(MainWindow, TypingAFolderListsIt) {
    TempDir folder;
    writeFileBytes(folder / "b.lwo", "");
    writeFileBytes(folder / "a.t3d", "");
    std::filesystem::create_directory(folder / "sub");
    start();
    dismissDialog();
    browse(folder.path());
    EXPECT_EQ(text("currentdirectory"), folder.path().string());
    EXPECT_EQ(text("sourcefiles", "directory"), folder.path().string());
    EXPECT_EQ(strings("sourcefiles"), (std::vector<std::string>{"a.t3d", "b.lwo", "sub"}));
    // One way only: the browser's folder does not change the field.
    castNString(attributesOf("sourcefiles").get("directory"))->set("/");
    EXPECT_EQ(text("currentdirectory"), folder.path().string());
}

// Picking several files with the modifier keys held, as the window system
// reports them: Control adds or removes one file, Shift takes the range from
// the first Shift-click, a plain click picks one file alone.
TEST_F(MainWindow, ControlAndShiftClicksPickSeveralFiles) {
    TempDir folder;
    for (const char* name : {"a.lwo", "b.lwo", "c.lwo", "d.lwo"}) writeFileBytes(folder / name, "");
    start();
    dismissDialog();
    browse(folder.path());
    constexpr int kLeftShift = 1, kRightShift = 2, kLeftCtrl = 64, kRightCtrl = 128;
    struct Pick {
        int mod;
        const char* file;
        std::vector<bool> picked;
    };
    const std::vector<Pick> picks = {
        {0, "a.lwo", {true, false, false, false}},          {kLeftCtrl, "c.lwo", {true, false, true, false}},
        {kRightCtrl, "a.lwo", {false, false, true, false}}, {kLeftShift, "b.lwo", {false, true, false, false}},
        {kRightShift, "d.lwo", {false, true, true, true}},  {0, "a.lwo", {true, false, false, false}},
    };
    for (const Pick& p : picks) {
        setModState(p.mod);
        clickRowWithText("sourcefiles", p.file);
        EXPECT_EQ(castNBools(attributesOf("sourcefiles").get("selectableitems"))->elements(), p.picked)
            << "mod " << p.mod << " on " << p.file;
    }
    setModState(0);
}

// The run directory is listed at the first start ("" stands for it).
TEST_F(MainWindow, AtTheFirstStartTheRunDirectoryIsListed) {
    start();
    EXPECT_EQ(strings("sourcefiles"), directoryListing(""));
    EXPECT_NE(std::find(strings("sourcefiles").begin(), strings("sourcefiles").end(), "originalui.uixml"),
              strings("sourcefiles").end());
}

TEST_F(MainWindow, TheConversionSeesTheSettingsAsTheyStandAtTheClick) {
    TempDir folder;
    writeFileBytes(folder / "a.lwo", "");
    writeFileBytes(folder / "b.lwo", "");
    const std::string f = folder.path().string();
    start();
    setText("currentdirectory", f);
    BoolsCell& flags = *castNBools(attributesOf("sourcefiles").get("selectableitems"));
    flags.writeAt(1, true);
    setText("destfilename", "out.t3d");
    setText("scale", "2");
    setText("coordtransformslh", "rx90");
    setText("texturewidth", "64");
    setText("textureheight", "32");
    setText("fromtextureroot", "C:\\tex");
    setText("totextureroot", "/tex");
    setText("textureextension", "png");
    castNInt(attributesOf("outputformats").get("selectedindex"))->set(2);
    castNInt(attributesOf("toostype").get("selectedindex"))->set(0);

    // The state record the convert button carries.
    const RequestList requests = castControlNotify(attributesOf("convert").get("onclick"))->notify();
    ASSERT_EQ(requests.size(), 1u);
    const auto* convert = std::get_if<request::Convert>(&requests[0].kind);
    ASSERT_NE(convert, nullptr);
    const MekaloConverter::ConversionControls c = conversionControlsOf(*convert->state);
    EXPECT_EQ(c.sourcefiles.strings, (std::vector<std::string>{f + "/a.lwo", f + "/b.lwo"}));
    EXPECT_EQ(c.sourcefiles.selectableitems, (std::vector<bool>{false, true}));
    EXPECT_EQ(c.destfilename.text, f + "/out.t3d");
    EXPECT_EQ(c.outputformats.strings[c.outputformats.selectedindex], "Unreal Brush T3D");
    EXPECT_EQ(c.scale.text, "2");
    EXPECT_EQ(c.coordtransformslh.text, "rx90");
    EXPECT_EQ(c.texturewidth.text, "64");
    EXPECT_EQ(c.textureheight.text, "32");
    EXPECT_FALSE(c.autodetecttextureres.ischecked);
    EXPECT_EQ(c.toostype.strings[c.toostype.selectedindex], "Windows");
    EXPECT_EQ(c.fromtextureroot.text, "C:\\tex");
    EXPECT_EQ(c.totextureroot.text, "/tex");
    EXPECT_FALSE(c.replacetextureextension.ischecked);
    EXPECT_EQ(c.textureextension.text, "png");

    // With both selected, the destination stands as typed (the check refuses it).
    flags.writeAt(0, true);
    EXPECT_EQ(conversionControlsOf(*convert->state).destfilename.text, "out.t3d");
}

TEST(NameInFolder, TheBrowsersFolderComesInFrontOfARelativeName) {
    struct Case {
        std::string folder, name, expected;
    };
    for (const Case& c : std::vector<Case>{
             {"", "a.lwo", "a.lwo"},
             {"/data", "a.lwo", "/data/a.lwo"},
             {"/data/", "a.lwo", "/data/a.lwo"},
             {"/", "a.lwo", "/a.lwo"},
             {"objects", "a.lwo", "objects/a.lwo"},
             {"/data", "/tmp/out.lwo", "/tmp/out.lwo"},
             {"/data", "", ""},
             {"/data", "sub/out.rib", "/data/sub/out.rib"},
         })
        EXPECT_EQ(nameInFolder(c.folder, c.name), c.expected) << c.folder << " " << c.name;
}

// The GUI start switches on Unicode key translation and key repeat before the
// window opens.
TEST(GuiStartCalls, UnicodeKeysAndKeyRepeatAreOnBeforeTheWindowOpens) {
    InTempWorkingDirectory cwd;
    std::filesystem::copy(kUiDataDir, cwd / "", std::filesystem::copy_options::recursive);
    RecordingBinding sdl;
    StringOutput out;
    ReportCells cells(out);
    RecordingDialogs dialogs;
    {
        Application app(sdl, cells, out, dialogs);
        startGui(app, uixmlGuiFiles());
    }
    const std::vector<std::string> calls = sdl.calls();
    auto at = [&](const std::string& prefix) {
        return std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    ASSERT_NE(at("EnableUNICODE(1)"), calls.end());
    ASSERT_NE(at("EnableKeyRepeat(200, 10)"), calls.end());
    EXPECT_LT(at("EnableUNICODE(1)"), at("EnableKeyRepeat(200, 10)"));
    EXPECT_LT(at("EnableKeyRepeat(200, 10)"), at("SetVideoMode"));
}

}  // namespace
}  // namespace mekalo
