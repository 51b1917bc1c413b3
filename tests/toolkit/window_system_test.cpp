// Top-level windows and the screen, invalidation, the redraw flush with its
// sub-surfaces and clips, and the window jobs.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/text_output.h"
#include "sdl/sdl_test_support.h"
#include "sdl/support/recording_binding.h"
#include "toolkit/control_painting.h"
#include "toolkit/support/probe_control.h"
#include "toolkit/toolkit_test_support.h"
#include "toolkit/window_system.h"

namespace mekalo {
namespace {

using test::Probe;
using test::ProbeLog;
using test::Rows;
using Calls = std::vector<std::string>;

// kRed and kGreen fill the children a and b; on the screen they read back as 0xFF0000 and
// 0x00FF00, which the legend shows as 'a' and 'b'.
constexpr Colour kRed{1.0, 0.0, 0.0}, kGreen{0.0, 1.0, 0.0};
// Painted over the whole screen between flushes, so any pixel a flush does not repaint reads as
// '-' in screen().
constexpr std::uint32_t kMarker = 0x0000FF;
// Turns each screen pixel into one character for Rows. 'w' is the pixel that colourGrey20 gives,
// as the real-screen test reads back, and 'c' is the pixel that colourWhite gives.
const std::map<std::uint32_t, char> kLegend = {
    {0x333333, 'w'}, {0xFF0000, 'a'}, {0x00FF00, 'b'}, {0xFFFFFF, 'c'}, {kMarker, '-'}};

// Holds a recording binding, a toolkit and a window system. Failed window jobs are turned into
// their text in jobFailures, and all probes share one ProbeLog. sdl and toolkit are declared
// before windows because its constructor takes them.
class Windows : public ::testing::Test {
protected:
    // Makes a probe top-level window that is registered with the window system and logs to the
    // shared log.
    Probe window(const std::string& label, const IRect2D& rect, bool visible = true) {
        return test::makeProbeWindow(toolkit, windows, log, label, rect, visible);
    }
    // Makes a probe control under parent. Its rectangle is relative to the parent: a child at {15,
    // -5} in a control at {10, 10} lands at window coordinates (25, 5).
    Probe child(const std::string& label, const Probe& parent, const IRect2D& rect, bool visible = true) {
        return test::makeProbe(toolkit, log, label, {visible, parent.id, rect});
    }
    // Returns a copy of the window's dirty list. It dereferences what dirtyListOf returns, so use
    // it only for windows the system holds.
    DirtyList dirty(const Probe& w) { return *windows.dirtyListOf(w.id); }
    Rows screen() { return test::rowsOf(sdl, sdl.screen(), kLegend); }
    // The clip is reset first so that a clip left on the screen by an earlier flush does not limit
    // the fill.
    void paintScreen(std::uint32_t pixel) {
        sdl.mltSDL_SetClipRect(sdl.screen(), 0, 0, -1, -1);
        sdl.mltSDL_FillRect(sdl.screen(), 0, 0, -1, -1, pixel);
    }
    // Runs the window jobs with a clean record of calls and log.
    void flush() {
        sdl.clearCalls();
        log->entries.clear();
        // windowJobs() holds one FlushWindowJob per window, newest window first.
        windows.runWindowJobs(windows.windowJobs());
    }

