/*
 * Creates the button view control, whose behaviour draws the in or out face bitmap and a centred
 * label. It holds look-and-feel images and two fonts from the shared pools until cleanup returns
 * them.
 */
#include "controls/button_view.h"

#include <memory>
#include <utility>

#include "controls/button_press.h"
#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "controls/look_and_feel.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

enum Face { kIn = 0, kOut = 1 };             // kButtonBitmaps
enum LabelFont { kNormal = 0, kHover = 1 };  // the order they are taken

class ButtonViewBehaviour : public PressableBehaviour {
public:
    ButtonViewBehaviour(ControlServices& s, std::shared_ptr<StringCell> text, std::shared_ptr<BoolCell> pressed)
        : PressableBehaviour(s, std::move(pressed)), text_(std::move(text)) {
        images_ = LookAndFeelImages::acquire(s.pools.fileImages, s.pools.config, kButtonBitmaps);
        // Fonts are taken in LabelFont order, highlight then white, so kHover selects the white
        // one.
        fonts_.take(s.pools.fonts, colourHighlight);
        fonts_.take(s.pools.fonts, colourWhite);
    }

    void draw(const Painter& painter, UIControl& self) override {
        // The label's area is offset by d, so a pressed label sinks one pixel right and down while
        // keeping its size.
        const std::int32_t d = pressed() ? 1 : 0;
        painter.blitClipped(images_[pressed() ? kIn : kOut], 0, 0);
        const IRect2D area = ownArea(self);
        SDLBitmapFont::drawTextCentred(fonts_[hovered() ? kHover : kNormal], painter, {d, d, area.w, area.h},
                                       text_->get());
    }

    // Returns the fonts and images to the same pools the constructor took them from.
    void cleanup(UIControl&) override {
        fonts_.releaseAll(s_.pools.fonts);
        images_.release(s_.pools.fileImages, s_.pools.config);
    }

private:
    std::shared_ptr<StringCell> text_;
    LookAndFeelImages images_;
    HeldFonts fonts_;
};

}  // namespace

UIControlID createButtonView(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto text = b.addString("text", "");
        auto pressed = b.addBool("ispressed", false, false);
        redrawOnChange(s, *text);
        redrawOnChange(s, *pressed);
        startTransparent(b);
        auto behaviour = std::make_shared<ButtonViewBehaviour>(s, text, pressed);
        // Press handling drives this behaviour, so the pressed cell it recomputes is the same cell
        // that draw reads and that redrawOnChange watches.
        attachPressHandling(s, b.id(), behaviour);
        return behaviour;
    });
}

}  // namespace mekalo
