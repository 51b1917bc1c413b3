/*
 * Runs the GUI loop: window jobs, a poll that does not wait, then either the event or the idle
 * steps and a blocking wait. dispatchEvent folds consecutive motions of one device into one before
 * handleEvent runs; handleEvent maps the event type to an EventSystem dispatch, reports any
 * exception through the dialog route and then destroys the pending controls. getMouseState turns
 * the pointer position into a clamped position for a panel.
 */
#include "toolkit/event_loop.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "errors/exceptions.h"
#include "errors/int32.h"
#include "errors/program_frame.h"
#include "toolkit/key_handling.h"

namespace mekalo {

namespace {

// Relative motions are summed over a burst; a sum beyond 32 bits (never
// reached by a real pointer) stops at the limit instead of failing.
std::int32_t addSaturating(std::int32_t a, std::int32_t b) {
    // The 64-bit sum cannot overflow; e.g. max + 1 comes back as max.
    const std::int64_t s = std::int64_t{a} + b;
    if (s > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (s < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(s);
}

// Wheel buttons are dropped by handleEvent, so they never reach the button dispatch.
bool isWheel(const MouseButton& b) { return b.button == kWheelUpButton || b.button == kWheelDownButton; }

}  // namespace

EventLoop::EventLoop(EventSystem& events, DialogRoute& dialogs, std::vector<IdleStep> idleSteps)
    : events_(events), dialogs_(dialogs), idleSteps_(std::move(idleSteps)) {}

void EventLoop::report(const Exn& e) { reportExceptionInDialog(dialogs_, e); }

void EventLoop::run() {
    WindowSystem& windows = events_.windows();
    SDLFuncs::Binding& sdl = events_.sdl();
    // Without any window the loop returns before polling.
    if (windows.topLevelWindows().empty()) return;
    for (;;) {
        // Jobs run before every poll, so redraws flush before the next event is taken.
        windows.runWindowJobs(windows.windowJobs());
        if (const std::optional<PolledEvent> event = pollUIEvent(sdl)) {
            // While events keep coming the idle steps and the wait are skipped.
            if (dispatchEvent(*event) == 0) return;
            continue;
        }
        windows.runWindowJobs(windows.windowJobs());
        for (const IdleStep& step : idleSteps_) {
            try {
                step();
            } catch (...) {
                // A failing step is reported and the following steps still run.
                const ExnRef e = currentException();
                report(*e);
            }
        }
        // A wait result other than 1 just starts the next pass; an event taken here also goes
        // through motion merging.
        if (sdl.mltSDL_WaitEvent() == 1 && dispatchEvent(decodeSDLEvent(sdl)) == 0) return;
    }
}

int EventLoop::dispatchEvent(const PolledEvent& first, std::optional<MouseMotion> pending) {
    PolledEvent event = first;
    for (;;) {
        const MouseMotion* motion = std::get_if<MouseMotion>(&event.event);
        // A motion of another device ends the burst and is handled as the event that follows it.
        if (event.type == SDLFuncs::kMouseMotion && motion && (!pending || pending->device == motion->device)) {
            MouseMotion merged = *motion;
            if (pending) {
                merged.dx = addSaturating(merged.dx, pending->dx);
                merged.dy = addSaturating(merged.dy, pending->dy);
            }
            const std::optional<PolledEvent> next = pollUIEvent(events_.sdl());
            // Queue empty: the merged burst is handled now and its result returned.
            if (!next) return handleEvent({SDLFuncs::kMouseMotion, merged});
            event = *next;
            // The merged motion keeps the newest position and the summed relatives; e.g. pending
            // dx 3 plus new dx 4 gives 7.
            pending = merged;
            continue;
        }
        // The burst is handled before the event that ended it, keeping order; its result is
        // dropped, since only quit yields 0.
        if (pending) handleEvent({SDLFuncs::kMouseMotion, *pending});
        return handleEvent(event);
    }
}

int EventLoop::handleEvent(const PolledEvent& event) {
    int result = 1;
    try {
        switch (event.type) {
            // Quit still falls through to the deferred destroys below.
            case SDLFuncs::kQuit: result = 0; break;
            case SDLFuncs::kMouseButtonDown:
            case SDLFuncs::kMouseButtonUp:
                // Both the type and the payload kind must match; a mismatch does nothing.
                if (const MouseButton* b = std::get_if<MouseButton>(&event.event); b && !isWheel(*b))
                    events_.dispatchButton(*b, event.type == SDLFuncs::kMouseButtonDown);
                break;
            case SDLFuncs::kMouseMotion:
                if (const MouseMotion* m = std::get_if<MouseMotion>(&event.event)) events_.dispatchMotion(*m);
                break;
            case SDLFuncs::kKeyDown:
            case SDLFuncs::kKeyUp:
                if (const KeyEvent* k = std::get_if<KeyEvent>(&event.event))
                    events_.dispatchKey(*k, event.type == SDLFuncs::kKeyDown);
                break;
            default: break;
        }
    } catch (...) {
        const ExnRef e = currentException();
        report(*e);
        // A failure keeps the loop going.
        result = 1;
    }
    // Runs after every event, failed or not; each control's destroy failure is reported on its
    // own.
    events_.destroyPending([this](const Exn& e) { report(e); });
    return result;
}

IPoint2D getMouseState(SDLFuncs::Binding& sdl, std::int32_t originX, std::int32_t originY, std::int32_t lengthX,
                       std::int32_t lengthY, std::int32_t extentX, std::int32_t extentY) {
    sdl.mltSDL_GetMouseState();
    sdl.mltSDL_GetMouseStateButtonMask();
    const std::int32_t x = sdl.mltSDL_GetMouseStatePosX();
    const std::int32_t y = sdl.mltSDL_GetMouseStatePosY();
    // E.g. pointer x 500, origin 100, length 800, extent 300 gives clamp(400, 500) = 400; pointer
    // x 950 gives 850, which clamps to 500.
    return {clampToRange(Int32::sub(x, originX), Int32::sub(lengthX, extentX)),
            clampToRange(Int32::sub(y, originY), Int32::sub(lengthY, extentY))};
}

}  // namespace mekalo
