#pragma once
// The program as it runs, inside the test: a run directory of the test's own
// holding the shipped resources (data/ui), the window system's dummy driver,
// the program's owner objects and its GUI start and end. Events go onto the
// window system's own queue and through the program's event loop; the
// dialogs it shows are recorded and shown as the program shows them.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/gui_session.h"
#include "app/main_window.h"
#include "controls/image_pools.h"
#include "errors/program_frame.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "sdl/sdl_binding.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/test_events.h"
#include "support/recording_dialogs.h"
#include "support/test_support.h"
#include "toolkit/irect2d.h"
#include "toolkit/ui_value.h"

namespace mekalo::test {

// The files the program ships (data/ui).
inline const std::filesystem::path kUiDataDir = MEKALO_UI_DATA_DIR;

class RunningProgram : public ::testing::Test {
protected:
    RunningProgram() { std::filesystem::copy(kUiDataDir, cwd / "", std::filesystem::copy_options::recursive); }
    ~RunningProgram() override {
        if (app) quit();
    }

    // The start: the window system, the owner objects, the report cells
    // switched to the GUI's dialogs, and the GUI's start.
    void start() {
        ASSERT_EQ(sdl.mltSDL_Init(kSdlInitVideo), 0);
        dialogs.shown.clear();
        app = std::make_unique<Application>(sdl, cells, standardOutput, dialogs);
        dialogs.onDialog = [this](const std::string& m) { app->okDialogs.reportInDialog(m); };
        switchToGuiTargets(cells, dialogs);
        startGui(*app, files);
    }

    // The end: the quit event through the loop, the GUI's end (ui.uixml),
    // the pools drained (what is still alive is reported on standard output)
    // and the window system shut down.
    void quit() {
        run({quitEvent()});
        endGui(*app, files);
        drainPoolsAtEnd(app->pools, standardOutput);
        app.reset();
        sdl.mltSDL_Quit();
    }

    // The events, then the loop until it has taken them all.
    void run(std::vector<TestEvent> events) {
        events.push_back(quitEvent());
        for (const TestEvent& e : events) ASSERT_TRUE(pushEvent(e));
        runEventLoop(*app);
    }
    void click(const IPoint2D& p) { run({mouseButtonDown(1, p.x, p.y), mouseButtonUp(1, p.x, p.y)}); }
    void type(const std::string& text) {
        std::vector<TestEvent> events;
        for (char c : text) {
            events.push_back(keyDown(static_cast<unsigned char>(c), 0, static_cast<unsigned char>(c)));
            events.push_back(keyUp(static_cast<unsigned char>(c)));
        }
        run(events);
    }

    // The run directory: the working directory while the test runs.
    static std::filesystem::path runDir() { return std::filesystem::current_path(); }

    // -- Looking at the window ----------------------------------------------

    UIControlID mainWindow() { return app->windows.topLevelWindows().front(); }
    UIControlID named(const std::string& name) {
        const UIControlID c = app->events.findByName(mainWindow(), name);
        EXPECT_FALSE(c.isNone()) << "no control " << name;
        return c;
    }
    const UIAttributes& attributesOf(const std::string& name) {
        return app->toolkit.getControl(named(name)).attributes;
    }
    std::string text(const std::string& name, const std::string& attribute = "text") {
        return castNString(attributesOf(name).get(attribute))->get();
    }
    bool visible(const std::string& name) { return app->toolkit.getControl(named(name)).visible->get(); }
    std::vector<std::string> strings(const std::string& name) {
        return castNStrings(attributesOf(name).get("strings"))->elements();
    }
    void setText(const std::string& name, const std::string& value) {
        castNString(attributesOf(name).get("text"))->set(value);
    }

    // The control's rectangle on the screen.
    IRect2D screenRect(const UIControlID& id) {
        IRect2D r = app->toolkit.getControl(id).boundingbox->get();
        for (UIControlID p = app->toolkit.getControl(id).parent; !p.isNone(); p = app->toolkit.getControl(p).parent) {
            const UIControl& parent = app->toolkit.getControl(p);
            if (parent.parent.isNone()) break;  // the window's own place is not on its screen
            r.x += parent.boundingbox->get().x;
            r.y += parent.boundingbox->get().y;
        }
        return r;
    }
    static IPoint2D centre(const IRect2D& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    IPoint2D centreOf(const std::string& name) { return centre(screenRect(named(name))); }
    // The middle of row `row` of a list box (unscrolled): the list inside it,
    // the one control below it that holds the rows and nothing else, is as
    // high as its rows.
    IPoint2D rowOf(const std::string& listBox, std::int32_t row) {
        const auto count = static_cast<std::int32_t>(strings(listBox).size());
        for (const UIControlID& id : app->events.subtree(named(listBox))) {
            const UIControl& c = app->toolkit.getControl(id);
            if (count == 0 || !c.attributes.find("strings") || c.children->count() > 0) continue;
            const IRect2D r = screenRect(id);
            return {r.x + 20, r.y + r.h / count * row + r.h / count / 2};
        }
        ADD_FAILURE() << "no rows in " << listBox;
        return {};
    }
    // Clicks the row of the list box that shows the text.
    void clickRowWithText(const std::string& listBox, const std::string& entry) {
        const std::vector<std::string> rows = strings(listBox);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == entry) return click(rowOf(listBox, static_cast<std::int32_t>(i)));
        ADD_FAILURE() << entry << " is not listed in " << listBox;
    }

    // The OK button of the newest dialog in the main window; none when no
    // dialog is open.
    UIControlID okButton() {
        UIControlID found;
        for (const UIControlID& id : app->events.subtree(mainWindow())) {
            const UIAttributes& a = app->toolkit.getControl(id).attributes;
            if (a.find("ispressed") && a.find("text") && castNString(a.get("text"))->get() == "OK") found = id;
        }
        return found;
    }
    // Clicks OK on the newest dialog.
    void dismissDialog() {
        const UIControlID ok = okButton();
        ASSERT_FALSE(ok.isNone()) << "no dialog to close";
        click(centre(screenRect(ok)));
    }
    // The screen's pixels in the rectangle, row by row.
    std::vector<std::uint32_t> screenPixels(const IRect2D& r) {
        std::vector<std::uint32_t> pixels;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) pixels.push_back(sdl.mltQor_GetPixel(app->windows.screen(), x, y));
        return pixels;
    }

    // Types the folder into the "currentdirectory" field.
    void browse(const std::filesystem::path& folder) {
        click(centreOf("currentdirectory"));
        type(folder.string());
    }

    InTempWorkingDirectory cwd;
    SDLFuncs::SdlBinding sdl;
    StringOutput standardOutput;
    ReportCells cells{standardOutput};
    RecordingDialogs dialogs;
    GuiFiles files = uixmlGuiFiles();
    std::unique_ptr<Application> app;
};

}  // namespace mekalo::test
