#include "app/program_hooks.h"

namespace mekalo {

void StandardErrorDialogs::reportInDialog(const std::string& message) {
    standardError->write(message);
    if (message.empty() || message.back() != '\n') standardError->write("\n");
    standardError->flush();
}

void ApplicationHooks::initModules(ProgramContext& program) { dialogs_.standardError = &program.standardError; }

// There is no window yet: the GUI ends at once, which is the normal end.
void ApplicationHooks::guiMain(ProgramContext&) {}

}  // namespace mekalo
