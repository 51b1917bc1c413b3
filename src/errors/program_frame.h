#pragma once
// The program's outermost frame: the handlers that catch what no inner code
// caught, the switch of the report targets once the window system runs, and
// every way the process ends.
//
// Exits:
//   an exception before the window system runs, or while an orderly exit
//     flushes the streams: "unhandled exception " + name + "\n" written
//     straight to descriptor 2, nothing flushed, status 1;
//   the window system cannot start: streams flushed, nothing written, status 0;
//   an exception escapes the GUI: its Excn::output text on standard error,
//     window system shut down, streams flushed, status 0;
//   normal end (endProgram): pools drained, window system shut down, streams
//     flushed, status 0.
//
// Status 1 ends with _exit: nothing at all is flushed. Status 0 ends with
// std::exit once the program's streams are flushed, so C stdio buffers (the
// window system's log files) are written out too.
//
// The window system, the module initialisations and the GUI live in layers
// above this one; the frame reaches them through ProgramHooks.

#include <cstdint>

#include "errors/exceptions.h"
#include "errors/out_stream.h"
#include "errors/report.h"

namespace mekalo {

struct ProgramContext;

// The steps of the program that belong to the layers above.
class ProgramHooks {
public:
    virtual ~ProgramHooks() = default;

    // The module initialisations, in the program's start-up order. The report
    // cells exist and write to standard output.
    virtual void initModules(ProgramContext& program) = 0;

    // Starts the window system with the given subsystem flags; a negative
    // result means it could not start (the binding has logged why).
    virtual int sdlInit(std::uint32_t flags) = 0;

    // Shuts the window system down and closes the window.
    virtual void sdlQuit() = 0;

    // The route through which the switched text and line targets open their
    // dialogs. Asked once, right after the window system has started.
    virtual DialogRoute& dialogRoute() = 0;

    // The GUI start and the event loop. Ends the program through
    // endProgram(program); returning from it is taken as the normal end too.
    virtual void guiMain(ProgramContext& program) = 0;

    // Drains both image pools, in the opposite order to the idle step.
    virtual void drainPools() = 0;
};

// What programMain sets up and hands to the hooks.
struct ProgramContext {
    ProgramHooks& hooks;
    OutStream& standardOutput;
    OutStream& standardError;
    ReportCells& cells;
};

// The subsystem flags of the start: video only.
inline constexpr std::uint32_t kSdlInitVideo = 32;

// The program body. Runs the start-up under topLevelHandler, starts the
// window system and hands over to hooks.guiMain under guiLevelHandler.
[[noreturn]] void programMain(ProgramHooks& hooks);

// Writes "unhandled exception " + exnName(e) + "\n" to descriptor 2 with no
// buffering and ends the process with status 1 at once: no stream is flushed,
// the window system is not shut down.
[[noreturn]] void topLevelHandler(const Exn& e) noexcept;

// Writes Excn::output of e to standard error, shuts the window system down,
// flushes every open output stream and ends the process with status 0. A
// failure on the way goes to topLevelHandler.
[[noreturn]] void guiLevelHandler(ProgramContext& program, const Exn& e) noexcept;

// Shows an exception in an OK dialog and returns at once: the message an
// Error or Bug carries, exnToText for any other exception. What the route
// raises goes to the caller.
void reportExceptionInDialog(DialogRoute& dialogs, const Exn& e);

// The normal end: drains the pools (a failure there goes to guiLevelHandler),
// then shuts the window system down, flushes every open output stream and ends
// the process with status 0 (a failure there goes to topLevelHandler).
[[noreturn]] void endProgram(ProgramContext& program) noexcept;

}  // namespace mekalo
