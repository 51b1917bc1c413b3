// Runs programMain with fake hooks. argv[1] names the scenario; every hook
// leaves a mark on the program's buffered standard output, so the test sees
// both what ran and what was flushed.

#include <cstring>
#include <new>
#include <string>

#include "errors/program_frame.h"

using namespace mekalo;

namespace {

// Shows each dialog as the mark "dialog[message];" on the stream that initModules points out at,
// so dialogs appear among the other marks.
class MarkingDialogs final : public DialogRoute {
public:
    OutStream* out = nullptr;
    void reportInDialog(const std::string& message) override { out->write("dialog[" + message + "];"); }
};

// Each hook writes its mark, then fails only under its own scenario; later hooks reach standard
// output through dialogs_.out, so initModules must run first.
class FakeHooks final : public ProgramHooks {
public:
    explicit FakeHooks(std::string scenario) : scenario_(std::move(scenario)) {}

    void initModules(ProgramContext& program) override {
        dialogs_.out = &program.standardOutput;
        program.standardOutput.write("init;");
        if (is("error-before-gui")) reportFailure(1.0, program.cells.errorTarget, "Cannot start");
        // The line target flushes "notice\n" while "pending" stays buffered; the test sees only
        // "init;notice\n", so the top-level handler flushes nothing.
        if (is("notice-then-subscript")) {
            reportMessage(0.25, program.cells.lineTarget, "notice");
            program.standardOutput.write("pending");
            throw Subscript();
        }
        if (is("bad-alloc-before-gui")) throw std::bad_alloc();
    }

    int sdlInit(std::uint32_t flags) override {
        stdOut().write("sdlInit " + std::to_string(flags) + ";");
        // With -1 the test expects no mark after "sdlInit 32;".
        return is("sdl-fails") ? -1 : 0;
    }

    void sdlQuit() override {
        stdOut().write("sdlQuit;");
        if (is("quit-fails")) throw BackendError();
    }

    DialogRoute& dialogRoute() override { return dialogs_; }

    void guiMain(ProgramContext& program) override {
        stdOut().write("gui;");
        // Both scenarios throw the same Error; the second differs only in its standard output
        // going to /dev/full.
        if (is("error-escapes-gui") || is("error-escapes-gui-then-flush-fails")) throw Error(1.0, "x");
        if (is("egeneric-escapes-gui")) throw EGeneric::bug("No GUI was created!");
        if (is("targets")) {
            ReportCells& cells = program.cells;
            reportMessage(0.25, cells.textTarget, "t");
            reportMessage(0.25, cells.lineTarget, "l");
            for (TargetCell* cell : {&cells.errorTarget, &cells.bugTarget}) {
                try {
                    reportFailure(0.5, *cell, "f");
                } catch (const Error& e) {
                    stdOut().write("Error(" + e.message + ");");
                } catch (const Bug& e) {
                    stdOut().write("Bug(" + e.message + ");");
                }
            }
        }
        // Returning without endProgram still yields "drain;sdlQuit;", the same ending as
        // normal-end.
        if (is("gui-returns")) return;
        endProgram(program);
    }

    void drainPools() override {
        stdOut().write("drain;");
        // The test expects this failure's text on standard error, with sdlQuit still run and
        // status 0.
        if (is("drain-fails")) throw EGeneric::of("ImageRessource", "m");
    }

private:
    bool is(const char* s) const { return scenario_ == s; }
    OutStream& stdOut() { return *dialogs_.out; }

    std::string scenario_;
    MarkingDialogs dialogs_;
};

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the scenario is empty, which no branch checks, so every hook takes its
    // plain path, as with "normal-end".
    FakeHooks hooks(argc > 1 ? argv[1] : "");
    programMain(hooks);
}
