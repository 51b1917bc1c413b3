/*
 * Both window classes are built by createTopLevel and differ only in the background surface passed
 * in. Creation registers the window and its caption cell with the window system. Cleanup
 * unregisters it and drops the surface, which is otherwise kept for the window's life.
 */
#include "controls/windows.h"

#include <memory>
#include <utility>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "controls/look_and_feel.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

class WindowBehaviour : public ControlBehaviour {
public:
    WindowBehaviour(ControlServices& s, SDLFuncs::Surface background) : s_(s), background_(std::move(background)) {}

    void draw(const Painter& painter, UIControl& self) override {
        // An empty surface, the one createNoBackgroundWindow passes, falls back to filling the
        // area with grey.
        if (background_) {
            painter.blitClipped(background_.get(), 0, 0);
        } else {
            painter.fillRectRGB(ownArea(self), colourGrey30);
        }
    }

    void cleanup(UIControl& self) override {
        // Leaves the window list before its surface is dropped.
        s_.windows.unregisterTopLevelWindow(self.id);
        background_.reset();
    }

private:
    ControlServices& s_;
    SDLFuncs::Surface background_;  // none: the window grey
};

UIControlID createTopLevel(ControlServices& s, bool visible, const IRect2D& rect, SDLFuncs::Surface background) {
    return createControl(s.toolkit, {visible, {}, rect}, [&](ControlBuilder& b) {
        auto caption = b.addString("caption", "Untitled");
        s.windows.registerTopLevelWindow(b, caption);
        return std::make_shared<WindowBehaviour>(s, std::move(background));
    });
}

}  // namespace

UIControlID createWindow(ControlServices& s, bool visible, const IRect2D& rect) {
    // The background is rendered once, for the size the window is created with.
    SDLFuncs::Surface background = windowBackground(s.sdl, s.pools.config, rect.w, rect.h, s.backgroundTables);
    return createTopLevel(s, visible, rect, std::move(background));
}

UIControlID createNoBackgroundWindow(ControlServices& s, bool visible, const IRect2D& rect) {
    return createTopLevel(s, visible, rect, SDLFuncs::Surface());
}

}  // namespace mekalo