    test::RecordingBinding sdl;
    Toolkit toolkit;
    StringOutput bugReports;
    // Bug reports go into bugReports, so a test can check that none was written.
    TargetCell bugs{target::ToStream{&bugReports}};
    std::vector<std::string> jobFailures;
    // Re-raises the failure inside failureOf to record its text, for example "Probe: set-up
    // failed".
    WindowSystem windows{toolkit, sdl, bugs,
                         [this](const Exn& e) { jobFailures.push_back(test::failureOf([&] { e.raise(); })); }};
    std::shared_ptr<ProbeLog> log = std::make_shared<ProbeLog>();
};

// The screen takes the window's size and ignores its position: {30, 40, 320, 200} gives a 320 x
// 200 mode.
TEST_F(Windows, AVisibleWindowOpensAScreenOfItsSizeWithItsCaption) {
    Probe w = window("w", {30, 40, 320, 200});
    EXPECT_EQ(sdl.calls(), (Calls{"SetVideoMode(320, 200, 32, 0) = screen", "WM_SetCaption(Untitled, Untitled)"}));
    EXPECT_EQ(windows.screen(), sdl.screen());
    EXPECT_EQ(windows.screenOwner(), w.id);
    EXPECT_EQ(windows.topLevelWindows(), (std::vector<UIControlID>{w.id}));
    EXPECT_EQ(dirty(w), (DirtyList{{0, 0, 320, 200}}));  // a new mode starts blank
    sdl.clearCalls();
    // Changing the caption of the screen owner sets the title at once.
    w.caption->set("Mekalo Converter");
    EXPECT_EQ(sdl.calls(), (Calls{"WM_SetCaption(Mekalo Converter, Mekalo Converter)"}));
}

TEST_F(Windows, AnInvisibleWindowOpensItsScreenWhenShown) {
    Probe w = window("w", {0, 0, 100, 50}, false);
    w.caption->set("Later");
    EXPECT_EQ(sdl.calls(), Calls{});
    EXPECT_EQ(windows.screen(), nullptr);
    toolkit.getControl(w.id).boundingbox->set({0, 0, 120, 60});  // the size alone sets no mode
    EXPECT_EQ(sdl.calls(), Calls{});
    toolkit.getControl(w.id).visible->set(true);
    toolkit.getControl(w.id).visible->set(true);  // no change: no second mode
    EXPECT_EQ(sdl.calls(), (Calls{"SetVideoMode(120, 60, 32, 0) = screen", "WM_SetCaption(Later, Later)"}));
    sdl.clearCalls();
    toolkit.getControl(w.id).visible->set(false);  // closes nothing
    EXPECT_EQ(windows.screen(), sdl.screen());
    toolkit.getControl(w.id).visible->set(true);
    // The first mode was cleared from the record at 86, so this call shows that showing the window
    // again sets the mode a second time.
    EXPECT_EQ(sdl.callsTo("SetVideoMode"), (Calls{"SetVideoMode(120, 60, 32, 0) = screen"}));
}

TEST_F(Windows, AScreenThatCannotBeOpenedRaisesBackendError) {
    Probe shown = window("shown", {0, 0, 50, 50});
    sdl.clearCalls();
    // A zero width fails before any SDL call, and the screen stays with the window already shown.
    EXPECT_EQ(test::failureOf([&] { window("empty", {0, 0, 0, 40}); }), "BackendError");
    EXPECT_EQ(sdl.calls(), Calls{});  // SDL would read 0 as the desktop's size
    EXPECT_EQ(windows.screenOwner(), shown.id);
    // Makes the recording binding's SetVideoMode fail. The failed attempt also drops the old
    // screen and its owner.
    sdl.videoModeFails = true;
    EXPECT_EQ(test::failureOf([&] { window("failing", {0, 0, 40, 40}); }), "BackendError");
    EXPECT_EQ(windows.screen(), nullptr);
    EXPECT_TRUE(windows.screenOwner().isNone());
    // A window whose creation failed is not left in the list.
    EXPECT_EQ(windows.topLevelWindows(), (std::vector<UIControlID>{shown.id}));
}

// The last window shown owns the one screen; the others keep their dirty
// rectangles, draw nothing and set no title until they are shown again.
TEST_F(Windows, TheLastWindowShownOwnsTheScreen) {
    Probe first = window("first", {0, 0, 40, 30});
    Probe second = window("second", {0, 0, 20, 10});
    // The list is newest first, and the last window made owns the screen.
    EXPECT_EQ(windows.topLevelWindows(), (std::vector<UIControlID>{second.id, first.id}));
    ASSERT_EQ(windows.windowJobs().jobs.size(), 2u);
    EXPECT_EQ(std::get<FlushWindowJob>(windows.windowJobs().jobs[0]).window, second.id);
    EXPECT_EQ(windows.screenOwner(), second.id);
    sdl.clearCalls();
    // first does not own the screen, so no title is set now.
    first.caption->set("First");
    EXPECT_EQ(sdl.calls(), Calls{});
    flush();
    EXPECT_EQ(log->entries, (std::vector<std::string>{"second: draw"}));
    // first was never drawn, so it still holds its full-window rectangle from when its mode was
    // set.
    EXPECT_EQ(dirty(first), (DirtyList{{0, 0, 40, 30}}));
    // Hiding and then showing the window hands it the screen.
    toolkit.getControl(first.id).visible->set(false);
    toolkit.getControl(first.id).visible->set(true);
    EXPECT_EQ(windows.screenOwner(), first.id);
    flush();
    EXPECT_EQ(log->entries, (std::vector<std::string>{"first: draw"}));
    EXPECT_EQ(sdl.callsTo("WM_SetCaption"), Calls{});
    // first presents the whole rectangle it kept, 40 x 30. The caption call happened before
    // flush() cleared the record.
    EXPECT_EQ(sdl.callsTo("UpdateRect"), (Calls{"UpdateRect(screen, 0, 0, 40, 30)"}));
}

TEST_F(Windows, InvalidationsMergeInTheWindowsDirtyList) {
    Probe w = window("w", {0, 0, 100, 100});
    Probe a = child("a", w, {10, 10, 20, 20});
    Probe b = child("b", w, {50, 50, 10, 10});
    Probe c = child("c", a, {15, -5, 10, 10});      // sticks out of a: only its part inside counts
    Probe far = child("far", w, {200, 200, 5, 5});  // wholly outside the window
    // The list is cleared so that only the invalidations below count.
    windows.dirtyListOf(w.id)->clear();
    windows.invalidateControl(a.id);
    // The same rectangle twice is merged, so the list keeps one entry.
    windows.invalidateControl(a.id);
    EXPECT_EQ(dirty(w), (DirtyList{{10, 10, 20, 20}}));
    windows.invalidateControl(b.id);
    // A new rectangle goes to the front of the list.
    EXPECT_EQ(dirty(w), (DirtyList{{50, 50, 10, 10}, {10, 10, 20, 20}}));
    windows.dirtyListOf(w.id)->clear();
    windows.invalidateControl(c.id);
    // c lies at window (25, 5, 10, 10). Cut to a's area (10..29, 10..29), it leaves (25, 10, 5,
    // 5).
    EXPECT_EQ(dirty(w), (DirtyList{{25, 10, 5, 5}}));
    windows.invalidateControl(far.id);  // an empty rectangle, kept
    EXPECT_EQ(dirty(w), (DirtyList{{0, 0, 0, 0}, {25, 10, 5, 5}}));
    toolkit.destroyControl(b.id);
    // Invalidating a destroyed control raises ControlDestroyed, leaves the list as it was and
    // writes no bug report.
    EXPECT_EQ(test::failureOf([&] { windows.invalidateControl(b.id); }), "ControlDestroyed");
    EXPECT_EQ(dirty(w).size(), 2u);
    EXPECT_EQ(bugReports.text(), "");
}

TEST_F(Windows, RedrawRequestsAndObserversInvalidate) {
    Probe w = window("w", {0, 0, 100, 100});
    Probe a = child("a", w, {10, 10, 20, 20});
    windows.dirtyListOf(w.id)->clear();
    // A request run in the window's context marks a's rectangle.
    toolkit.requests().executeUIRequests({request::InvalidateControl{a.id}}, w.id);
    EXPECT_EQ(dirty(w), (DirtyList{{10, 10, 20, 20}}));
    windows.dirtyListOf(w.id)->clear();
    toolkit.requests().executeExtended({request::InvalidateOrigin{}}, a.id);
    EXPECT_EQ(dirty(w), (DirtyList{{10, 10, 20, 20}}));
    // From here on, changes to a's rectangle or visibility invalidate it.
    toolkit.requests().executeExtended({request::ObserveOrigin{}}, a.id);
    windows.dirtyListOf(w.id)->clear();
    toolkit.getControl(a.id).boundingbox->set({60, 60, 20, 20});  // the old area and the new
    EXPECT_EQ(dirty(w), (DirtyList{{60, 60, 20, 20}, {10, 10, 20, 20}}));
    windows.dirtyListOf(w.id)->clear();
    // Hiding a marks only the area it last covered.
    toolkit.getControl(a.id).visible->set(false);
    EXPECT_EQ(dirty(w), (DirtyList{{60, 60, 20, 20}}));
}

class Flush : public Windows {
protected:
    // A 12 x 6 window in grey 0.2 with a red child a and a green child b.
    Flush() {
        w.behaviour->fillWith(colourGrey20);
        a.behaviour->fillWith(kRed);
        b.behaviour->fillWith(kGreen);
    }

