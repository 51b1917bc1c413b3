/*
 * Creates the check box control, whose behaviour draws a box bitmap chosen by the checked cell and
 * a vertically centred label. The cell toggles on space through attachToggleKey, or on a mouse
 * press and release both over the box. Unlike a button, it keeps no pressed look, only whether the
 * mouse went down on it.
 */
#include "controls/check_box.h"

#include <memory>
#include <utility>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "controls/look_and_feel.h"
#include "errors/int32.h"
#include "toolkit/event_system.h"
#include "toolkit/hit_testing.h"
#include "toolkit/key_handling.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

enum Box { kChecked = 0, kUnchecked = 1 };   // kCheckBoxBitmaps
enum LabelFont { kNormal = 0, kHover = 1 };  // the order they are taken
constexpr std::int32_t kLabelX = 18;

class CheckBoxBehaviour : public ControlBehaviour {
public:
    CheckBoxBehaviour(ControlServices& s, std::shared_ptr<StringCell> text, std::shared_ptr<BoolCell> checked)
        : s_(s), text_(std::move(text)), checked_(std::move(checked)) {
        images_ = LookAndFeelImages::acquire(s.pools.fileImages, s.pools.config, kCheckBoxBitmaps);
        fonts_.take(s.pools.fonts, colourSelection);
        fonts_.take(s.pools.fonts, colourWhite);
    }

    void draw(const Painter& painter, UIControl& self) override {
        const IRect2D area = ownArea(self);
        if (SDL_Surface* box = images_[checked_->get() ? kChecked : kUnchecked]) {
            const std::int32_t boxHeight = s_.sdl.mltSDLSurface_GetHeight(box);
            // Example: area height 20 and box height 13 put the box's top at 10 - 6 = 4.
            painter.blitClipped(box, 0, Int32::sub(Int32::div(area.h, 2), Int32::div(boxHeight, 2)));
        }
        // The label starts past the box. Fonts were taken selection then white, so hovering
        // selects white.
        SDLBitmapFont::drawTextVCentred(fonts_[hovered_ ? kHover : kNormal], painter, kLabelX, 0, area.h, text_->get());
    }

    void cleanup(UIControl&) override {
        fonts_.releaseAll(s_.pools.fonts);
        images_.release(s_.pools.fileImages, s_.pools.config);
    }

    // Redraws only on a real change of hover.
    void setHovered(const UIControlID& self, bool hovered) {
        if (hovered_ == hovered) return;
        hovered_ = hovered;
        redrawControl(s_, self);
    }

    // A click toggles the box as the space key does: the mouse button pressed
    // on it and released over it.
    void pointer(const UIControlID& self, const PointerEvent& e) {
        switch (e.kind) {
            case PointerEvent::Kind::Press:
                s_.events.capturePointer(self);
                // Only a press on this control arms the toggle, and the capture sends its release
                // back here even off the box.
                pressedOn_ = true;
                break;
            case PointerEvent::Kind::Motion: break;
            case PointerEvent::Kind::Release:
                s_.events.releasePointer(self);
                // std::exchange disarms on every release, so one press toggles at most once, and
                // only when the release lands inside the control.
                if (std::exchange(pressedOn_, false) && pointInRect(e.position, ownArea(s_.toolkit.getControl(self))))
                    toggleBool(*checked_);
                break;
        }
    }

private:
    ControlServices& s_;
    std::shared_ptr<StringCell> text_;
    std::shared_ptr<BoolCell> checked_;
    LookAndFeelImages images_;
    HeldFonts fonts_;
    bool hovered_ = false;
    bool pressedOn_ = false;
};

}  // namespace

UIControlID createCheckBoxView(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto text = b.addString("text", "");
        auto checked = b.addBool("ischecked", false, true);
        redrawOnChange(s, *text);
        redrawOnChange(s, *checked);
        startTransparent(b);
        auto behaviour = std::make_shared<CheckBoxBehaviour>(s, text, checked);
        attachToggleKey(s.events, b.id(), checked);
        // Motion events are ignored, so dragging shows no pressed state.
        s.events.addPointerHandler(b.id(), [behaviour](const UIControlID& self, const PointerEvent& e) {
            behaviour->pointer(self, e);
        });
        s.events.addHoverHandler(b.id(), [behaviour](const UIControlID& self, bool entered) {
            behaviour->setHovered(self, entered);
        });
        return behaviour;
    });
}

}  // namespace mekalo
