// The program as it is started: where no video driver can open it writes
// "SDL_Init.log" in its working directory and ends with status 0; where one
// can, it runs until it is told to end.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_hooks.h"
#include "sdl/support/recording_binding.h"
#include "support/test_support.h"

extern char** environ;

namespace mekalo {
namespace {

using namespace test;

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out, err;
};

// The program started in workDir with the test's environment, less the
// variables named in unset, plus the ones given in set ("NAME=value"); its
// standard output and error go to files until it has ended.
class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& workDir, const std::vector<std::string>& unset,
                   const std::vector<std::string>& set) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool drop = false;
            for (const std::string& u : unset) drop = drop || u == name;
            for (const std::string& s : set) drop = drop || s.substr(0, s.find('=')) == name;
            if (!drop) env.push_back(entry);
        }
        env.insert(env.end(), set.begin(), set.end());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string program = MEKALO_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << program << ": " << std::strerror(rc);
        if (rc != 0) pid_ = -1;
    }
    ~StartedProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }

    void signal(int sig) { ::kill(pid_, sig); }

    ProgramRun wait() {
        ProgramRun run;
        if (pid_ <= 0) return run;
        int wstatus = 0;
        while (waitpid(pid_, &wstatus, 0) < 0) {
        }
        pid_ = -1;
        if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
        run.out = readFileBytes(outPath_);
        run.err = readFileBytes(errPath_);
        return run;
    }

private:
    TempDir outputs_;
    std::string outPath_ = (outputs_ / "out").string(), errPath_ = (outputs_ / "err").string();
    pid_t pid_ = -1;
};

TEST(ProgramStart, WithoutAVideoDriverWritesSdlInitLogAndEndsWithStatusZero) {
    TempDir dir;
    // The X11 driver alone, and no display: no driver can open.
    ProgramRun run = StartedProgram(dir.path(), {"DISPLAY"}, {"SDL_VIDEODRIVER=x11"}).wait();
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
    StartedProgram program(dir.path(), {}, {"SDL_VIDEODRIVER=dummy"});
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

TEST(ApplicationHooks, StartAndStopTheWindowSystemThroughTheBinding) {
    RecordingBinding sdl;
    ApplicationHooks hooks(sdl);
    sdl.initResult = -1;
    EXPECT_EQ(hooks.sdlInit(kSdlInitVideo), -1);
    hooks.sdlQuit();
    EXPECT_EQ(sdl.calls(), (std::vector<std::string>{"Init(32)", "Quit()"}));
}

TEST(ApplicationHooks, DialogsGoToStandardErrorUntilTheGuiExists) {
    TempDir dir;
    auto err = OutStream::openFile((dir / "err").string());
    ReportCells cells(*err);
    RecordingBinding sdl;
    ApplicationHooks hooks(sdl);
    ProgramContext program{hooks, *err, *err, cells};
    hooks.initModules(program);
    hooks.dialogRoute().reportInDialog("Cannot read");
    hooks.dialogRoute().reportInDialog("Done!\n");
    EXPECT_EQ(readFileBytes(dir / "err"), "Cannot read\nDone!\n");
}

}  // namespace
}  // namespace mekalo
