/*
 * Builds QorImageButton from its text, pressed state and two face-file attributes. One Faces
 * struct is shared by the face-name observers, which load a surface and redraw, and by the
 * behaviour, which draws and cleans up. draw picks the face by pressed state, then stacks two
 * outline passes and the face text. cleanup returns both fonts and drops both surfaces.
 */
#include "controls/image_button.h"

#include <memory>
#include <string>
#include <utility>

#include "controls/button_press.h"
#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "controls/image_manager.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

// These are indices into fonts_ and must follow the order of the take calls in the constructor.
enum LabelFont { kFace = 0, kOutline = 1 };  // the order they are taken

// The two faces, loaded whenever their attribute names another file.
struct Faces {
    SDLFuncs::Surface up;
    SDLFuncs::Surface down;
};

class ImageButtonBehaviour : public PressableBehaviour {
public:
    ImageButtonBehaviour(ControlServices& s, std::shared_ptr<StringCell> text, std::shared_ptr<BoolCell> pressed,
                         std::shared_ptr<Faces> faces)
        : PressableBehaviour(s, std::move(pressed)), text_(std::move(text)), faces_(std::move(faces)) {
        // The highlight font is taken first so that it lands at kFace, and black second at
        // kOutline.
        fonts_.take(s.pools.fonts, colourHighlight);
        fonts_.take(s.pools.fonts, colourBlack);
    }

    void draw(const Painter& painter, UIControl& self) override {
        // While the button is pressed, d shifts all three label passes by one pixel.
        const std::int32_t d = pressed() ? 1 : 0;
        painter.blitClipped((pressed() ? faces_->down : faces_->up).get(), 0, 0);
        const IRect2D area = ownArea(self);
        const std::string& text = text_->get();
        // The outline passes at +1 and -1 on both axes come before the face pass, so the face text
        // ends up on top.
        SDLBitmapFont::drawTextCentred(fonts_[kOutline], painter, {d + 1, d + 1, area.w, area.h}, text);
        SDLBitmapFont::drawTextCentred(fonts_[kOutline], painter, {d - 1, d - 1, area.w, area.h}, text);
        SDLBitmapFont::drawTextCentred(fonts_[kFace], painter, {d, d, area.w, area.h}, text);
    }

    void cleanup(UIControl&) override {
        fonts_.releaseAll(s_.pools.fonts);
        faces_->up.reset();
        faces_->down.reset();
    }

private:
    std::shared_ptr<StringCell> text_;
    std::shared_ptr<Faces> faces_;
    HeldFonts fonts_;
};

void loadFaceOnChange(ControlServices& s, StringCell& name, const std::shared_ptr<Faces>& faces,
                      SDLFuncs::Surface Faces::*face) {
    // The observer holds its own share of the Faces struct, and the member pointer selects which
    // face it replaces; an empty name clears that face.
    name.addAfterObserver([&s, faces, face](const std::string& file, const UIControlID& self) {
        (*faces).*face = file.empty() ? SDLFuncs::Surface() : loadBMPSurface(s.sdl, file);
        redrawControl(s, self);
    });
}

}  // namespace

UIControlID createImageButton(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto text = b.addString("text", "");
        auto pressed = b.addBool("ispressed", false, false);
        auto up = b.addString("imageup", "");
        auto down = b.addString("imagedown", "");
        auto faces = std::make_shared<Faces>();
        redrawOnChange(s, *text);
        redrawOnChange(s, *pressed);
        startTransparent(b);
        loadFaceOnChange(s, *up, faces, &Faces::up);
        loadFaceOnChange(s, *down, faces, &Faces::down);
        auto behaviour = std::make_shared<ImageButtonBehaviour>(s, text, pressed, faces);
        // Press handling is attached with the control's id before the behaviour is returned to the
        // builder.
        attachPressHandling(s, b.id(), behaviour);
        return behaviour;
    });
}

}  // namespace mekalo
