// Events through the real binding: pushed on the window system's queue, read
// back through the getters at the widths the window system keeps them in;
// the keyboard settings, the mouse state and the compact event interface.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/support/test_events.h"
#include "sdl_test_support.h"

namespace mekalo {
namespace {

using namespace test;
using SDLFuncs::SdlBinding;

struct SdlEvents : ::testing::Test {
    SdlBinding sdl;
    // SetUp asserts that start-up answers 0, so no test runs on a failed start. TearDown quits, so
    // each test begins with its own start-up.
    void SetUp() override { ASSERT_EQ(sdl.mltSDL_Init(0x20), 0); }
    void TearDown() override { sdl.mltSDL_Quit(); }

    // Pushes the event and takes it back into the binding's kept event.
    void roundTrip(const TestEvent& event) {
        // The event goes onto the window system's queue. PollEvent's 1 shows it was taken into the
        // kept event that every getter below reads.
        ASSERT_TRUE(pushEvent(event));
        ASSERT_EQ(sdl.mltSDL_PollEvent(), 1);
    }
};

TEST_F(SdlEvents, KeyEventsReadBackThroughEveryGetter) {
    TestEvent key = keyDown(SDLK_e, KMOD_LSHIFT | KMOD_NUM, 233);
    key.which = 1;
    key.scancode = 26;
    roundTrip(key);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kKeyDown);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_Which(), 1);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_State(), 1);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymScancode(), 26);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymKey(), SDLK_e);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymMod(), KMOD_LSHIFT | KMOD_NUM);
    // 233 fits the unicode field's 16 bits, so it reads back whole, not cut to a byte.
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymUnicode(), 233);
    roundTrip(keyUp(SDLK_RSHIFT));
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kKeyUp);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_State(), 0);
    // 303 is the value of SDLK_RSHIFT. The key getter returns it whole, not cut to a byte.
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymKey(), 303);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymUnicode(), 0);
}

TEST_F(SdlEvents, MouseEventsKeepTheirWidths) {
    // The arguments are x, y, xrel, yrel and the button mask. The mask of left and right is 1 | 4
    // = 5.
    TestEvent motion = mouseMotion(40000, 7, -3, 300, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK);
    motion.which = 2;
    roundTrip(motion);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kMouseMotion);
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_Which(), 2);
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_State(), 5);
    // 40000 is past 32767, so reading the 16 bits as signed would give -25536.
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_X(), 40000);  // unsigned, not negative
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_Y(), 7);
    // -3 reads back as -3 because relative moves are read as signed 16 bits. 300 shows they are
    // not cut to a byte.
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_XRel(), -3);  // signed
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_YRel(), 300);

    TestEvent down = mouseButtonDown(SDL_BUTTON_RIGHT, 65535, 12);
    down.which = 1;
    roundTrip(down);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kMouseButtonDown);
    EXPECT_EQ(sdl.mltSDL_GetMouseButton_Which(), 1);
    EXPECT_EQ(sdl.mltSDL_GetMouseButton_Button(), 3);
    EXPECT_EQ(sdl.mltSDL_GetMouseButton_State(), 1);
    EXPECT_EQ(sdl.mltSDL_GetMouseButton_X(), 65535);
    EXPECT_EQ(sdl.mltSDL_GetMouseButton_Y(), 12);
    // A release of the wheel-down button: its number 5 and state 0 come back. The getter reads the
    // button number, not a mask.
    roundTrip(mouseButtonUp(SDL_BUTTON_WHEELDOWN, 1, 2));
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kMouseButtonUp);
    EXPECT_EQ(sdl.mltSDL_GetMouseButton_Button(), 5);
    EXPECT_EQ(sdl.mltSDL_GetMouseButton_State(), 0);
}

TEST_F(SdlEvents, QuitAndAnEmptyQueue) {
    roundTrip(quitEvent());
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kQuit);
    // Nothing waiting: 0, and the kept event stays the quit.
    EXPECT_EQ(sdl.mltSDL_PollEvent(), 0);
    // 12 is the window system's value of the quit type. The poll that found nothing left the kept
    // event as it was.
    EXPECT_EQ(sdl.mltSDL_GetEventType(), 12);
    ASSERT_TRUE(pushEvent(mouseMotion(1, 1, 0, 0)));
    EXPECT_EQ(sdl.mltSDL_WaitEvent(), 1);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kMouseMotion);
}

