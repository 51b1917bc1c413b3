#pragma once
// The fixture of the event tests: a toolkit with its window system and
// event system over the recording binding, probe windows and controls that
// log what reaches them, a recording dialog route and an event loop.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/program_frame.h"
#include "errors/text_output.h"
#include "sdl/support/recording_binding.h"
#include "sdl/support/test_events.h"
#include "support/recording_dialogs.h"
#include "toolkit/event_loop.h"
#include "toolkit/event_system.h"
#include "toolkit/support/probe_control.h"
#include "toolkit/toolkit_test_support.h"
#include "toolkit/window_system.h"

namespace mekalo::test {

using Log = std::vector<std::string>;

class EventFixture : public ::testing::Test {
protected:
    // A visible top-level probe window; it takes no keys.
    Probe window(const std::string& label, const IRect2D& rect = {0, 0, 200, 100}) {
        Probe w = makeProbeWindow(toolkit, windows, log, label, rect);
        listenToEvents(events, w, false);
        return w;
    }
    // A probe control that logs its events; with takesKeys it takes the focus.
    Probe child(const std::string& label, const Probe& parent, const IRect2D& rect, bool takesKeys = true,
                bool visible = true) {
        Probe c = makeProbe(toolkit, log, label, {visible, parent.id, rect});
        listenToEvents(events, c, takesKeys);
        return c;
    }
    // The log since the last call, without draws and cell changes.
    Log take() {
        Log out;
        for (const std::string& e : log->entries)
            if (e.find(": draw") == std::string::npos && e.find(": set ") == std::string::npos) out.push_back(e);
        log->entries.clear();
        return out;
    }
    // One event through the loop's handling (its handler and deferred destroys).
    int handle(const TestEvent& e) {
        sdl.queueEvent(e);
        return loop.dispatchEvent(*pollUIEvent(sdl));
    }
    void press(int x, int y) { handle(mouseButtonDown(1, x, y)); }
    void release(int x, int y) { handle(mouseButtonUp(1, x, y)); }
    void move(int x, int y) { handle(mouseMotion(x, y, 0, 0)); }
    void key(int sym, int mod = 0, int unicode = 0) { handle(keyDown(sym, mod, unicode)); }

    RecordingBinding sdl;
    Toolkit toolkit;
    StringOutput bugReports;
    TargetCell bugs{target::ToStream{&bugReports}};
    RecordingDialogs dialogs;
    WindowSystem windows{toolkit, sdl, bugs, [this](const Exn& e) { reportExceptionInDialog(dialogs, e); }};
    EventSystem events{toolkit, windows, sdl};
    EventLoop loop{events, dialogs};
    std::shared_ptr<ProbeLog> log = std::make_shared<ProbeLog>();
};

}  // namespace mekalo::test