    // These members are set up after the base class, so window() and child() can already use
    // toolkit, windows and log. a covers columns 1..4 and rows 1..3; b covers columns 7..10.
    Probe w = window("w", {0, 0, 12, 6});
    Probe a = child("a", w, {1, 1, 4, 3});
    Probe b = child("b", w, {7, 1, 4, 3});
};

TEST_F(Flush, TheFirstFlushPaintsTheWholeWindowBackToFront) {
    flush();
    EXPECT_EQ(screen(),
              (Rows{"wwwwwwwwwwww", "waaaawwbbbbw", "waaaawwbbbbw", "waaaawwbbbbw", "wwwwwwwwwwww", "wwwwwwwwwwww"}));
    // Drawing goes back to front: the window first, then its children in order.
    EXPECT_EQ(log->entries, (std::vector<std::string>{"w: draw", "a: draw", "b: draw"}));
    // The window is clipped on the screen. Each child is drawn through a new sub-surface clipped
    // to its own size.
    EXPECT_EQ(sdl.callsTo("SetClipRect"), (Calls{"SetClipRect(screen, 0, 0, 12, 6)", "SetClipRect(sub1, 0, 0, 4, 3)",
                                                 "SetClipRect(sub2, 0, 0, 4, 3)"}));
    // One UpdateRect is made per dirty rectangle. The first flush presents the whole window from
    // its starting rectangle.
    EXPECT_EQ(sdl.callsTo("UpdateRect"), (Calls{"UpdateRect(screen, 0, 0, 12, 6)"}));
    EXPECT_EQ(dirty(w), DirtyList{});
    flush();  // nothing dirty: nothing drawn, nothing presented
    EXPECT_EQ(sdl.calls(), Calls{});
}

// Only the dirty areas are repainted; a window whose dirty rectangle lies in
// an opaque child is not drawn and its clip is left alone.
TEST_F(Flush, AFlushRepaintsExactlyTheDirtyAreas) {
    flush();
    paintScreen(kMarker);
    windows.invalidateControl(a.id);
    flush();
    // w is not drawn because the dirty rectangle lies wholly inside the opaque a. Sub-surface
    // numbering goes on from the earlier flush, which is why this one is sub3.
    EXPECT_EQ(screen(),
              (Rows{"------------", "-aaaa-------", "-aaaa-------", "-aaaa-------", "------------", "------------"}));
    EXPECT_EQ(log->entries, (std::vector<std::string>{"a: draw"}));
    EXPECT_EQ(sdl.callsTo("SetClipRect"), (Calls{"SetClipRect(sub3, 0, 0, 4, 3)"}));
    EXPECT_EQ(sdl.callsTo("UpdateRect"), (Calls{"UpdateRect(screen, 1, 1, 4, 3)"}));

    paintScreen(kMarker);
    windows.invalidateControl(a.id);
    // Covers columns 4..8 of rows 3..4. In row 3, column 4 belongs to a, columns 5..6 to w and
    // columns 7..8 to b.
    windows.dirtyListOf(w.id)->push_back({4, 3, 5, 2});  // across a, b and the window
    flush();
    EXPECT_EQ(screen(),
              (Rows{"------------", "-aaaa-------", "-aaaa-------", "-aaaawwbb---", "----wwwww---", "------------"}));
    EXPECT_EQ(sdl.callsTo("UpdateRect"), (Calls{"UpdateRect(screen, 1, 1, 4, 3)", "UpdateRect(screen, 4, 3, 5, 2)"}));
    // The first rectangle draws only a. The second draws w, then a, then b.
    EXPECT_EQ(log->entries, (std::vector<std::string>{"a: draw", "w: draw", "a: draw", "b: draw"}));
    // {4, 3, 5, 2} meets a at (1, 1, 4, 3) in the cell (4, 3, 1, 1). In a's own coordinates that
    // is (3, 2, 1, 1).
    EXPECT_EQ(a.behaviour->lastClip(), (IRect2D{3, 2, 1, 1}));
    // Against b at (7, 1, 4, 3), the same rectangle leaves (7, 3, 2, 1), which is (0, 2, 2, 1) for
    // b.
    EXPECT_EQ(b.behaviour->lastClip(), (IRect2D{0, 2, 2, 1}));
}

TEST_F(Flush, TransparentAndInvisibleChildren) {
    Probe inner = child("inner", b, {1, 1, 2, 1});
    inner.behaviour->fillWith(colourWhite);
    flush();
    toolkit.getControl(a.id).transparent->set(true);
    toolkit.getControl(b.id).visible->set(false);
    paintScreen(kMarker);
    windows.invalidateControl(a.id);
    // b's old area is added by hand, so the flush also visits the place b used to cover.
    windows.dirtyListOf(w.id)->push_back({7, 1, 4, 3});
    flush();
    // A transparent child never covers its parent, so the window is drawn
    // under it; an invisible one hides itself and its subtree.
    EXPECT_EQ(log->entries, (std::vector<std::string>{"w: draw", "a: draw", "w: draw"}));
    EXPECT_EQ(screen(),
              (Rows{"------------", "-aaaa--wwww-", "-aaaa--wwww-", "-aaaa--wwww-", "------------", "------------"}));
}

// A child at a negative offset draws through a sub-surface whose clip starts
// inside it; a child wholly outside its parent gets no sub-surface at all.
TEST_F(Flush, ChildrenOutsideTheirParentAreClipped) {
    // left spans window columns -1..2 in row 2. Cut to a, it keeps columns 1..2, which is clip (2,
    // 0, 2, 1) in its own coordinates.
    Probe left = child("left", a, {-2, 1, 4, 1});
    // Spans a's columns -9..-7, wholly left of a, so it is never drawn.
    Probe gone = child("gone", a, {-9, 0, 3, 3});
    left.behaviour->fillWith(colourWhite);
    flush();
    EXPECT_EQ(left.behaviour->lastClip(), (IRect2D{2, 0, 2, 1}));
    EXPECT_EQ(gone.behaviour->draws(), 0);
    // Each sub-surface is made from the child's unclipped rectangle, relative to its parent's
    // surface.
    EXPECT_EQ(sdl.callsTo("MakeSubSurface"),
              (Calls{"MakeSubSurface(screen, 1, 1, 4, 3) = sub1", "MakeSubSurface(sub1, -2, 1, 4, 1) = sub2",
                     "MakeSubSurface(screen, 7, 1, 4, 3) = sub3"}));
    EXPECT_EQ(sdl.callsTo("SetClipRect")[2], "SetClipRect(sub2, 2, 0, 2, 1)");
    // Row 2 reads: the window at column 0, left's white at columns 1..2, and a at columns 3..4.
    EXPECT_EQ(screen()[2], "wccaawwbbbbw");
}

TEST_F(Flush, SubSurfacesAreReleasedAfterEveryRectangle) {
    flush();
    windows.invalidateControl(a.id);
    windows.invalidateControl(b.id);
    flush();
    // Each rectangle goes through make, clip, fill and free before the next one starts. b comes
    // first because it was invalidated last, and the screen is updated only after all drawing.
    EXPECT_EQ(sdl.calls(), (Calls{"MakeSubSurface(screen, 7, 1, 4, 3) = sub3", "SetClipRect(sub3, 0, 0, 4, 3)",
                                  "FillRect(sub3, 0, 0, 4, 3, 0xff00)", "FreeSubSurface(sub3)",
                                  "MakeSubSurface(screen, 1, 1, 4, 3) = sub4", "SetClipRect(sub4, 0, 0, 4, 3)",
                                  "FillRect(sub4, 0, 0, 4, 3, 0xff0000)", "FreeSubSurface(sub4)",
                                  "UpdateRect(screen, 7, 1, 4, 3)", "UpdateRect(screen, 1, 1, 4, 3)"}));
}

// A drawing failure releases what was made, presents the stored rectangles
// that show something, empties the list and is not reported; no surface is
// ever locked.
TEST_F(Flush, AFailingDrawingEndsTheFlushQuietly) {
    Probe inner = child("inner", a, {1, 1, 1, 1});
    flush();
    // inner throws when it is drawn, in the middle of the rectangle for a.
    inner.behaviour->failOn("draw");
    windows.invalidateControl(b.id);
    windows.invalidateControl(a.id);
    // The list is now the empty rectangle, then a's, then b's.
    windows.dirtyListOf(w.id)->push_back({0, 0, 0, 0});
    flush();
    // The failure stops the flush inside a's rectangle, so b's rectangle is never drawn.
    EXPECT_EQ(log->entries, (std::vector<std::string>{"a: draw", "inner: draw"}));
    // The two sub-surfaces, for a and inner, are both released.
    EXPECT_EQ(sdl.callsTo("MakeSubSurface").size(), 2u);
    EXPECT_EQ(sdl.callsTo("FreeSubSurface").size(), 2u);
    // Both non-empty rectangles are still presented, although b's was not redrawn. The empty one
    // is skipped.
    EXPECT_EQ(sdl.callsTo("UpdateRect"), (Calls{"UpdateRect(screen, 1, 1, 4, 3)", "UpdateRect(screen, 7, 1, 4, 3)"}));
    EXPECT_EQ(sdl.callsTo("LockSurface"), Calls{});
    EXPECT_EQ(dirty(w), DirtyList{});
    EXPECT_EQ(jobFailures, std::vector<std::string>{});
}

// Dirty rectangles beyond the window or the screen are cut to both; an
// empty one is neither drawn nor presented (SDL would present the whole
// screen for it).
TEST_F(Flush, OnlyNonEmptyRectanglesInsideTheScreenArePresented) {
    flush();
    *windows.dirtyListOf(w.id) = {{0, 0, 0, 0}, {10, 4, 50, 50}};
    flush();
    // {10, 4, 50, 50} is cut to the 12 x 6 window, leaving (10, 4, 2, 2).
    EXPECT_EQ(sdl.callsTo("UpdateRect"), (Calls{"UpdateRect(screen, 10, 4, 2, 2)"}));
    toolkit.getControl(w.id).boundingbox->set({0, 0, 30, 30});  // larger than the screen now
    windows.invalidateControl(w.id);
    flush();
    // The screen stays 12 x 6 because a new size sets no mode, so the 30 x 30 rectangle is cut to
    // the screen.
    EXPECT_EQ(sdl.callsTo("UpdateRect"), (Calls{"UpdateRect(screen, 0, 0, 12, 6)"}));
    EXPECT_EQ(sdl.callsTo("SetClipRect")[0], "SetClipRect(screen, 0, 0, 12, 6)");
}

TEST_F(Flush, AWindowWithoutScreenKeepsItsRectanglesUntilItIsShown) {
    Probe hidden = window("hidden", {0, 0, 8, 4}, false);
    hidden.behaviour->fillWith(colourWhite);
    flush();
    // The window has no screen yet, so the rectangle waits and nothing is drawn.
    windows.invalidateControl(hidden.id);
    flush();
    EXPECT_EQ(log->matching("hidden"), std::vector<std::string>{});
    EXPECT_EQ(dirty(hidden), (DirtyList{{0, 0, 8, 4}}));
    // Showing the window sets its mode and hands it the screen. The next flush then draws it.
    toolkit.getControl(hidden.id).visible->set(true);
    flush();
    EXPECT_EQ(log->entries, (std::vector<std::string>{"hidden: draw"}));
    EXPECT_EQ(screen()[0], "cccccccc");
}

TEST_F(Windows, WindowJobsRunNewestFirstAndAFailureEndsThePass) {
    std::vector<std::string> ran;
    WindowJobList& jobs = windows.startupJobs();
    // pushFront puts each job at the head of the list, so the job added last runs first.
    jobs.pushFront(ApplicationSetUpJob{[&] { ran.push_back("oldest"); }});
    jobs.pushFront(ApplicationSetUpJob{[&] {
        ran.push_back("failing");
        throw EGeneric::of("Probe", "set-up failed");
    }});
    jobs.pushFront(ApplicationSetUpJob{[&] { ran.push_back("newest"); }});
    windows.runWindowJobs(jobs);
    // After the failure, "oldest" never runs.
    EXPECT_EQ(ran, (std::vector<std::string>{"newest", "failing"}));
    EXPECT_EQ(jobFailures, (std::vector<std::string>{"Probe: set-up failed"}));
}

TEST_F(Windows, ADestroyedWindowsFlushJobDoesNothing) {
    Probe w = window("w", {0, 0, 10, 10});
    Probe other = window("other", {0, 0, 10, 10}, false);
    // The window leaves the list, but its flush job stays; the count at 337 shows this.
    toolkit.destroyControl(w.id);
    EXPECT_EQ(windows.topLevelWindows(), (std::vector<UIControlID>{other.id}));
    EXPECT_EQ(windows.windowJobs().jobs.size(), 2u);
    flush();
    // The destroyed window's job makes no SDL call and reports nothing. The hidden window has no
    // screen.
    EXPECT_EQ(sdl.calls(), Calls{});
    EXPECT_EQ(jobFailures, std::vector<std::string>{});
}

// The real binding under the dummy video driver: a 32-bit screen of the
// window's size, drawn and presented.
TEST(WindowsOnTheWindowSystem, AWindowDrawsOnARealScreen) {
    // The real binding, with its log files skipped.
    SDLFuncs::SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    ASSERT_GE(sdl.mltSDL_Init(32), 0);
    {
        Toolkit toolkit;
        StringOutput out;
        TargetCell bugs{target::ToStream{&out}};
        WindowSystem windows(toolkit, sdl, bugs, [](const Exn&) { ADD_FAILURE(); });
        auto log = std::make_shared<ProbeLog>();
        Probe w = test::makeProbeWindow(toolkit, windows, log, "w", {0, 0, 64, 48});
        Probe a = test::makeProbe(toolkit, log, "a", {true, w.id, {8, 8, 16, 8}});
        w.behaviour->fillWith(colourGrey20);
        a.behaviour->fillWith(kRed);
        windows.runWindowJobs(windows.windowJobs());
        SDL_Surface* screen = windows.screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(sdl.mltSDLSurface_GetWidth(screen), 64);
        EXPECT_EQ(sdl.mltSDLSurface_GetHeight(screen), 48);
        // A 32-bit screen with four bytes per pixel, so a row of 64 pixels takes 256 bytes.
        EXPECT_EQ(sdl.mltSDLSurface_GetPitch(screen), 64 * 4);
        EXPECT_EQ(sdl.mltQor_GetPixel(screen, 0, 0), 0x333333u);
        EXPECT_EQ(sdl.mltQor_GetPixel(screen, 8, 8), 0xFF0000u);
        // a covers columns 8..23 and rows 8..15. (23, 15) is its last red pixel, and (24, 15) is
        // the window's grey.
        EXPECT_EQ(sdl.mltQor_GetPixel(screen, 23, 15), 0xFF0000u);
        EXPECT_EQ(sdl.mltQor_GetPixel(screen, 24, 15), 0x333333u);
        EXPECT_EQ(*windows.dirtyListOf(w.id), DirtyList{});
    }
    sdl.mltSDL_Quit();
}

}  // namespace
}  // namespace mekalo
