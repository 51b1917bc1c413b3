#pragma once
// WindowSystem: the top-level windows, the one screen, the dirty rectangles
// and the window jobs. Created once at start-up beside the Toolkit, after it,
// and passed down by reference; it must outlive every window.
//
// Windows. A top-level window (a control without a parent) is registered by
// its class while the class builds it: the window gets a dirty-rectangle list
// and a flush job, and opens the screen whenever its "visible" cell becomes
// true (and at once when it is created visible). topLevelWindows() lists them
// newest first; the window class's cleanup unregisters a window.
//
// The screen. There is one: opening it sets a 32-bit video mode of the
// window's current size (its x and y play no part), sets the title from the
// window's "caption" and marks the whole window dirty, since a new mode
// starts blank. The window that opened it last owns it: only the owner draws
// and sets the title; the other windows keep their dirty rectangles until
// they open the screen again. Hiding a window closes nothing.
//
// Redraw. invalidateControl marks a control's area, clipped by each ancestor,
// dirty in its window; the rectangles merge into at most two
// (TopLevelControls::unifyRects). Nothing draws then: the window's flush job,
// which the event loop runs before every poll, repaints exactly the dirty
// rectangles (control_painting.h) and presents them. No surface is locked
// for it: fills and blits need none, and a locked screen would refuse them.
//
// Jobs. runWindowJobs runs a job list in list order; the first job that
// raises ends the pass and is reported through the list's failure report.
// windowJobs() holds a flush job for every window ever created (newest
// first); startupJobs() holds the application's set-up job, run once.
//
// Requests. The system carries out InvalidateControl, InvalidateControlAlt,
// InvalidateOrigin and ObserveOrigin (redraw observers on the origin's
// "visible" and "boundingbox", then its redraw) for the toolkit's executor.
//
// Usage (start-up, and the event loop):
//   WindowSystem windows(toolkit, sdl, cells.bugTarget,
//                        [&](const Exn& e) { reportExceptionInDialog(dialogs, e); });
//   toolkit.controlCreatedRequests().push_back(request::ObserveOrigin{});
//   windows.startupJobs().pushFront(ApplicationSetUpJob{[&] { ... }});
//   windows.runWindowJobs(windows.startupJobs());
//   for (;;) { windows.runWindowJobs(windows.windowJobs()); /* poll, dispatch ... */ }
//
// A window class, while it builds the window:
//   ControlBuilder b(toolkit, {visible, {}, rect});
//   auto caption = b.addString("caption", "Untitled");
//   windows.registerTopLevelWindow(b, caption);   // may open the screen
//   b.setBehaviour(...);   // its cleanup calls windows.unregisterTopLevelWindow(id)
//   UIControlID id = b.finish();

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "errors/exceptions.h"
#include "errors/report.h"
#include "sdl/binding.h"
#include "toolkit/control_builder.h"
#include "toolkit/rectangles.h"
#include "toolkit/toolkit.h"

namespace mekalo {

// What a job list does with the exception of a failing job.
using JobFailureReport = std::function<void(const Exn&)>;

// Repaints and presents the window's dirty rectangles.
struct FlushWindowJob {
    UIControlID window;
};

// The application's set-up, run once from startupJobs.
struct ApplicationSetUpJob {
    std::function<void()> run;
};

using WindowJob = std::variant<FlushWindowJob, ApplicationSetUpJob>;

struct WindowJobList {
    std::vector<WindowJob> jobs;  // newest first
    JobFailureReport reportFailure;

    template <class Job>
    void pushFront(Job job) {
        jobs.emplace(jobs.begin(), std::in_place_type<Job>, std::move(job));
    }
};

class WindowSystem {
public:
    // `bugs` takes the report of a dirty list found longer than it can be.
    WindowSystem(Toolkit& toolkit, SDLFuncs::Binding& sdl, TargetCell& bugs, JobFailureReport reportJobFailure);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // -- Top-level windows ----------------------------------------------------

    // Run by a top-level class on the window it is building (before finish),
    // with its "caption" cell: attaches the title and open-screen observers,
    // adds the flush job and the dirty list, and opens the screen when the
    // window is visible. A screen that cannot be opened raises BackendError.
    void registerTopLevelWindow(ControlBuilder& window, std::shared_ptr<StringCell> caption);
    // Takes the window out of the list (its flush job stays, and does nothing).
    void unregisterTopLevelWindow(const UIControlID& window);
    // The registered windows, newest first.
    std::vector<UIControlID> topLevelWindows() const;
    // The window's dirty rectangles; for a window that is not registered, a
    // new empty list that nothing keeps.
    std::shared_ptr<DirtyList> dirtyListOf(const UIControlID& window) const;

    // -- The screen -------------------------------------------------------------

    // The screen surface, or null before any window has opened it.
    SDL_Surface* screen() const { return screen_.get(); }
    // The window that opened the screen last (no control before).
    const UIControlID& screenOwner() const { return screenOwner_; }
    // Opens the screen for the registered window when `show` is true (what
    // its "visible" observer runs); nothing when it is false. A bad handle
    // raises what getControl raises; a mode that cannot be set (also a size
    // below 1) raises BackendError, and a failed mode leaves no screen.
    void openScreenForControl(const UIControlID& window, bool show);

    // -- Redraw -----------------------------------------------------------------

    // Marks the control's whole area, cut by every ancestor, dirty in its
    // window. A bad handle raises what getControl raises and marks nothing.
    void invalidateControl(const UIControlID& id);
    // Redraws the control whenever its "visible" or "boundingbox" changes (the
    // old and the new area), and now.
    void observeForRedraw(const UIControlID& id);
    // The window's flush: when it owns the screen and has dirty rectangles,
    // repaints each (cut to the window and the screen), presents the non-empty
    // ones and empties the list. Never raises: a failure releases what was
    // made, presents the stored rectangles and empties the list.
    void flushScreenRect(const UIControlID& window);

    // -- Jobs -----------------------------------------------------------------

    WindowJobList& windowJobs() { return windowJobs_; }
    WindowJobList& startupJobs() { return startupJobs_; }
    void runWindowJobs(WindowJobList& jobs);

private:
    struct TopLevelWindow {
        UIControlID window;
        std::shared_ptr<DirtyList> dirty;
        std::shared_ptr<StringCell> caption;
    };

    const TopLevelWindow* find(const UIControlID& window) const;
    void openScreen(const UIControlID& window, const IRect2D& rect, const std::string& caption);
    IRect2D screenArea() const;
    void present(const DirtyList& rects);

    Toolkit& toolkit_;
    SDLFuncs::Binding& sdl_;
    TargetCell& bugs_;
    std::vector<TopLevelWindow> windows_;  // newest first
    SDLFuncs::Surface screen_;             // borrowed: the window system frees it
    UIControlID screenOwner_;
    WindowJobList windowJobs_;
    WindowJobList startupJobs_;
    std::vector<SDLFuncs::Surface> subSurfaces_;  // of the rectangle being painted
};

}  // namespace mekalo