TEST_F(SdlEvents, QuitRequestedCountsWaitingQuitEvents) {
    sdl.mltSDL_SetEventFilterDefault();  // keeps every event
    // QuitRequested does not take the quit out of the queue: the same quit is polled below, before
    // the key pushed after it.
    EXPECT_EQ(sdl.mltSDL_QuitRequested(), 0);
    ASSERT_TRUE(pushEvent(quitEvent()));
    EXPECT_EQ(sdl.mltSDL_QuitRequested(), 1);
    ASSERT_TRUE(pushEvent(keyDown(SDLK_a)));
    EXPECT_EQ(sdl.mltSDL_PollEvent(), 1);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kQuit);
    EXPECT_EQ(sdl.mltSDL_PollEvent(), 1);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kKeyDown);
    // Ignoring a type drops the waiting events of it; the answer is the state before.
    ASSERT_TRUE(pushEvent(keyUp(SDLK_a)));
    EXPECT_EQ(sdl.mltSDL_EventState(SDL_KEYUP, SDL_IGNORE), SDL_ENABLE);
    EXPECT_EQ(sdl.mltSDL_PollEvent(), 0);
    // The type is taken as a byte, so SDL_KEYUP + 256 names SDL_KEYUP again and reports the ignore
    // just set.
    EXPECT_EQ(sdl.mltSDL_EventState(SDL_KEYUP + 256, SDL_QUERY), SDL_IGNORE);
}

TEST_F(SdlEvents, KeyboardSettingsAndMouseState) {
    // Each call answers the setting from before it. -1 finds it off and turns it on, 0 finds it on
    // and turns it off, and 5 finds it off again.
    EXPECT_EQ(sdl.mltSDL_EnableUNICODE(-1), 0);  // any non-zero flag turns it on
    EXPECT_EQ(sdl.mltSDL_EnableUNICODE(0), 1);
    EXPECT_EQ(sdl.mltSDL_EnableUNICODE(5), 0);
    EXPECT_EQ(sdl.mltSDL_EnableKeyRepeat(200, 10), 0);
    EXPECT_EQ(sdl.mltSDL_EnableKeyRepeat(-1, 10), -1);
    // No key is held and the mouse has neither moved nor been pressed, so every reading is 0. The
    // mask and position getters are read after GetMouseState.
    EXPECT_EQ(sdl.mltSDL_GetModState(), 0);
    EXPECT_EQ(sdl.mltSDL_GetMouseState(), 0);
    EXPECT_EQ(sdl.mltSDL_GetMouseStateButtonMask(), 0);
    EXPECT_EQ(sdl.mltSDL_GetMouseStatePosX(), 0);
    EXPECT_EQ(sdl.mltSDL_GetMouseStatePosY(), 0);
}

TEST(SdlCompactEvents, CodesAndValues) {
    auto event = [](Uint8 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event event;
        int code, value;
    };
    std::vector<Case> cases;
    SDL_Event key = event(SDL_KEYDOWN);
    key.key.keysym.sym = SDLK_RETURN;
    cases.push_back({"key down", key, 2, 13});
    key.type = SDL_KEYUP;
    cases.push_back({"key up", key, 3, 13});
    cases.push_back({"motion", event(SDL_MOUSEMOTION), 4, 0});
    // Buttons 0 and 6 lie outside 1 to 5. They keep the button codes 5 and 6, but their value is
    // 0.
    for (int button = 0; button <= 6; ++button) {
        SDL_Event press = event(SDL_MOUSEBUTTONDOWN);
        press.button.button = static_cast<Uint8>(button);
        int value = button >= 1 && button <= 5 ? button : 0;
        cases.push_back({"button down", press, 5, value});
        press.type = SDL_MOUSEBUTTONUP;
        cases.push_back({"button up", press, 6, value});
    }
    // Quit has code 10 and value 0. The focus and resize events have code and value 0.
    cases.push_back({"quit", event(SDL_QUIT), 10, 0});
    cases.push_back({"focus", event(SDL_ACTIVEEVENT), 0, 0});
    cases.push_back({"resize", event(SDL_VIDEORESIZE), 0, 0});
    for (const Case& c : cases) {
        EXPECT_EQ(SDLFuncs::mltQor_EventCode(&c.event), c.code) << c.what;
        EXPECT_EQ(SDLFuncs::mltQor_EventValue(&c.event), c.value) << c.what << " " << int(c.event.button.button);
    }
    EXPECT_EQ(SDLFuncs::mltQor_EventCode(nullptr), 0);
    EXPECT_EQ(SDLFuncs::mltQor_EventValue(nullptr), 0);
}

TEST_F(SdlEvents, TheKeptEventServesTheCompactInterface) {
    // Button 4 goes through the queue. mltGlobalEvent hands the kept event to the compact
    // interface, which reads code 5 and value 4 from it.
    roundTrip(mouseButtonDown(4, 0, 0));
    EXPECT_EQ(SDLFuncs::mltQor_EventCode(sdl.mltGlobalEvent()), 5);
    EXPECT_EQ(SDLFuncs::mltQor_EventValue(sdl.mltGlobalEvent()), 4);
}

}  // namespace
}  // namespace mekalo
