// Surface handles release what they hold the way it was made; the recording
// fake that the toolkit's tests draw through writes down what it is asked.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sdl/support/recording_binding.h"
#include "sdl_test_support.h"

namespace mekalo {
namespace {

using namespace test;
using SDLFuncs::Surface;
using Calls = std::vector<std::string>;

// A handle made by SetVideoMode borrows the screen, while one from CreateRGBSurface owns its
// surface and one from MakeSubSurface is released through FreeSubSurface; the recording shows
// which release each handle chose.
TEST(SurfaceHandles, ReleaseTheWayTheSurfaceWasMade) {
    RecordingBinding sdl;
    {
        Surface screen = sdl.mltSDL_SetVideoMode(8, 4, 32, 0);
        Surface made = sdl.mltSDL_CreateRGBSurface(0, 2, 2, 32, 0, 0, 0, 0);
        Surface sub = sdl.mltQor_MakeSubSurface(screen.get(), 1, 1, 2, 2);
        Surface moved = std::move(made);
        EXPECT_FALSE(made);
        EXPECT_TRUE(moved.ownsSurface());
        // Clearing the record here leaves only the releases done by the four destructors at the
        // closing brace.
        sdl.clearCalls();
    }
    // Destroyed in reverse order: the moved surface, the sub-surface; the
    // moved-from handle and the borrowed screen release nothing.
    EXPECT_EQ(sdl.calls(), (Calls{"FreeSurface(surface1)", "FreeSubSurface(sub1)"}));
}

TEST(SurfaceHandles, ResetReleaseAndMoveAssignment) {
    RecordingBinding sdl;
    Surface a = sdl.mltSDL_CreateRGBSurface(0, 1, 1, 32, 0, 0, 0, 0);
    Surface b = sdl.mltSDL_CreateRGBSurface(0, 1, 1, 32, 0, 0, 0, 0);
    sdl.clearCalls();
    // The recording shows only surface1, so a's old surface is freed before it takes b's, and b's
    // surface is not freed here.
    a = std::move(b);  // frees a's own surface first
    EXPECT_EQ(sdl.calls(), (Calls{"FreeSurface(surface1)"}));
    // release hands back the raw pointer and empties the handle, so the reset just after records
    // nothing and the count stays at one.
    SDL_Surface* raw = a.release();
    EXPECT_FALSE(a);
    a.reset();
    EXPECT_EQ(sdl.calls().size(), 1u);
    // The surface released from a is surface2, the one that came from b.
    sdl.mltSDL_FreeSurface(raw);
    EXPECT_EQ(sdl.calls().back(), "FreeSurface(surface2)");
    // A failed load gives an empty handle, and the record notes the null result.
    Surface none = sdl.mltSDL_LoadBMP("no such file.bmp");
    EXPECT_FALSE(none);
    EXPECT_EQ(sdl.calls().back(), "LoadBMP(no such file.bmp) = null");
}

// The fake names the screen "screen" and sub-surfaces "sub1" and so on in its record, and MapRGB
// of pure red is recorded as 0xff0000.
TEST(RecordingBinding, WritesDownChangesAndDrawsForReal) {
    RecordingBinding sdl;
    EXPECT_EQ(sdl.mltSDL_Init(32), 0);
    Surface screen = sdl.mltSDL_SetVideoMode(6, 3, 32, 0);
    ASSERT_EQ(screen.get(), sdl.screen());
    sdl.mltSDL_WM_SetCaption("Mekalo Converter", "Mekalo");
    std::uint32_t red = sdl.mltSDL_MapRGB(sdl.mltSDLSurface_GetFormat(screen.get()), 255, 0, 0);
    {
        // The child is freed at the closing brace, which is why FreeSubSurface(sub1) comes before
        // UpdateRect in the expected list.
        Surface child = sdl.mltQor_MakeSubSurface(screen.get(), -1, 1, 4, 4);
        sdl.mltSDL_SetClipRect(child.get(), 1, 0, 2, 2);
        sdl.mltSDL_FillRect(child.get(), 0, 0, -1, -1, red);
    }
    sdl.mltSDL_UpdateRect(screen.get(), 0, 0, 6, 3);
    sdl.mltSDL_Quit();
    EXPECT_EQ(sdl.calls(),
              (Calls{"Init(32)", "SetVideoMode(6, 3, 32, 0) = screen", "WM_SetCaption(Mekalo Converter, Mekalo)",
                     "MakeSubSurface(screen, -1, 1, 4, 4) = sub1", "SetClipRect(sub1, 1, 0, 2, 2)",
                     "FillRect(sub1, 0, 0, -1, -1, 0xff0000)", "FreeSubSurface(sub1)", "UpdateRect(screen, 0, 0, 6, 3)",
                     "Quit()"}));
    // callsTo keeps only the recorded calls with the given name, in order.
    EXPECT_EQ(sdl.callsTo("FillRect"), (Calls{"FillRect(sub1, 0, 0, -1, -1, 0xff0000)"}));
    // After Quit the fake no longer has a screen.
    EXPECT_EQ(sdl.screen(), nullptr);
}

TEST(RecordingBinding, PixelsOfItsScreenCanBeRead) {
    RecordingBinding sdl;
    Surface screen = sdl.mltSDL_SetVideoMode(4, 2, 32, 0);
    // The child starts one column left of the 4 x 2 screen and is 3 wide, so its block on the
    // screen is columns 0 to 1 of row 1, the "##" below.
    Surface child = sdl.mltQor_MakeSubSurface(screen.get(), -1, 1, 3, 3);
    sdl.mltSDL_FillRect(child.get(), 0, 0, -1, -1, 0xFF);
    EXPECT_EQ(rowsOf(sdl, screen.get()), (Rows{"....", "##.."}));
}

TEST(RecordingBinding, ScriptedFailuresInputAndEvents) {
    RecordingBinding sdl;
    // initResult is what Init returns, and videoModeFails makes SetVideoMode give an empty handle,
    // recorded with "= null".
    sdl.initResult = -1;
    sdl.videoModeFails = true;
    EXPECT_EQ(sdl.mltSDL_Init(32), -1);
    EXPECT_FALSE(sdl.mltSDL_SetVideoMode(800, 600, 32, 0));
    EXPECT_EQ(sdl.calls().back(), "SetVideoMode(800, 600, 32, 0) = null");

    sdl.modState = 0xC0;
    sdl.mouseX = 70000;
    sdl.mouseY = 3;
    // 0x104 reads back as 4, so the 0x100 bit is dropped, while the position 70000 comes back
    // whole.
    sdl.mouseButtons = 0x104;
    EXPECT_EQ(sdl.mltSDL_GetModState(), 0xC0);
    EXPECT_EQ(sdl.mltSDL_GetMouseState(), 4);
    EXPECT_EQ(sdl.mltSDL_GetMouseStatePosX(), 70000);
    EXPECT_EQ(sdl.mltSDL_GetMouseStatePosY(), 3);

    EXPECT_EQ(sdl.mltSDL_EnableUNICODE(-1), 0);
    EXPECT_EQ(sdl.mltSDL_EnableUNICODE(0), 1);

    sdl.queueEvent(mouseMotion(40000, 2, -3, 0));
    sdl.queueEvent(keyDown(101, 1, 233));
    // Events come off the queue in the order queued, and each taken event's fields are what the
    // getters read next.
    EXPECT_EQ(sdl.mltSDL_PollEvent(), 1);
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_X(), 40000);
    EXPECT_EQ(sdl.mltSDL_GetMouseMotion_XRel(), -3);
    EXPECT_EQ(sdl.mltSDL_WaitEvent(), 1);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kKeyDown);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymUnicode(), 233);
    // On an empty queue PollEvent gives 0 and leaves the last event's fields readable, so the key
    // is still 101.
    EXPECT_EQ(sdl.mltSDL_PollEvent(), 0);
    EXPECT_EQ(sdl.mltSDL_GetKeyboard_KeySymKey(), 101);

    // Waiting on an empty queue asks the test; an event loop can be ended so.
    int waits = 0;
    // The hook runs each time WaitEvent finds the queue empty: the first run queues a quit event,
    // which WaitEvent then returns, and the second throws out of WaitEvent.
    sdl.onWaitWithoutEvent = [&] {
        if (++waits == 1) sdl.queueEvent(quitEvent());
        else throw std::runtime_error("no more events");
    };
    EXPECT_EQ(sdl.mltSDL_WaitEvent(), 1);
    EXPECT_EQ(sdl.mltSDL_GetEventType(), SDLFuncs::kQuit);
    EXPECT_THROW(sdl.mltSDL_WaitEvent(), std::runtime_error);
    sdl.onWaitWithoutEvent = nullptr;
    // With no hook, waiting on an empty queue returns 0 at once.
    EXPECT_EQ(sdl.mltSDL_WaitEvent(), 0);
}

}  // namespace
}  // namespace mekalo
