#include "controls/button_press.h"

#include "controls/class_support.h"

namespace mekalo {

namespace {
constexpr std::int32_t kSpace = 32;
}  // namespace

void PressableBehaviour::recompute(const UIControlID& self, bool completesClick) {
    bool now = false;
    if (self.isNone()) {
        now = false;
    } else if (keyHeld_) {
        now = true;
    } else if (mouseHeld_) {
        now = pointInRect(pointer_, ownArea(s_.toolkit.getControl(self)));
    }
    completing_ = completesClick && pressed_->get() && !now;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{completing_};
    pressed_->set(now);
}

void PressableBehaviour::keyDown(const UIControlID& self, std::int32_t key) {
    if (key == kSpace) {
        keyHeld_ = true;
        recompute(self);
    } else if (keyHeld_) {
        keyHeld_ = false;
        recompute(self);
    }
}

void PressableBehaviour::keyUp(const UIControlID& self, std::int32_t key) {
    if (key != kSpace || !keyHeld_) return;
    keyHeld_ = false;
    recompute(self, true);
}

void PressableBehaviour::mousePress(const UIControlID& self, const IPoint2D& position) {
    mouseHeld_ = true;
    pointer_ = position;
    recompute(self);
}

void PressableBehaviour::mouseMotion(const UIControlID& self, const IPoint2D& position) {
    if (!mouseHeld_) return;
    pointer_ = position;
    recompute(self);
}

void PressableBehaviour::mouseRelease(const UIControlID& self, const IPoint2D& position) {
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    pointer_ = position;
    recompute(self, !self.isNone() && pointInRect(position, ownArea(s_.toolkit.getControl(self))));
}

void PressableBehaviour::setHovered(const UIControlID& self, bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    redrawControl(s_, self);
}

}  // namespace mekalo
