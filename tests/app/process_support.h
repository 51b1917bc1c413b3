#pragma once
// Programs started by the tests: the program itself, scripts and the X tools,
// each in a working directory with the test's environment changed by name,
// standard input from /dev/null, standard output and error kept in files
// until it has ended.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

extern char** environ;

namespace mekalo::test {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out, err;
};

struct Environment {
    std::vector<std::string> unset;  // names to leave out
    std::vector<std::string> set;    // "NAME=value", replacing the test's own
};

class StartedProgram {
public:
    // argv[0] is the program's path. extraFd, when given, is handed to the
    // program as descriptor 3.
    StartedProgram(std::vector<std::string> argv, const std::filesystem::path& workDir, const Environment& env = {},
                   int extraFd = -1) {
        std::vector<std::string> entries;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool drop = false;
            for (const std::string& u : env.unset) drop = drop || u == name;
            for (const std::string& s : env.set) drop = drop || s.substr(0, s.find('=')) == name;
            if (!drop) entries.push_back(entry);
        }
        entries.insert(entries.end(), env.set.begin(), env.set.end());
        std::vector<char*> envp;
        for (std::string& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
        // A group of its own: a script and what it starts are ended together.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        const int rc = posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << argv[0] << ": " << std::strerror(rc);
        if (rc != 0) pid_ = -1;
    }
    ~StartedProgram() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            wait();
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }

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

// Runs the program to its end.
inline ProgramRun runToEnd(std::vector<std::string> argv, const std::filesystem::path& workDir,
                           const Environment& env = {}) {
    return StartedProgram(std::move(argv), workDir, env).wait();
}

}  // namespace mekalo::test
