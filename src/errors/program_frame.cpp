#include "errors/program_frame.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace mekalo {

namespace {

// Writes all of [data, data + size) to fd, as far as the descriptor lets it.
void writeAllRaw(int fd, const char* data, std::size_t size) noexcept {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // nowhere left to complain to
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Calls handler with the exception being handled, as one of the program's
// exceptions. Call only inside a catch block. When even the translation of a
// foreign exception fails (no memory left), the exception is taken as Size.
template <class Handler>
[[noreturn]] void withCurrentException(Handler&& handler) noexcept {
    try {
        throw;
    } catch (const Exn& e) {
        handler(e);
    } catch (...) {
        ExnRef translated;
        try {
            translated = currentException();
        } catch (...) {
        }
        static const Size kNoStorage;
        handler(translated ? *translated : static_cast<const Exn&>(kNoStorage));
    }
    __builtin_unreachable();  // every handler ends the process
}

// The end of an orderly exit, after the streams were flushed.
[[noreturn]] void exitProcess(int status) noexcept { std::exit(status); }

[[noreturn]] void runGui(ProgramContext& program) noexcept {
    try {
        switchToGuiTargets(program.cells, program.hooks.dialogRoute());
        program.hooks.guiMain(program);
    } catch (...) {
        withCurrentException([&program](const Exn& e) { guiLevelHandler(program, e); });
    }
    endProgram(program);
}

}  // namespace

void topLevelHandler(const Exn& e) noexcept {
    static constexpr char kPrefix[] = "unhandled exception ";
    const char* name = exnName(e);
    std::size_t nameLength = std::strlen(name);
    char line[256];
    std::size_t prefixLength = sizeof kPrefix - 1;
    if (prefixLength + nameLength + 1 <= sizeof line) {
        // One write, so the line is not split by other writers of descriptor 2.
        std::memcpy(line, kPrefix, prefixLength);
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the line is written by its length
        std::memcpy(line + prefixLength, name, nameLength);
        line[prefixLength + nameLength] = '\n';
        writeAllRaw(2, line, prefixLength + nameLength + 1);
    } else {
        writeAllRaw(2, kPrefix, prefixLength);
        writeAllRaw(2, name, nameLength);
        writeAllRaw(2, "\n", 1);
    }
    ::_exit(1);
}

void guiLevelHandler(ProgramContext& program, const Exn& e) noexcept {
    try {
        Excn::output([&program](std::string_view piece) { program.standardError.write(piece); }, e);
        program.hooks.sdlQuit();
        flushOpenOutStreams();
    } catch (...) {
        withCurrentException(topLevelHandler);
    }
    exitProcess(0);
}

void reportExceptionInDialog(DialogRoute& dialogs, const Exn& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e)) {
        reportInDialog(error->message, dialogs);
    } else if (const auto* bug = dynamic_cast<const Bug*>(&e)) {
        reportInDialog(bug->message, dialogs);
    } else {
        reportInDialog(exnToText(e), dialogs);
    }
}

void endProgram(ProgramContext& program) noexcept {
    try {
        program.hooks.drainPools();
    } catch (...) {
        withCurrentException([&program](const Exn& e) { guiLevelHandler(program, e); });
    }
    try {
        program.hooks.sdlQuit();
        flushOpenOutStreams();
    } catch (...) {
        withCurrentException(topLevelHandler);
    }
    exitProcess(0);
}

void programMain(ProgramHooks& hooks) {
    // The streams outlive the handler: unwinding must not close, and so
    // flush, them on the way to topLevelHandler.
    std::unique_ptr<OutStream> standardOutput;
    std::unique_ptr<OutStream> standardError;
    try {
        standardOutput = OutStream::overDescriptor(1);
        standardError = OutStream::overDescriptor(2);
        ReportCells cells(*standardOutput);
        ProgramContext program{hooks, *standardOutput, *standardError, cells};
        hooks.initModules(program);
        if (hooks.sdlInit(kSdlInitVideo) < 0) {
            flushOpenOutStreams();
            exitProcess(0);
        }
        runGui(program);
    } catch (...) {
        withCurrentException(topLevelHandler);
    }
}

}  // namespace mekalo
