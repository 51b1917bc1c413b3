// The event loop: decoding, motion merging, the end at quit, the handlers
// around each step, the idle path, and the same with the window system's own
// event queue (SDL's dummy video driver).

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "sdl/sdl_binding.h"
#include "toolkit/event_test_support.h"

namespace mekalo {
namespace {

using test::Log;
using test::Probe;
using test::TestEvent;

TestEvent motionOf(int device, int x, int y, int dx, int dy) {
    TestEvent e = test::mouseMotion(x, y, dx, dy);
    e.which = device;
    return e;
}

struct DecodeCase {
    const char* name;
    TestEvent event;
    PolledEvent decoded;
};

TEST(EventDecoding, EachSdlEventBecomesItsUiEvent) {
    TestEvent wheel = test::mouseButtonUp(5, 7, 8);
    wheel.which = 2;
    const std::vector<DecodeCase> cases = {
        {"key down", test::keyDown(233, 1, 233), {SDLFuncs::kKeyDown, KeyEvent{1, 233, 233}}},
        {"key up", test::keyUp(276, 64), {SDLFuncs::kKeyUp, KeyEvent{64, 276, 0}}},
        {"motion", motionOf(1, 40000, 5, -3, 7), {SDLFuncs::kMouseMotion, MouseMotion{1, -3, 7, 40000, 5}}},
        {"right press", test::mouseButtonDown(3, 10, 20), {SDLFuncs::kMouseButtonDown, MouseButton{10, 20, 3}}},
        {"wheel release", wheel, {SDLFuncs::kMouseButtonUp, MouseButton{7, 8, 5}}},
        {"quit", test::quitEvent(), {SDLFuncs::kQuit, QuitEvent{}}},
        {"application focus", TestEvent{.type = SDLFuncs::kActiveEvent}, {SDLFuncs::kActiveEvent, NoEvent{}}},
    };
    test::RecordingBinding sdl;
    for (const DecodeCase& c : cases) {
        sdl.queueEvent(c.event);
        EXPECT_EQ(pollUIEvent(sdl), std::optional<PolledEvent>(c.decoded)) << c.name;
    }
    EXPECT_EQ(pollUIEvent(sdl), std::nullopt);
}

class Loop : public test::EventFixture {
protected:
    void SetUp() override {
        w = window("w");
        a = child("a", w, {10, 10, 50, 50});
        windows.runWindowJobs(windows.windowJobs());
        take();
        // Every wait of these tests ends the loop: nothing is left to do.
        sdl.onWaitWithoutEvent = [this] {
            log->entries.push_back("wait");
            sdl.queueEvent(test::quitEvent());
        };
    }
    void runWith(const std::vector<TestEvent>& queued) {
        for (const TestEvent& e : queued) sdl.queueEvent(e);
        loop.run();
    }

    Probe w, a;
};

TEST_F(Loop, AMotionBurstBecomesOneMotion) {
    runWith({motionOf(0, 12, 12, 1, 2), motionOf(0, 15, 16, 3, 4), motionOf(0, 20, 25, 5, 6), test::quitEvent()});
    EXPECT_EQ(take(), (Log{"a: motion (10, 15) by (9, 12)", "w: entered", "a: entered"}));
}

TEST_F(Loop, AMotionBeforeAPressIsHandledFirst) {
    runWith({motionOf(0, 12, 12, 1, 1), test::mouseButtonDown(1, 13, 13), test::quitEvent()});
    EXPECT_EQ(take(),
              (Log{"a: motion (2, 2) by (1, 1)", "w: entered", "a: entered", "a: focus gained", "a: press (3, 3)"}));
}

// Each device's run is handled apart, in queue order: a motion of another
// device is handled as it is, and a new burst starts after it.
TEST_F(Loop, MotionsOfTwoDevicesAreNotMerged) {
    runWith({motionOf(0, 11, 11, 1, 1), motionOf(1, 12, 12, 2, 2), motionOf(0, 13, 13, 3, 3), motionOf(0, 14, 14, 4, 4),
             test::quitEvent()});
    EXPECT_EQ(test::ProbeLog{take()}.matching("a: motion"),
              (Log{"a: motion (1, 1) by (1, 1)", "a: motion (2, 2) by (2, 2)", "a: motion (4, 4) by (7, 7)"}));
}

TEST_F(Loop, TheLastMotionInTheQueueIsHandledWithoutWaiting) {
    runWith({motionOf(0, 11, 11, 1, 1)});
    EXPECT_EQ(take(), (Log{"a: motion (1, 1) by (1, 1)", "w: entered", "a: entered", "wait"}));
}

// Quit ends the loop after the events before it and the destroys queued
// for its own event; what follows it is left in the queue.
TEST_F(Loop, QuitEndsTheLoopAfterTheEventsBeforeIt) {
    events.pendingDestroys()->push_back(a.id);
    runWith({test::quitEvent(), test::keyDown(97, 0, 97)});
    EXPECT_EQ(take(), (Log{"a: cleanup"}));
    EXPECT_EQ(pollUIEvent(sdl), std::optional<PolledEvent>({SDLFuncs::kKeyDown, KeyEvent{0, 97, 97}}));
}

TEST_F(Loop, WithoutATopLevelWindowTheLoopEndsAtOnce) {
    toolkit.destroyControl(w.id);
    take();
    runWith({test::keyDown(97, 0, 97)});
    EXPECT_EQ(take(), Log{});
    EXPECT_NE(pollUIEvent(sdl), std::nullopt);  // nothing was taken
}

// A handler's failure is shown once and the next event is handled as usual.
TEST_F(Loop, AFailureWhileAnEventIsHandledIsShownAndTheLoopGoesOn) {
    a.behaviour->failOn("press");
    runWith({test::mouseButtonDown(1, 15, 15), test::keyDown(97, 0, 97), test::quitEvent()});
    EXPECT_EQ(take(), (Log{"a: focus gained", "a: press (5, 5)", "a: key down 97 mod 0 char 97"}));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Generic exception of type Probe raised: a: press (5, 5)\n"}));
}

// With nothing queued: the window jobs run, then both pools are drained,
// the font pool first, and the loop blocks in the wait. A failing drain is
// shown and the other one still runs.
TEST_F(Loop, TheIdlePathRedrawsDrainsBothPoolsAndWaits) {
    int fontDrains = 0;
    EventLoop idle(events, dialogs,
                   {[&] {
                        log->entries.push_back("drain fonts");
                        if (++fontDrains == 1) throw Error(kSeverityError, "fonts failed");
                    },
                    [&] { log->entries.push_back("drain files"); }});
    windows.invalidateControl(a.id);
    log->entries.clear();
    idle.run();
    EXPECT_EQ(log->entries, (Log{"a: draw", "drain fonts", "drain files", "wait"}));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"fonts failed"}));
}

