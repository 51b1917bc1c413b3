/*
 * Keeps the key, mouse and pointer state of a pressable control and recomputes the pressed cell
 * after every input. It flags the one recompute that ends a click. attachPressHandling feeds key,
 * pointer and hover events into one shared behaviour, capturing the pointer on press until the
 * release.
 */
#include "controls/button_press.h"

#include "controls/class_support.h"
#include "toolkit/event_system.h"
#include "toolkit/ui_event.h"

namespace mekalo {

namespace {
constexpr std::int32_t kSpace = keys::kSpace;
}  // namespace

void PressableBehaviour::recompute(const UIControlID& self, bool completesClick) {
    bool now = false;
    if (self.isNone()) {
        now = false;
    } else if (keyHeld_) {
        now = true;
    } else if (mouseHeld_) {
        // With only the mouse held, the button is down exactly while the pointer is inside its own
        // area.
        now = pointInRect(pointer_, ownArea(s_.toolkit.getControl(self)));
    }
    // A click completes only on a true-to-false change requested by a release. Example: space up
    // after space down gives pressed true, now false and completesClick true.
    completing_ = completesClick && pressed_->get() && !now;
    // The flag stays true while set notifies observers, so they see completingClick() true. It is
    // cleared on scope exit even if set raises.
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
    // A release counts as a click only inside the button's area; a release outside only pops the
    // button up.
    recompute(self, !self.isNone() && pointInRect(position, ownArea(s_.toolkit.getControl(self))));
}

void PressableBehaviour::setHovered(const UIControlID& self, bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    redrawControl(s_, self);
}

}  // namespace mekalo

namespace mekalo {

void attachPressHandling(ControlServices& s, const UIControlID& button,
                         const std::shared_ptr<PressableBehaviour>& behaviour) {
    EventSystem& events = s.events;
    events.addKeyDownHandler(button, [behaviour](const UIControlID& self, const KeyEvent& key) {
        behaviour->keyDown(self, key.key);
    });
    events.addKeyUpHandler(button,
                           [behaviour](const UIControlID& self, std::int32_t key) { behaviour->keyUp(self, key); });
    events.addPointerHandler(button, [&events, behaviour](const UIControlID& self, const PointerEvent& e) {
        switch (e.kind) {
            case PointerEvent::Kind::Press:
                events.capturePointer(self);
                behaviour->mousePress(self, e.position);
                break;
            case PointerEvent::Kind::Motion: behaviour->mouseMotion(self, e.position); break;
            case PointerEvent::Kind::Release:
                events.releasePointer(self);
                behaviour->mouseRelease(self, e.position);
                break;
        }
    });
    events.addHoverHandler(button, [behaviour](const UIControlID& self, bool entered) {
        behaviour->setHovered(self, entered);
    });
}

}  // namespace mekalo
