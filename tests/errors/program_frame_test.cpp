#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/program_frame.h"
#include "report_harness.h"
#include "support/test_support.h"

extern char** environ;

using namespace mekalo;
using namespace mekalo::test;

namespace {

struct HelperRun {
    int status = -1;  // exit status, or -1 when the helper did not exit normally
    std::string out, err;
};

// Runs the helper with one scenario; its standard output goes to a file, or
// to stdoutPath when one is given.
HelperRun runHelper(const std::string& scenario, const std::string& stdoutPath = "") {
    TempDir dir;
    std::string outPath = stdoutPath.empty() ? (dir / "out").string() : stdoutPath;
    std::string errPath = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string helper = MEKALO_PROGRAM_FRAME_HELPER;
    std::vector<char*> argv = {helper.data(), const_cast<char*>(scenario.c_str()), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    HelperRun run;
    EXPECT_EQ(rc, 0) << "cannot start " << helper;
    if (rc != 0) return run;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    if (stdoutPath.empty()) run.out = readFileBytes(outPath);
    run.err = readFileBytes(errPath);
    return run;
}

std::string general(const std::string& name) {
    return "Software bug: Unanticipated exception of type: " + name + " raised with the following message: " + name;
}

TEST(ProgramFrame, ExitStatusesAndTexts) {
    const std::string start = "init;sdlInit 32;gui;";
    struct Case {
        const char* scenario;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        // Normal end: pools drained, then the window system shut down, then the flush.
        {"normal-end", 0, start + "drain;sdlQuit;", ""},
        {"gui-returns", 0, start + "drain;sdlQuit;", ""},
        // The window system does not start: everything buffered is flushed, nothing is written.
        {"sdl-fails", 0, "init;sdlInit 32;", ""},
        // A failure reported before the GUI: its line was flushed by the route.
        {"error-before-gui", 1, "init;Cannot start\n", "unhandled exception Error\n"},
        // The top-level handler flushes nothing: only what the line route flushed is out.
        {"notice-then-subscript", 1, "init;notice\n", "unhandled exception Subscript\n"},
        {"bad-alloc-before-gui", 1, "", "unhandled exception Size\n"},
        // An exception escaping the GUI: its text, the window system shut down, status 0.
        {"error-escapes-gui", 0, start + "sdlQuit;", general("Error")},
        {"egeneric-escapes-gui", 0, start + "sdlQuit;", "Software bug: No GUI was created!\n"},
        // A failing pool drain at the end is a GUI-level failure; the other pool steps are the GUI's.
        {"drain-fails", 0, start + "drain;sdlQuit;", "Generic exception of type ImageRessource raised: m\n"},
        // A failure while an orderly exit ends goes to the top-level handler.
        {"quit-fails", 1, "", "unhandled exception BackendError\n"},
        // After the switch: two cells open dialogs, two raise with the report's severity.
        {"targets", 0, start + "dialog[t];dialog[l];Error(f);Bug(f);drain;sdlQuit;", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        HelperRun run = runHelper(c.scenario);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(ProgramFrame, AFailingFlushAtExitEndsWithStatusOne) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    struct Case {
        const char* scenario;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"normal-end", "unhandled exception SysErr\n"},
        {"sdl-fails", "unhandled exception SysErr\n"},
        // Standard error is still flushed before the failure of standard output ends the run.
        {"error-escapes-gui-then-flush-fails", general("Error") + "unhandled exception SysErr\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        HelperRun run = runHelper(c.scenario, "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(ProgramFrame, ExceptionDialogShowsTheCarriedMessageOrTheExceptionText) {
    const std::vector<std::pair<ExnRef, std::string>> cases = {
        {std::make_shared<Error>(1.0, "x"), "x"},
        {std::make_shared<Bug>(0.25, "FOUND BUG: y"), "FOUND BUG: y"},
        {std::make_shared<PlainError>(), general("Error")},
        {std::make_shared<Subscript>(), general("Subscript")},
        {std::make_shared<EGeneric>(EGeneric::of("UIAttributes", "m")),
         "Generic exception of type UIAttributes raised: m\n"},
    };
    for (const auto& [e, text] : cases) {
        RecordingDialogs dialogs;
        reportExceptionInDialog(dialogs, *e);
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{text}) << exnName(*e);
    }
    RecordingDialogs failing;
    failing.onDialog = [](const std::string&) {
        throw EGeneric::of("Ressource", "Cannot find toplevel-control class QorNoBackgroundWindow");
    };
    EXPECT_THROW(reportExceptionInDialog(failing, Error(1.0, "x")), EGeneric);
}

}  // namespace
