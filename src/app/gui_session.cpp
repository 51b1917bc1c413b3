/*
 * Runs the GUI's start, event loop and end on the application's objects. startGui turns on key
 * handling, reads the config and runs guiMainSetup once as a start-up window job. guiMainSetup
 * tries the user file first and falls back to the shipped one, wiring the main window after either
 * build. runEventLoop drains the image pools whenever the loop is idle. endGui saves the layout to
 * the user file before it unwires and destroys the windows, so the save still sees every control.
 */
#include "app/gui_session.h"

#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "controls/app_config.h"
#include "controls/image_pools.h"
#include "errors/exceptions.h"
#include "errors/report.h"
#include "toolkit/event_loop.h"

namespace mekalo {

namespace {

void destroyWindows(Application& app) { app.events.deliverMessage(app.windows.topLevelWindows(), message::Destroy{}); }

void buildAndWire(Application& app, const GuiFiles& files, const std::string& fileName) {
    files.build(app, fileName);
    wireMainWindow(app);
}

}  // namespace

void guiMainSetup(Application& app, const GuiFiles& files) {
    try {
        buildAndWire(app, files, kUserGuiFile);
        return;
    } catch (...) {
        // Whatever went wrong with the stored file, the shipped one replaces it.
    }
    // A failed first attempt may leave windows and a wired message area behind; both are cleared
    // first, so the fallback's window is the one wireMainWindow finds.
    unwireMainWindow(app);
    destroyWindows(app);
    try {
        files.build(app, kOriginalGuiFile);
    } catch (...) {
        // The fallback's failure is captured here so it can be attached as the cause of the
        // combined report.
        const ExnRef cause = currentException();
        reportWithCause(
            app.cells.errorTarget, kSeverityGuiFile,
            std::string("Could neither create the GUI ") + kUserGuiFile + " nor the GUI " + kOriginalGuiFile, *cause);
    }
    reportMessage(0.0, app.cells.lineTarget,
                  std::string("Could not create GUI from the file ") + kUserGuiFile + ".\nThe file " +
                      kOriginalGuiFile + " was used to create the GUI instead.");
    wireMainWindow(app);
}

void startGui(Application& app, const GuiFiles& files) {
    app.sdl.mltSDL_EnableUNICODE(1);
    app.sdl.mltSDL_EnableKeyRepeat(kKeyRepeatDelay, kKeyRepeatInterval);
    app.appConfig = readAppConfig();
    WindowJobList& startup = app.windows.startupJobs();
    startup.pushFront(ApplicationSetUpJob{[&app, &files] { guiMainSetup(app, files); }});
    app.windows.runWindowJobs(startup);
    // The list is emptied after its single run, so the set-up job cannot run a second time from
    // it.
    startup.jobs.clear();  // run once
}

void runEventLoop(Application& app) {
    EventLoop loop(app.events, app.dialogRoute, {[&app] { drainPoolsWhenIdle(app.pools, app.dialogRoute); }});
    loop.run();
}

void endGui(Application& app, const GuiFiles& files) {
    files.save(app, kUserGuiFile);
    unwireMainWindow(app);
    destroyWindows(app);
}

}  // namespace mekalo
