/*
 * Both label classes share one behaviour and differ only in the colour of the single font it
 * takes. The text cell triggers a redraw on every change. The font is released in cleanup.
 */
#include "controls/text_labels.h"

#include <memory>
#include <utility>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

class LabelBehaviour : public ControlBehaviour {
public:
    LabelBehaviour(ControlServices& s, std::shared_ptr<StringCell> text, const Colour& colour)
        : s_(s), text_(std::move(text)) {
        // The only font this label holds, taken from the pool on construction and read as
        // fonts_[0] in draw.
        fonts_.take(s.pools.fonts, colour);
    }

    void draw(const Painter& painter, UIControl&) override {
        SDLBitmapFont::drawStringOn(fonts_[0], painter, 0, 0, text_->get());
    }
    void cleanup(UIControl&) override { fonts_.releaseAll(s_.pools.fonts); }

private:
    ControlServices& s_;
    std::shared_ptr<StringCell> text_;
    HeldFonts fonts_;
};

UIControlID createLabel(ControlServices& s, const ControlArgs& args, const Colour& colour) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto text = b.addString("text", "");
        redrawOnChange(s, *text);
        // No background is painted, so what lies under the label shows around the text.
        startTransparent(b);
        return std::make_shared<LabelBehaviour>(s, text, colour);
    });
}

}  // namespace

UIControlID createTextLabel(ControlServices& s, const ControlArgs& args) {
    return createLabel(s, args, colourSelection);
}

UIControlID createImportantTextLabel(ControlServices& s, const ControlArgs& args) {
    return createLabel(s, args, colourHighlight);
}

}  // namespace mekalo
