#pragma once
// Events for tests, in the form the binding's getters give them back: the
// recording fake keeps them as they are, pushEvent puts them on the window
// system's own queue. Fields an event type does not use stay 0.

#include "sdl/binding.h"

namespace mekalo::test {

struct TestEvent {
    int type = 0;
    int which = 0;           // device index
    int state = 0;           // keys and buttons: 1 pressed, 0 released; motion: the button mask
    int scancode = 0;        // keys
    int sym = 0;             // keys: the key symbol
    int mod = 0;             // keys: the modifier bits
    int unicode = 0;         // keys: the translated character
    int x = 0, y = 0;        // motion and buttons
    int xrel = 0, yrel = 0;  // motion
    int button = 0;          // buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel
};

TestEvent keyDown(int sym, int mod = 0, int unicode = 0);
TestEvent keyUp(int sym, int mod = 0);
TestEvent mouseMotion(int x, int y, int xrel, int yrel, int buttonMask = 0);
TestEvent mouseButtonDown(int button, int x, int y);
TestEvent mouseButtonUp(int button, int x, int y);
TestEvent quitEvent();

// Puts the event on the window system's queue, each field cut to the width
// the window system keeps; the video subsystem must be running. False when the
// queue refuses it.
bool pushEvent(const TestEvent& event);

// The modifier keys the window system takes as held from now on (Shift 1 or
// 2, Control 64 or 128), as the user holding them would leave it; pushed
// events do not change it.
void setModState(int mod);

}  // namespace mekalo::test
