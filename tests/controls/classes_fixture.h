#pragma once
// The fixture of the control class tests: the program's resources installed
// in a working directory of the test's own; the toolkit, the window system,
// the event system with an event loop, and the image pools over the recording
// binding (which draws for real and takes the events a test queues); both
// class registries filled as the program fills them.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/control_classes.h"
#include "controls/control_registry.h"
#include "controls/control_services.h"
#include "controls/controls_test_support.h"
#include "controls/image_pools.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"
#include "sdl/support/test_events.h"
#include "support/recording_dialogs.h"
#include "toolkit/colour.h"
#include "toolkit/event_loop.h"
#include "toolkit/event_system.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_test_support.h"
#include "toolkit/ui_request.h"
#include "toolkit/window_system.h"

namespace mekalo::test {

// A colour as the 32-bit screen stores it: 0xRRGGBB.
inline std::uint32_t rgb(const Colour& c) {
    return static_cast<std::uint32_t>((toColourByte(c.r) & 0xff) << 16 | (toColourByte(c.g) & 0xff) << 8 |
                                      (toColourByte(c.b) & 0xff));
}

class ControlClassesTest : public ::testing::Test, protected InstalledUi {
protected:
    ControlClassesTest() {
        registerControlClasses(classes, services);
        toolkit.controlCreatedRequests().push_back(request::ObserveOrigin{});
    }

    // Every control given back what it took: nothing is left for the end report.
    ~ControlClassesTest() override {
        for (const UIControlID& w : windows.topLevelWindows()) toolkit.destroyControl(w);
        StringOutput endReport;
        drainPoolsAtEnd(pools, endReport);
        EXPECT_EQ(endReport.text(), "");
    }

    UIControlID create(const std::string& className, const ControlArgs& args) {
        const ControlClass* c = findControlClass(classes.controls, className);
        if (!c) throw std::runtime_error("no class " + className);
        return (*c)(args);
    }
    UIControlID window(const IRect2D& rect = {0, 0, 200, 100}, const std::string& className = "QorNoBackgroundWindow") {
        return (*findTopLevelClass(classes.topLevel, className))(true, rect);
    }

    UIControl& control(const UIControlID& id) { return toolkit.getControl(id); }
    IRect2D rectOf(const UIControlID& id) { return control(id).boundingbox->get(); }
    std::string attr(const UIControlID& id, const std::string& name) {
        return control(id).attributes.readAsString(name);
    }
    void setAttr(const UIControlID& id, const std::string& name, const std::string& text) {
        control(id).attributes.writeAsString(name, text);
    }
    UIControlID child(const UIControlID& id, int i) { return control(id).children->readAt(i); }

    // One event through the event loop's handling (and the deferred destroys).
    void handle(const TestEvent& e) {
        sdl.queueEvent(e);
        loop.dispatchEvent(*pollUIEvent(sdl));
    }
    void click(int x, int y) {
        handle(mouseButtonDown(1, x, y));
        handle(mouseButtonUp(1, x, y));
    }
    void typeKey(int sym, int unicode = 0, int mod = 0) {
        handle(keyDown(sym, mod, unicode));
        handle(keyUp(sym, mod));
    }

    // Runs the window jobs: the dirty areas are drawn on the screen.
    void flush() { windows.runWindowJobs(windows.windowJobs()); }
    std::uint32_t pixel(int x, int y) { return sdl.mltQor_GetPixel(sdl.screen(), x, y); }
    // The screen's pixels in the rectangle, as rows of characters by the legend.
    Rows screenRows(const IRect2D& r, const std::map<std::uint32_t, char>& legend) {
        Rows rows;
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::string row;
            for (int x = r.x; x < r.x + r.w; ++x) {
                auto it = legend.find(pixel(x, y));
                row += it == legend.end() ? '?' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The screen's pixels of exactly that colour in the area, as points
    // relative to the area's corner.
    std::vector<std::pair<int, int>> pixelsOf(const IRect2D& area, const Colour& colour) {
        std::vector<std::pair<int, int>> points;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (pixel(x, y) == rgb(colour)) points.emplace_back(x - area.x, y - area.y);
        return points;
    }
    // The smallest rectangle holding every pixel of the area that differs from
    // the background; empty when there is none.
    IRect2D inkBox(const IRect2D& area, std::uint32_t background) {
        int x0 = area.x + area.w, y0 = area.y + area.h, x1 = area.x - 1, y1 = area.y - 1;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (pixel(x, y) != background)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        return x1 < x0 ? IRect2D{} : IRect2D{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    // Writes the screen as a PNG into the directory, for a person to look at.
    void saveScreen(const std::string& bmpPath) { sdl.mltSDL_SaveBMP(sdl.screen(), bmpPath.c_str()); }

    RecordingBinding sdl;
    Toolkit toolkit;
    StringOutput bugReports;
    TargetCell bugs{target::ToStream{&bugReports}};
    std::vector<std::string> jobFailures;
    WindowSystem windows{toolkit, sdl, bugs,
                         [this](const Exn& e) { jobFailures.push_back(failureOf([&] { e.raise(); })); }};
    RecordingDialogs dialogs;  // what the event loop would show
    EventSystem events{toolkit, windows, sdl};
    EventLoop loop{events, dialogs};
    ImagePools pools{sdl, config};
    ControlServices services{events, pools};
    ControlClasses classes;
};

}  // namespace mekalo::test
