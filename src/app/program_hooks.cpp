/*
 * Routes dialog messages to the GUI or to standard error, and runs the application's start, event
 * loop, end and pool draining in order.
 */
#include "app/program_hooks.h"

#include "controls/image_pools.h"

namespace mekalo {

void ProgramDialogs::reportInDialog(const std::string& message) {
    if (gui) {
        gui->reportInDialog(message);
        return;
    }
    standardError->write(message);
    // A line end is added only when the message does not already end with one, so an empty message
    // still prints a line end.
    if (message.empty() || message.back() != '\n') standardError->write("\n");
    standardError->flush();
}

void ApplicationHooks::initModules(ProgramContext& program) {
    dialogs_.standardError = &program.standardError;
    standardOutput_ = &program.standardOutput;
    app_ = std::make_unique<Application>(sdl_, program.cells, program.standardOutput, dialogs_);
}

void ApplicationHooks::guiMain(ProgramContext& program) {
    // The dialog route switches to the GUI before startGui runs, so a report made during start-up
    // already goes to an OK dialog.
    dialogs_.gui = &app_->okDialogs;
    startGui(*app_, files_);
    runEventLoop(*app_);
    endGui(*app_, files_);
    endProgram(program);
}

void ApplicationHooks::drainPools() {
    // When initModules never made the Application, there is nothing to drain.
    if (app_) drainPoolsAtEnd(app_->pools, *standardOutput_);
}

}  // namespace mekalo
