#pragma once
// The GUI's start and end, between the window system's start and the
// program's end (errors/program_frame.h holds both and the handlers).
//
// startGui, once the window system runs and the report cells show dialogs:
//   1. Unicode key translation on; key repeat after 200 ms, every 10 ms;
//   2. "app.config" read (a missing or bad file is ignored: "./" for every
//      resource folder);
//   3. the set-up job put into the start-up job list and run once, under the
//      window jobs' handler (a failure is shown in a dialog, in a new window
//      when none is open, and the GUI runs as far as it came):
//      guiMainSetup builds the GUI from "ui.uixml" and wires its main window
//      (main_window.h). When either fails the failure is dropped, every
//      window is destroyed, the GUI is built from "originalui.uixml", the
//      notice "Could not create GUI from the file ui.uixml.\nThe file
//      originalui.uixml was used to create the GUI instead." is shown
//      (severity 0, the line target's dialog) and that GUI is wired. When the
//      fallback cannot be built either: Error "Could neither create the GUI
//      ui.uixml nor the GUI originalui.uixml" with the fallback's failure as
//      its cause (severity 0.5 or the cause's).
//   So a stored file from an older layout, which builds but lacks a control
//   the window needs, is replaced by the shipped layout at the next end.
//
// runEventLoop: the event loop, draining the image pools whenever it is idle,
// until the quit event (at once when no window is open).
//
// endGui: the named controls of every window are written to "ui.uixml" with
// their current state; when there is none (the GUI was never built) nothing
// is written, so the user's stored file is never replaced by one that builds
// no window. Then the progress route lets go of the message area and
// every window is destroyed. The program's end (pools drained, window system
// shut down, status 0) follows. A failure while writing leaves endGui.
//
// GuiFiles is how the GUI is read from and written to its description files:
// the UI file builder and writer (uixmlGuiFiles), or a stand-in in tests.

#include <cstdint>
#include <functional>
#include <string>

namespace mekalo {

class Application;

inline constexpr const char* kUserGuiFile = "ui.uixml";
inline constexpr const char* kOriginalGuiFile = "originalui.uixml";
inline constexpr std::int32_t kKeyRepeatDelay = 200;    // milliseconds before the first repeat
inline constexpr std::int32_t kKeyRepeatInterval = 10;  // milliseconds between repeats

struct GuiFiles {
    // Builds the file's windows; any failure raises Error in the context
    // "Error opening file " + name + "!\n" (the windows made so far stay).
    std::function<void(Application& app, const std::string& fileName)> build;
    // Writes the windows' named controls with their state to the file;
    // nothing when no control has a name.
    std::function<void(Application& app, const std::string& fileName)> save;
};

// The UI description files as the program reads and writes them.
GuiFiles uixmlGuiFiles();

void startGui(Application& app, const GuiFiles& files);
void guiMainSetup(Application& app, const GuiFiles& files);
void runEventLoop(Application& app);
void endGui(Application& app, const GuiFiles& files);

}  // namespace mekalo
