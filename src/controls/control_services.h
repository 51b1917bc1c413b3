#pragma once
// ControlServices: what the control classes are given when they are
// registered, and keep: the owner objects of the running GUI that a class
// needs to make, draw and release its controls. Created once at start-up,
// after the objects it names, and passed down by reference; it must outlive
// every control.

#include <memory>
#include <vector>

#include "controls/image_pools.h"
#include "toolkit/control_id.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_background.h"
#include "toolkit/window_system.h"

namespace mekalo {

struct ControlServices {
    ControlServices(Toolkit& toolkit, WindowSystem& windows, ImagePools& pools)
        : toolkit(toolkit), windows(windows), pools(pools), sdl(pools.sdl) {}
    ControlServices(const ControlServices&) = delete;
    ControlServices& operator=(const ControlServices&) = delete;

    Toolkit& toolkit;
    WindowSystem& windows;
    ImagePools& pools;  // look-and-feel bitmaps, fonts, app.config
    SDLFuncs::Binding& sdl;

    // The window background's noise, built once for every QorWindow.
    NoiseTables backgroundTables = makeNoiseTables();

    // Controls whose destruction waits for the end of the event being
    // handled (the OK dialog puts itself here when OK is clicked).
    std::shared_ptr<std::vector<UIControlID>> pendingDestroys = std::make_shared<std::vector<UIControlID>>();

    // The controls whose frames draw their inner ring highlighted; the
    // toolkit keeps it up to date, the frames only read it.
    std::shared_ptr<std::vector<UIControlID>> frameHighlights = std::make_shared<std::vector<UIControlID>>();
};

}  // namespace mekalo
