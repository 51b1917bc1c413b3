#include "controls/frames.h"

#include <memory>
#include <utility>

#include "controls/class_support.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/painter.h"
#include "toolkit/ui_request.h"

namespace mekalo {

namespace {

constexpr std::int32_t kBorder = 2;

// Both frames draw alike; they differ in how they find the framed control.
class FrameBehaviour : public ControlBehaviour {
public:
    using FramedControl = UIControlID (*)(const UIControl& frame, const ControlServices& s);

    FrameBehaviour(ControlServices& s, FramedControl framed) : s_(s), framed_(framed) {}

    void draw(const Painter& painter, UIControl& self) override {
        const IRect2D area = ownArea(self);
        const bool lit = s_.events.isHighlighted(framed_(self, s_));
        painter.drawInsetBox(area.w, area.h, lit ? colourHighlight : colourBlack);
    }

private:
    ControlServices& s_;
    FramedControl framed_;
};

UIControlID firstChild(const UIControl& frame, const ControlServices&) {
    return frame.children->count() > 0 ? frame.children->readAt(0) : UIControlID();
}

UIControlID heldControl(const UIControl& frame, const ControlServices&) {
    return castNUIControlID(frame.attributes.get("control"))->get();
}

// Couples the control frame F with the control C that its "control" cell now
// holds: each follows the other's rectangle, F follows C's visibility, and F
// is placed around C at once.
void attachFrame(ControlServices& s, const UIControlID& frame, const UIControlID& control) {
    Toolkit& t = s.toolkit;
    if (control.isNone()) {
        redrawControl(s, frame);
        return;
    }
    UIControl& c = t.getControl(control);
    t.getControl(frame).boundingbox->addAfterObserver([&t, control](const IRect2D& r, const UIControlID&) {
        if (!control.isNone()) setControlRect(*t.getControl(control).boundingbox, shrinkRect(r, kBorder));
    });
    c.boundingbox->addAfterObserver([&t, frame](const IRect2D& r, const UIControlID&) {
        if (!frame.isNone()) setControlRect(*t.getControl(frame).boundingbox, shrinkRect(r, -kBorder));
    });
    c.visible->addAfterObserver([&t, frame](const bool& shown, const UIControlID&) {
        if (!frame.isNone()) t.getControl(frame).visible->set(shown);
    });
    // The frame stands for the control: it is highlighted with it, and
    // focusing it by name focuses the control.
    c.auxiliaryList->append(frame);
    setControlRect(*t.getControl(frame).boundingbox, shrinkRect(c.boundingbox->get(), -kBorder));
    redrawControl(s, frame);
}

}  // namespace

UIControlID createFrameForChild(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        b.control().children->addAfterChange(request::FitFirstChild{b.id(), b.id(), {}});
        return std::make_shared<FrameBehaviour>(s, firstChild);
    });
}

UIControlID createControlFrame(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto control = b.addControlID("control", UIControlID(), true);
        control->addAfterObserver(
            [&s](const UIControlID& held, const UIControlID& frame) { attachFrame(s, frame, held); });
        return std::make_shared<FrameBehaviour>(s, heldControl);
    });
}

UIControlID createFramed(ControlServices& services, const ControlArgs& args, const ControlClass& inner) {
    Toolkit& t = services.toolkit;
    const UIControlID frame = createFrameForChild(services, args);
    const UIControlID content = inner({true, frame, args.rect});
    forwardAttributes(t.getControl(content).attributes, t.getControl(frame).attributes);
    t.getControl(content).auxiliaryList->append(frame);
    return frame;
}

}  // namespace mekalo
