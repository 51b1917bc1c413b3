/*
 * Connects top-level windows to the single SDL screen and tracks which window owns it. Each
 * registered window keeps a shared dirty-rectangle list and a caption cell. Redraw requests from
 * the toolkit's executor, and observers on visibility and bounding boxes, turn into rectangles in
 * the dirty list of the control's top-level window. Each window's flush job draws those rectangles
 * into the screen and shows them, but only while that window owns the screen. Opening the screen
 * transfers ownership and marks the whole window dirty.
 */
#include "toolkit/window_system.h"

#include <utility>
#include <vector>

#include "errors/overloaded.h"
#include "toolkit/control_painting.h"

namespace mekalo {

namespace {

constexpr int kScreenDepth = 32;
constexpr std::uint32_t kScreenFlags = 0;  // a software surface in a window

}  // namespace

// Routes the four redraw requests to this object. The two invalidate-control forms invalidate the
// named control, and the origin forms invalidate or observe the control that issued the request.
WindowSystem::WindowSystem(Toolkit& toolkit, SDLFuncs::Binding& sdl, TargetCell& bugs,
                           JobFailureReport reportJobFailure)
    : toolkit_(toolkit),
      sdl_(sdl),
      bugs_(bugs),
      windowJobs_{{}, reportJobFailure},
      startupJobs_{{}, std::move(reportJobFailure)} {
    UIRequestExecutor& requests = toolkit_.requests();
    requests.setHandler<request::InvalidateControl>(
        [this](const request::InvalidateControl& r, const UIControlID&) { invalidateControl(r.control); });
    requests.setHandler<request::InvalidateControlAlt>(
        [this](const request::InvalidateControlAlt& r, const UIControlID&) { invalidateControl(r.control); });
    requests.setHandler<request::InvalidateOrigin>(
        [this](const request::InvalidateOrigin&, const UIControlID& origin) { invalidateControl(origin); });
    requests.setHandler<request::ObserveOrigin>(
        [this](const request::ObserveOrigin&, const UIControlID& origin) { observeForRedraw(origin); });
}

// Clears the handlers so the executor keeps no lambda that captures this after destruction.
WindowSystem::~WindowSystem() {
    UIRequestExecutor& requests = toolkit_.requests();
    requests.setHandler<request::InvalidateControl>({});
    requests.setHandler<request::InvalidateControlAlt>({});
    requests.setHandler<request::InvalidateOrigin>({});
    requests.setHandler<request::ObserveOrigin>({});
}

// -- Top-level windows --------------------------------------------------------

void WindowSystem::registerTopLevelWindow(ControlBuilder& window, std::shared_ptr<StringCell> caption) {
    const UIControlID id = window.id();
    UIControl& record = window.control();
    // Only the window that currently owns the screen retitles it; other windows keep their caption
    // in the cell for when they open the screen.
    caption->addAfterObserver([this, id](const std::string& title, const UIControlID&) {
        if (screen_ && !id.isNone() && screenOwner_ == id) sdl_.mltSDL_WM_SetCaption(title, title);
    });
    record.visible->addAfterObserver([this, id, caption](bool show, const UIControlID&) {
        // Showing the window opens the screen at its current bounding box; hiding it does nothing
        // here.
        if (show) openScreen(id, toolkit_.getControl(id).boundingbox->get(), caption->get());
    });
    windowJobs_.pushFront(FlushWindowJob{id});
    windows_.insert(windows_.begin(), TopLevelWindow{id, std::make_shared<DirtyList>(), caption});
    if (!record.visible->get()) return;
    try {
        openScreen(id, record.boundingbox->get(), caption->get());
    } catch (...) {
        // The creation fails and the control is never stored: the list must
        // not keep a window nobody can fetch.
        unregisterTopLevelWindow(id);
        throw;
    }
}

void WindowSystem::unregisterTopLevelWindow(const UIControlID& window) {
    std::erase_if(windows_, [&](const TopLevelWindow& w) { return w.window == window; });
}

std::vector<UIControlID> WindowSystem::topLevelWindows() const {
    std::vector<UIControlID> ids;
    ids.reserve(windows_.size());
    for (const TopLevelWindow& w : windows_) ids.push_back(w.window);
    return ids;
}

const WindowSystem::TopLevelWindow* WindowSystem::find(const UIControlID& window) const {
    for (const TopLevelWindow& w : windows_)
        if (w.window == window) return &w;
    return nullptr;
}

std::shared_ptr<DirtyList> WindowSystem::dirtyListOf(const UIControlID& window) const {
    const TopLevelWindow* w = find(window);
    // An unknown window gets a fresh list that nobody keeps, so rectangles added to it are
    // dropped.
    return w ? w->dirty : std::make_shared<DirtyList>();
}

// -- The screen -----------------------------------------------------------------

void WindowSystem::openScreenForControl(const UIControlID& window, bool show) {
    if (!show) return;
    const IRect2D rect = toolkit_.getControl(window).boundingbox->get();
    const TopLevelWindow* w = find(window);
    openScreen(window, rect, w ? w->caption->get() : std::string());
}

void WindowSystem::openScreen(const UIControlID& window, const IRect2D& rect, const std::string& caption) {
    // SDL would read a size of 0 as the desktop's and a negative one as huge.
    if (rect.w < 1 || rect.h < 1) throw BackendError();
    SDLFuncs::Surface screen = sdl_.mltSDL_SetVideoMode(rect.w, rect.h, kScreenDepth, kScreenFlags);
    if (!screen) {
        screen_.reset();
        // A failed mode change leaves no screen and no owner, so caption updates and flushes stop
        // until a later open succeeds.
        screenOwner_ = {};
        throw BackendError();
    }
    screen_ = std::move(screen);
    screenOwner_ = window;
    sdl_.mltSDL_WM_SetCaption(caption, caption);
    // Marks the whole window area dirty in window coordinates, so the next flush repaints the new
    // screen.
    TopLevelControls::unifyRects(*dirtyListOf(window), {0, 0, rect.w, rect.h}, bugs_);
}

IRect2D WindowSystem::screenArea() const {
    // Within this class, only present and flushScreenRect call this, and only after
    // flushScreenRect has checked that a screen exists.
    return {0, 0, sdl_.mltSDLSurface_GetWidth(screen_.get()), sdl_.mltSDLSurface_GetHeight(screen_.get())};
}

// -- Redraw -------------------------------------------------------------------

void WindowSystem::invalidateControl(const UIControlID& id) {
    const ControlTable& controls = toolkit_.controls();
    const UIControl* c = &controls.getControl(id);
    // Starts with the control's own area in its own coordinates. Each step up shifts the area into
    // the parent's coordinates by the control's offset and clips it to the control's box there, so
    // a 20 x 20 control at (10, 5) becomes (10, 5, 20, 20) in its parent.
    IRect2D r{0, 0, c->boundingbox->get().w, c->boundingbox->get().h};
    while (!c->parent.isNone()) {
        const IRect2D own = c->boundingbox->get();
        r = intersectRects(offsetRect(r, own.x, own.y), own);
        c = &controls.getControl(c->parent);
    }
    // The top-level control clips only by its width and height, because the dirty list is kept in
    // window coordinates.
    const IRect2D window = c->boundingbox->get();
    r = intersectRects(r, {0, 0, window.w, window.h});
    TopLevelControls::unifyRects(*dirtyListOf(c->id), r, bugs_);
}

void WindowSystem::observeForRedraw(const UIControlID& id) {
    // Invalidating before a bounding-box change repaints the area the control leaves, and
    // invalidating after it repaints the area the control enters. For visibility, the after-state
    // covers both showing and hiding.
    auto redraw = [this, id](const auto&, const UIControlID&) { invalidateControl(id); };
    toolkit_.getControl(id).visible->addAfterObserver(redraw);
    toolkit_.getControl(id).boundingbox->addBeforeObserver(redraw);
    toolkit_.getControl(id).boundingbox->addAfterObserver(redraw);
    invalidateControl(id);
}

void WindowSystem::present(const DirtyList& rects) {
    // SDL reads a width or height of 0 as the whole screen, and drops a
    // rectangle that reaches past the screen's edge.
    const IRect2D area = screenArea();
    for (const IRect2D& r : rects) {
        const IRect2D shown = intersectRects(r, area);
        if (!isEmptyRect(shown)) sdl_.mltSDL_UpdateRect(screen_.get(), shown.x, shown.y, shown.w, shown.h);
    }
}

void WindowSystem::flushScreenRect(const UIControlID& window) {
    // Only the screen's owner is flushed; any other window keeps its dirty rectangles for when it
    // owns the screen.
    if (window.isNone() || !screen_ || !(screenOwner_ == window)) return;
    const std::shared_ptr<DirtyList> dirty = dirtyListOf(window);
    if (dirty->empty()) return;
    const DirtyList stored = *dirty;
    DirtyList painted;
    try {
        const IRect2D size = toolkit_.getControl(window).boundingbox->get();
        // Clips each dirty rectangle to both the window's size and the actual screen, which differ
        // if the bounding box changed without the screen being reopened.
        const IRect2D area = intersectRects({0, 0, size.w, size.h}, screenArea());
        for (const IRect2D& r : stored) {
            const IRect2D cut = intersectRects(area, r);
            if (!isEmptyRect(cut)) painted.push_back(cut);
        }
        for (const IRect2D& r : painted) {
            drawControlTree(sdl_, toolkit_.controls(), window, r, screen_.get(), subSurfaces_);
            subSurfaces_.clear();
        }
    } catch (...) {
        // What was drawn is shown; what failed is dropped, and the next
        // invalidation tries again.
        subSurfaces_.clear();
        // On failure every stored rectangle is presented, clipped only to the screen, because
        // which ones were already drawn is not tracked.
        present(stored);
        dirtyListOf(window)->clear();
        return;
    }
    present(painted);
    dirtyListOf(window)->clear();
}

// -- Jobs -----------------------------------------------------------------------

void WindowSystem::runWindowJobs(WindowJobList& list) {
    // A job may add jobs (the set-up job creates windows): the pass runs the
    // list as it was.
    const std::vector<WindowJob> jobs = list.jobs;
    try {
        // The first job that throws ends the pass: later jobs in the copy are skipped, and the
        // failure goes to the list's report.
        for (const WindowJob& job : jobs)
            std::visit(Overloaded{[this](const FlushWindowJob& j) { flushScreenRect(j.window); },
                                  [](const ApplicationSetUpJob& j) { j.run(); }},
                       job);
    } catch (...) {
        const ExnRef e = currentException();
        list.reportFailure(*e);
    }
}

}  // namespace mekalo
