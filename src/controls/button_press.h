#pragma once
// The press state of the buttons (QorButtonView, the view of a QorPushButton,
// QorImageButton), and what a completed click is.
//
// A button is pressed while the space key holds it down, or while the mouse
// button that went down on it is held with the pointer over it: it pops up
// when the pointer leaves and goes down again when the pointer comes back
// before the release. "ispressed" is never set directly: it is recomputed
// after every change of the key, the mouse button or the pointer position,
// and a destroyed button is never pressed. Any other key pressed while space
// holds the button releases it without a click.
//
// A click is completed when the button comes up because the space key or the
// mouse button was released over it; a push action watching "ispressed"
// (push_action.h) runs "onclick" exactly then, once.

#include <cstdint>
#include <memory>

#include "controls/control_services.h"
#include "toolkit/control_table.h"
#include "toolkit/hit_testing.h"
#include "toolkit/observable_value.h"

namespace mekalo {

class PressableBehaviour : public ControlBehaviour {
public:
    PressableBehaviour(ControlServices& s, std::shared_ptr<BoolCell> pressed) : s_(s), pressed_(std::move(pressed)) {}

    void keyDown(const UIControlID& self, std::int32_t key);
    void keyUp(const UIControlID& self, std::int32_t key);
    void mousePress(const UIControlID& self, const IPoint2D& position);
    void mouseMotion(const UIControlID& self, const IPoint2D& position);
    void mouseRelease(const UIControlID& self, const IPoint2D& position);

    // True only while "ispressed" changes to false at the end of a click.
    bool completingClick() const { return completing_; }

    bool pressed() const { return pressed_->get(); }
    bool hovered() const { return hovered_; }
    void setHovered(const UIControlID& self, bool hovered);

protected:
    ControlServices& s_;

private:
    void recompute(const UIControlID& self, bool completesClick = false);

    std::shared_ptr<BoolCell> pressed_;
    bool keyHeld_ = false;
    bool mouseHeld_ = false;
    IPoint2D pointer_;
    bool completing_ = false;
    bool hovered_ = false;
};

// Gives the button its keys (space), its mouse (a press takes the pointer
// until the release) and its hover (the label's second font).
void attachPressHandling(ControlServices& services, const UIControlID& button,
                         const std::shared_ptr<PressableBehaviour>& behaviour);

}  // namespace mekalo
