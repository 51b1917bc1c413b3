// The program as it is started: where no video driver can open it writes
// "SDL_Init.log" in its working directory and ends with status 0.

#include <fcntl.h>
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

// Runs the program in workDir with the test's environment, less the
// variables named in unset, plus the ones given in set ("NAME=value").
ProgramRun runProgram(const std::filesystem::path& workDir, const std::vector<std::string>& unset,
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

    TempDir outputs;
    std::string outPath = (outputs / "out").string(), errPath = (outputs / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = MEKALO_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    EXPECT_EQ(rc, 0) << "cannot start " << program << ": " << std::strerror(rc);
    if (rc != 0) return run;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = readFileBytes(outPath);
    run.err = readFileBytes(errPath);
    return run;
}

TEST(ProgramStart, WithoutAVideoDriverWritesSdlInitLogAndEndsWithStatusZero) {
    TempDir dir;
    // The X11 driver alone, and no display: no driver can open.
    ProgramRun run = runProgram(dir.path(), {"DISPLAY"}, {"SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFileBytes(dir / "SDL_Init.log"), "Could not initialize SDL: No available video device\n");
}

TEST(ProgramStart, WithAVideoDriverEndsNormallyWithoutALog) {
    TempDir dir;
    ProgramRun run = runProgram(dir.path(), {}, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "SDL_Init.log"));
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
