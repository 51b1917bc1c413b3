/*
 * Creates a panel control that draws an outline, a raised ring and a grey face, from the outside
 * in.
 */
#include "controls/popup_window.h"

#include <memory>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

constexpr double kPanelGrey = 0.2;

class PopupBehaviour : public ControlBehaviour {
public:
    void draw(const Painter& painter, UIControl& self) override {
        const IRect2D area = ownArea(self);
        painter.fillRectRGB(area, colourBlack);
        // Each layer is inset by one pixel: a black outline, a raised ring, then the 0.2 grey
        // face.
        painter.drawRaisedBox(shrinkRect(area, 1), kPanelGrey);
        painter.fillRectRGB(shrinkRect(area, 2), grey(kPanelGrey));
    }
};

}  // namespace

UIControlID createPopupWindow(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [](ControlBuilder&) { return std::make_shared<PopupBehaviour>(); });
}

}  // namespace mekalo
