// The program as it is started: where no video driver can open it writes
// "SDL_Init.log" in its working directory and ends with status 0; where one
// can, it runs until it is told to end.

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_support.h"
#include "app/program_hooks.h"
#include "sdl/support/recording_binding.h"
#include "support/test_support.h"

namespace mekalo {
namespace {

using namespace test;

TEST(ProgramStart, WithoutAVideoDriverWritesSdlInitLogAndEndsWithStatusZero) {
    TempDir dir;
    // The X11 driver alone, and no display: no driver can open.
    ProgramRun run = runToEnd({MEKALO_PROGRAM}, dir.path(), {{"DISPLAY"}, {"SDL_VIDEODRIVER=x11"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFileBytes(dir / "SDL_Init.log"), "Could not initialize SDL: No available video device\n");
}

// Started in a run directory as scripts/run prepares it, the program opens
// its window and waits for the user; told to end (the window system turns
// the termination signal into its quit event), it stores the settings and
// ends with status 0, having given back every image and font.
TEST(ProgramStart, ItRunsUntilToldToEndThenStoresItsSettings) {
    TempDir dir;
    std::filesystem::copy(MEKALO_UI_DATA_DIR, dir.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path background = dir / "lf/qor/QorWindowBackground.bmp";
    StartedProgram program({MEKALO_PROGRAM}, dir.path(), {{}, {"SDL_VIDEODRIVER=dummy"}});
    // The window renders its background and stores it at its first start.
    for (int i = 0; i < 1000 && !std::filesystem::exists(background); ++i) ::usleep(10'000);
    ASSERT_TRUE(std::filesystem::exists(background));
    program.signal(SIGTERM);
    ProgramRun run = program.wait();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_NE(readFileBytes(dir / "ui.uixml").find("name='\"convert\"'"), std::string::npos);
}

// Without a display scripts/run says so in one line, and how to run it,
// instead of leaving only the window system's log behind.
TEST(RunScript, WithoutADisplayItSaysHowToRunTheProgram) {
    TempDir dir;
    ProgramRun run = runToEnd(
        {std::string(MEKALO_SOURCE_DIR) + "/scripts/run"}, dir.path(),
        {{"DISPLAY"}, {std::string("MEKALO_PROGRAM=") + MEKALO_PROGRAM, "XDG_DATA_HOME=" + (dir / "data").string()}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "Mekalo Converter opens a window and there is no display (DISPLAY is empty): run it in a desktop "
              "session, or try it headless with: xvfb-run scripts/run\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

TEST(ApplicationHooks, StartAndStopTheWindowSystemThroughTheBinding) {
    RecordingBinding sdl;
    ApplicationHooks hooks(sdl);
    sdl.initResult = -1;
    EXPECT_EQ(hooks.sdlInit(kSdlInitVideo), -1);
    hooks.sdlQuit();
    EXPECT_EQ(sdl.calls(), (std::vector<std::string>{"Init(32)", "Quit()"}));
}

// The module initialisations make every owner object without touching the
// window system, which has not started yet; until the GUI starts, a dialog's
// message goes to standard error.
TEST(ApplicationHooks, DialogsGoToStandardErrorUntilTheGuiExists) {
    TempDir dir;
    auto err = OutStream::openFile((dir / "err").string());
    ReportCells cells(*err);
    RecordingBinding sdl;
    ApplicationHooks hooks(sdl);
    ProgramContext program{hooks, *err, *err, cells};
    hooks.initModules(program);
    ASSERT_NE(hooks.application(), nullptr);
    EXPECT_EQ(sdl.calls(), std::vector<std::string>{});
    EXPECT_TRUE(hooks.application()->windows.topLevelWindows().empty());
    hooks.dialogRoute().reportInDialog("Cannot read");
    hooks.dialogRoute().reportInDialog("Done!\n");
    EXPECT_EQ(readFileBytes(dir / "err"), "Cannot read\nDone!\n");
}

}  // namespace
}  // namespace mekalo