// A wait that fails dispatches nothing: the loop starts its next pass.
TEST_F(Loop, AFailedWaitStartsTheNextPass) {
    int waits = 0;
    sdl.onWaitWithoutEvent = [&] {
        if (++waits == 2) sdl.queueEvent(test::quitEvent());
    };
    EventLoop idle(events, dialogs, {[&] { log->entries.push_back("drain"); }});
    idle.run();
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(take(), (Log{"drain", "drain"}));
}

// What the dialog route raises is not caught again: it leaves the loop.
TEST_F(Loop, AFailingDialogRouteLeavesTheLoop) {
    a.behaviour->failOn("press");
    dialogs.onDialog = [](const std::string&) { throw Error(kSeverityError, "no dialog"); };
    sdl.queueEvent(test::mouseButtonDown(1, 15, 15));
    EXPECT_EQ(test::failureOf([&] { loop.run(); }), "Error");
}

TEST(MouseState, APanelIsCentredOnThePointerInsideTheArea) {
    struct Case {
        int px, py;
        IPoint2D expected;
    };
    test::RecordingBinding sdl;
    // A 650 x 104 panel centred on (325, 84) in an 800 x 600 area.
    for (const Case& c : std::vector<Case>{{400, 300, {75, 216}}, {10, 10, {0, 0}}, {790, 590, {150, 496}}}) {
        sdl.mouseX = c.px;
        sdl.mouseY = c.py;
        EXPECT_EQ(getMouseState(sdl, 325, 84, 800, 600, 650, 104), c.expected) << c.px << ", " << c.py;
    }
    // An area smaller than the panel gives its negative bound unchanged.
    EXPECT_EQ(getMouseState(sdl, 0, 0, 100, 100, 650, 104), (IPoint2D{-550, -4}));
}

// The same loop over SDL's own queue: pushed events are merged, routed and
// ended exactly as the recorded ones.
TEST(EventLoopOverSdl, PushedEventsReachTheControls) {
    SDLFuncs::SdlBinding sdl(SDLFuncs::LogFiles::Skip);
    ASSERT_GE(sdl.mltSDL_Init(32), 0);
    {
        Toolkit toolkit;
        StringOutput reports;
        TargetCell bugs{target::ToStream{&reports}};
        test::RecordingDialogs dialogs;
        WindowSystem windows{toolkit, sdl, bugs, [&](const Exn& e) { reportExceptionInDialog(dialogs, e); }};
        EventSystem events{toolkit, windows, sdl};
        auto log = std::make_shared<test::ProbeLog>();
        Probe w = test::makeProbeWindow(toolkit, windows, log, "w", {0, 0, 320, 200});
        Probe a = test::makeProbe(toolkit, log, "a", {true, w.id, {10, 10, 100, 50}});
        test::listenToEvents(events, a);
        // Whatever SDL queued while the screen opened goes first. The press
        // gives the focus, which redraws the control before the key.
        while (sdl.mltSDL_PollEvent() == 1) {
        }
        for (const TestEvent& e :
             {test::mouseMotion(20, 20, 1, 1), test::mouseMotion(25, 22, 5, 2), test::mouseMotion(30, 30, 5, 8),
              test::mouseButtonDown(1, 30, 30), test::keyDown(98, 0, 98), test::quitEvent(), test::keyDown(99, 0, 99)})
            ASSERT_TRUE(test::pushEvent(e));
        EventLoop(events, dialogs).run();
        EXPECT_EQ(test::ProbeLog{log->entries}.matching("a: "),
                  (Log{"a: draw", "a: motion (20, 20) by (11, 11)", "a: entered", "a: focus gained",
                       "a: press (20, 20)", "a: draw", "a: key down 98 mod 0 char 98"}));
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(sdl.mltSDL_PollEvent(), 1);  // the key after the quit is still queued
    }
    sdl.mltSDL_Quit();
}

}  // namespace
}  // namespace mekalo
