// How one event reaches controls: mouse events down the tree in each
// control's own coordinates with one acting control, captured pointers, keys
// to the focused control only, the focus moved by a press, the hover walk,
// and what destroying a control clears.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/event_test_support.h"
#include "toolkit/request_executor.h"

namespace mekalo {
namespace {

using test::Log;
using test::Probe;

class Dispatch : public test::EventFixture {};

TEST_F(Dispatch, AMousePressReachesTheDeepestControlInItsOwnCoordinates) {
    Probe w = window("w");
    Probe a = child("a", w, {10, 10, 100, 60});
    Probe b = child("b", a, {20, 5, 30, 20});
    take();
    press(35, 20);
    EXPECT_EQ(take(), (Log{"b: focus gained", "b: press (5, 5)"}));
    release(35, 20);
    EXPECT_EQ(take(), (Log{"b: release (5, 5)"}));
    press(5, 5);  // the window takes it; it takes no keys, so the focus stays
    EXPECT_EQ(take(), (Log{"w: press (5, 5)"}));
    EXPECT_EQ(events.keyboardFocus(), b.id);
    handle(test::mouseButtonDown(3, 35, 20));  // every button is the same press
    EXPECT_EQ(take(), (Log{"b: press (5, 5)"}));
    handle(test::mouseButtonDown(kWheelDownButton, 35, 20));  // a wheel turn is no press
    handle(test::mouseButtonUp(kWheelDownButton, 35, 20));
    EXPECT_EQ(take(), Log{});
}

// Of overlapping controls the later one in child order acts; an invisible
// one takes nothing, and the right and bottom edges are outside.
TEST_F(Dispatch, OnlyOneControlActsOnOneEvent) {
    Probe w = window("w");
    Probe a = child("a", w, {10, 10, 50, 50});
    Probe b = child("b", w, {30, 30, 50, 50});
    Probe inB = child("inB", b, {0, 0, 5, 5}, true, false);
    take();
    press(40, 40);
    EXPECT_EQ(take(), (Log{"b: focus gained", "b: press (10, 10)"}));
    toolkit.getControl(b.id).visible->set(false);
    press(40, 40);
    EXPECT_EQ(take(), (Log{"b: focus lost", "a: focus gained", "a: press (30, 30)"}));
    press(60, 20);  // a ends before x = 60
    press(20, 60);  // and before y = 60
    EXPECT_EQ(take(), (Log{"w: press (60, 20)", "w: press (20, 60)"}));
    toolkit.getControl(b.id).visible->set(true);
    press(30, 30);  // inside b, but inB is invisible
    EXPECT_EQ(take(), (Log{"a: focus lost", "b: focus gained", "b: press (0, 0)"}));
}

TEST_F(Dispatch, ACapturedControlGetsThePointerWhereverItGoes) {
    Probe w = window("w");
    Probe a = child("a", w, {10, 10, 50, 50});
    Probe b = child("b", a, {20, 20, 20, 20}, false);
    events.addPointerHandler(b.id, [this](const UIControlID& self, const PointerEvent& e) {
        if (e.kind == PointerEvent::Kind::Press) events.capturePointer(self);
        if (e.kind == PointerEvent::Kind::Release) events.releasePointer(self);
    });
    take();
    press(35, 35);
    EXPECT_EQ(events.buttonTarget(), b.id);
    EXPECT_EQ(events.motionTarget(), b.id);
    EXPECT_EQ(take(), (Log{"b: press (5, 5)"}));
    handle(test::mouseMotion(15, 15, -20, -20));  // over a: a is entered, but b acts
    EXPECT_EQ(take(), (Log{"b: motion (-15, -15) by (-20, -20) directed", "w: entered", "a: entered"}));
    release(150, 90);
    EXPECT_EQ(take(), (Log{"b: release (120, 60) directed"}));
    EXPECT_TRUE(events.buttonTarget().isNone());
    EXPECT_TRUE(events.motionTarget().isNone());
    move(15, 15);
    EXPECT_EQ(take(), (Log{"a: motion (5, 5)"}));
}

TEST_F(Dispatch, KeysReachTheFocusedControlOnly) {
    Probe w = window("w");
    Probe a = child("a", w, {10, 10, 50, 50});
    Probe b = child("b", w, {100, 10, 50, 50});
    take();
    key(97, 0, 97);  // nobody has the focus: handled, nobody reached
    EXPECT_EQ(take(), Log{});
    press(20, 20);
    take();
    key(97, 1, 65);
    handle(test::keyUp(97, 1));
    EXPECT_EQ(take(), (Log{"a: key down 97 mod 1 char 65", "a: key up 97"}));
    events.changeFocus(b.id);
    events.changeFocus(b.id);  // has it already: nothing
    key(98, 0, 98);
    EXPECT_EQ(take(), (Log{"a: focus lost", "b: focus gained", "b: key down 98 mod 0 char 98"}));
    events.changeFocus({});
    key(98, 0, 98);
    EXPECT_EQ(take(), (Log{"b: focus lost"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// A frame takes no keys; its framed control names it in its auxiliary list,
// so a press on the frame, and a tab order naming the frame, reach the inner
// control, and the frame is redrawn highlighted.
TEST_F(Dispatch, TheFocusGoesToTheControlStandingForThePressedOne) {
    Probe w = window("w");
    Probe frame = child("frame", w, {10, 10, 80, 30}, false);
    Probe bar = child("bar", frame, {60, 2, 18, 26});
    Probe inner = child("inner", frame, {2, 2, 50, 26});
    toolkit.getControl(inner.id).auxiliaryList->append(frame.id);
    toolkit.getControl(frame.id).name->set("field");
    EXPECT_EQ(events.focusTargetOf(frame.id), inner.id);  // bar takes keys, but stands for nobody
    EXPECT_EQ(events.focusTargetOf(w.id), UIControlID());
    windows.runWindowJobs(windows.windowJobs());
    take();
    press(11, 11);  // the frame's border
    EXPECT_EQ(take(), (Log{"inner: focus gained", "frame: press (1, 1)"}));
    EXPECT_EQ(events.frameHighlightList(), (std::vector<UIControlID>{inner.id, frame.id}));
    EXPECT_TRUE(events.isHighlighted(frame.id));
    EXPECT_EQ(events.focusNames(), (std::vector<std::string>{"field"}));
    EXPECT_EQ(*windows.dirtyListOf(w.id), (DirtyList{{10, 10, 80, 30}}));
    press(150, 80);  // the window: nothing takes keys for it
    EXPECT_EQ(events.keyboardFocus(), inner.id);
    std::vector<std::string> seen;
    events.addFocusObserver([&](const UIControlID& before, const UIControlID& now) {
        seen.push_back(std::to_string(before.index()) + " -> " + std::to_string(now.index()));
    });
    press(80, 20);
    EXPECT_EQ(events.frameHighlightList(), (std::vector<UIControlID>{bar.id}));
    EXPECT_EQ(seen,
              (std::vector<std::string>{std::to_string(inner.id.index()) + " -> " + std::to_string(bar.id.index())}));
}

// The hover walk reaches the windows and one chain below them; the
// controls entered and left hear of it in ascending slot order.
TEST_F(Dispatch, HoverMessagesGoToTheControlsEnteredAndLeft) {
    Probe w = window("w");
    Probe a = child("a", w, {10, 10, 50, 50}, false);
    Probe b = child("b", w, {40, 10, 50, 50}, false);
    Probe c = child("c", b, {0, 0, 10, 10}, false);
    take();
    move(45, 15);
    EXPECT_EQ(take(), (Log{"c: motion (5, 5)", "w: entered", "b: entered", "c: entered"}));
    EXPECT_EQ(events.hoverCandidates(), (std::vector<UIControlID>{w.id, b.id, c.id}));
    move(15, 15);
    EXPECT_EQ(take(), (Log{"a: motion (5, 5)", "a: entered", "b: left", "c: left"}));
    move(16, 16);
    EXPECT_EQ(take(), (Log{"a: motion (6, 6)"}));
    move(150, 90);
    EXPECT_EQ(take(), (Log{"w: motion (150, 90)", "a: left"}));
}

// Both windows are reached; the chain is followed only in the first window
// of the list (the newest), even where the older one has a child under the
// pointer.
TEST_F(Dispatch, TheHoverChainIsFollowedInOneWindowOnly) {
    Probe older = window("older");
    Probe inOlder = child("inOlder", older, {0, 0, 20, 20}, false);
    Probe newer = window("newer");
    Probe inNewer = child("inNewer", newer, {0, 0, 20, 20}, false);
    take();
    move(5, 5);
    EXPECT_EQ(take(), (Log{"inNewer: motion (5, 5)", "older: entered", "newer: entered", "inNewer: entered"}));
}

TEST_F(Dispatch, DestroyingAControlClearsTheFocusTheTargetsAndTheHoverEntries) {
    Probe w = window("w");
    Probe a = child("a", w, {10, 10, 50, 50});
    move(20, 20);
    press(20, 20);
    events.capturePointer(a.id);
    take();
    toolkit.destroyControl(a.id);
    EXPECT_TRUE(events.keyboardFocus().isNone());
    EXPECT_TRUE(events.buttonTarget().isNone());
    EXPECT_TRUE(events.motionTarget().isNone());
    EXPECT_TRUE(events.frameHighlightList().empty());
    EXPECT_EQ(events.hoverCandidates(), (std::vector<UIControlID>{w.id}));
    key(97, 0, 97);
    move(21, 21);
    release(21, 21);
    EXPECT_EQ(take(), (Log{"a: cleanup", "w: motion (21, 21)", "w: release (21, 21)"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// A control queued for destruction during an event goes once the event is
// handled; a failing destruction is shown and the next one still runs.
TEST_F(Dispatch, QueuedControlsAreDestroyedAfterTheEvent) {
    Probe w = window("w");
    Probe ok = child("ok", w, {10, 10, 20, 20});
    Probe b = child("b", w, {100, 10, 20, 20});
    Probe c = child("c", w, {150, 10, 20, 20});
    b.behaviour->failOn("cleanup");
    events.addPointerHandler(ok.id, [&](const UIControlID& self, const PointerEvent& e) {
        if (e.kind != PointerEvent::Kind::Press) return;
        for (const UIControlID& id : {c.id, b.id, self})
            toolkit.requests().executeUIRequests({request::EnqueueValue{events.pendingDestroys(), id}}, self);
        log->entries.push_back("queued");
    });
    take();
    press(15, 15);
    EXPECT_EQ(take(),
              (Log{"ok: focus gained", "ok: press (5, 5)", "queued", "ok: cleanup", "b: cleanup", "c: cleanup"}));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Generic exception of type Probe raised: b: cleanup\n"}));
    EXPECT_TRUE(events.pendingDestroys()->empty());
    EXPECT_TRUE(c.id.isNone());
    EXPECT_EQ(toolkit.getControl(w.id).children->elements(), (std::vector<UIControlID>{}));
}

}  // namespace
}  // namespace mekalo
