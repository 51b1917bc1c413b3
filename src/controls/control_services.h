#pragma once
// ControlServices: what the control classes are given when they are
// registered, and keep: the owner objects of the running GUI that a class
// needs to make, draw and release its controls. Created once at start-up,
// after the objects it names, and passed down by reference; it must outlive
// every control.

#include "controls/image_pools.h"
#include "toolkit/event_system.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_background.h"
#include "toolkit/window_system.h"

namespace mekalo {

struct ControlServices {
    ControlServices(EventSystem& events, ImagePools& pools)
        : toolkit(events.toolkit()), windows(events.windows()), events(events), pools(pools), sdl(pools.sdl) {}
    ControlServices(const ControlServices&) = delete;
    ControlServices& operator=(const ControlServices&) = delete;

    Toolkit& toolkit;
    WindowSystem& windows;
    // Keys, pointer, hover and focus handling of the controls; the frame
    // highlight list; the controls waiting for destruction.
    EventSystem& events;
    ImagePools& pools;  // look-and-feel bitmaps, fonts, app.config
    SDLFuncs::Binding& sdl;

    // The window background's noise, built once for every QorWindow.
    NoiseTables backgroundTables = makeNoiseTables();
};

}  // namespace mekalo
