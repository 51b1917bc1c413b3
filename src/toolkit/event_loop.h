#pragma once
// The GUI's one event loop.
//
// Each pass runs the window jobs (the redraw flushes) and takes one event
// without waiting. With an event, it merges a burst of pointer motion,
// handles the event and destroys the controls queued for destruction
// meanwhile. With none, it runs the window jobs again, runs the idle steps
// (draining the image pools) and blocks in mltSDL_WaitEvent. There is no
// timer: the program wakes only on events.
//
// The loop ends when it is entered without any top-level window, and after
// the quit event (the events queued before it are handled first). It never
// raises for a failure inside a step: an exception while an event is handled
// or while an idle step runs is shown through the dialog route
// (reportExceptionInDialog) and the loop goes on; a failing window job is
// reported through the window job list's own report. Only what the dialog
// route itself raises leaves the loop.
//
// Handling one event:
//   quit            ends the loop;
//   button down/up  the button target first, then every top-level window
//                   (EventSystem::dispatchButton); wheel turns are not presses;
//   motion          the motion target first, then the windows, then the hover
//                   walk (EventSystem::dispatchMotion);
//   key down/up     the focused control only (EventSystem::dispatchKey);
//   anything else   nothing.
// Consecutive motions of one device are merged first: the merged motion has
// the position of the newest and the sum of the relative motions, and the
// merging looks ahead without waiting.
//
// Usage (the application's GUI main, inside ProgramHooks::guiMain):
//   EventLoop loop(events, dialogs, {[&] { drainPoolsWhenIdle(pools, dialogs); }});
//   loop.run();
//   // then the shut-down: write the UI file, destroy the windows ...

#include <functional>
#include <optional>
#include <vector>

#include "errors/report.h"
#include "toolkit/event_system.h"
#include "toolkit/hit_testing.h"
#include "toolkit/ui_event.h"

namespace mekalo {

using IdleStep = std::function<void()>;

class EventLoop {
public:
    // The idle steps run in order whenever the queue is empty, each under its
    // own handler.
    EventLoop(EventSystem& events, DialogRoute& dialogs, std::vector<IdleStep> idleSteps = {});

    void run();

    // Merges motion (the pending motion is the merged burst so far), handles
    // the event; 0 ends the loop, 1 goes on.
    int dispatchEvent(const PolledEvent& event, std::optional<MouseMotion> pending = std::nullopt);
    // Handles one event under the loop's handler, then the deferred destroys.
    int handleEvent(const PolledEvent& event);

private:
    void report(const Exn& e);

    EventSystem& events_;
    DialogRoute& dialogs_;
    std::vector<IdleStep> idleSteps_;
};

// Where a panel of extent (ex, ey) goes to be centred on the pointer: for
// each axis, with pointer coordinate p, origin o, area length n and extent e,
// clamp(p - o, n - e) where clamp(v, hi) is hi when v >= hi, else 0 when
// v <= 0, else v (so a negative hi comes back unchanged). Reads the pointer
// through mltSDL_GetMouseState.
IPoint2D getMouseState(SDLFuncs::Binding& sdl, std::int32_t originX, std::int32_t originY, std::int32_t lengthX,
                       std::int32_t lengthY, std::int32_t extentX, std::int32_t extentY);

}  // namespace mekalo
