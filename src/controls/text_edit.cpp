/*
 * The one-line text edit keeps its text, cursor and selection in three state cells and its scroll
 * offset in a plain shared integer, all bundled in one TextEditState. That state is shared by the
 * key and mouse handling that attachTextEdit installs and by the drawing behaviour. The edit's
 * three fonts are held by the behaviour and released in cleanup. Hover events reach the behaviour
 * through a handler that owns it.
 */
#include "controls/text_edit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "errors/int32.h"
#include "toolkit/painter.h"
#include "toolkit/text_edit_handling.h"

namespace mekalo {

namespace {

// These values index fonts_ in the order createTextEdit takes them: kNormal the highlight colour,
// kHover kPaleWarm, kFocused white.
enum TextFont { kNormal = 0, kHover = 1, kFocused = 2 };  // the order they are taken
constexpr Colour kPaleWarm{1.0, 0.9, 0.72};

class TextEditBehaviour : public ControlBehaviour {
public:
    TextEditBehaviour(ControlServices& s, std::shared_ptr<TextEditState> edit, HeldFonts fonts)
        : s_(s), edit_(std::move(edit)), fonts_(std::move(fonts)) {}

    // Paints the background, then the selection, then the text, then the cursor bar, so the bar
    // lies over the text. With cursor 1 and extent 2 on "abcd", the selection starts 2 pixels
    // before "b" and is as wide as "bc" plus 2.
    void draw(const Painter& painter, UIControl& self) override {
        const IRect2D area = ownArea(self);
        painter.fillRectRGB(area, colourGrey20);
        const std::string& text = edit_->text->get();
        const auto n = static_cast<std::int32_t>(text.size());
        // Clamped again here so that substr never runs past the text: cursor 7 on "abc" draws at
        // 3, and the extent then clamps to 0.
        const std::int32_t cursor = std::clamp(edit_->cursor->get(), 0, n);
        const std::int32_t extent = std::clamp(edit_->extent->get(), 0, n - cursor);
        const std::int32_t x0 = Int32::sub(kTextEditMargin, *edit_->scrollOffset);
        const bool focused = s_.events.hasFocus(self.id);
        // Focus wins over hover when choosing the font.
        SDLBitmapFont::BitmapFont& font = fonts_[focused ? kFocused : hovered_ ? kHover : kNormal];
        const std::string_view all(text);
        const std::int32_t beforeCursor = SDLBitmapFont::textWidth(font,
                                                                   all.substr(0, static_cast<std::size_t>(cursor)));
        // The 2-pixel bar ends exactly where the character after the cursor begins.
        const std::int32_t cursorX = Int32::sub(Int32::add(x0, beforeCursor), 2);
        if (focused && extent > 0) {
            const std::int32_t selected = SDLBitmapFont::textWidth(font, all.substr(static_cast<std::size_t>(cursor),
                                                                                    static_cast<std::size_t>(extent)));
            painter.fillRectRGB({cursorX, 0, Int32::add(selected, 2), area.h}, colourGrey50);
        }
        SDLBitmapFont::drawTextVCentred(font, painter, x0, 0, area.h, text);
        if (focused) painter.fillRectRGB({cursorX, 0, 2, area.h}, colourWhite);
    }

    void cleanup(UIControl&) override { fonts_.releaseAll(s_.pools.fonts); }

    void setHovered(const UIControlID& self, bool hovered) {
        // Redraws only when the hover state actually changes.
        if (hovered_ == hovered) return;
        hovered_ = hovered;
        redrawControl(s_, self);
    }

private:
    ControlServices& s_;
    std::shared_ptr<TextEditState> edit_;
    HeldFonts fonts_;
    bool hovered_ = false;
};

// Keeps the cursor within 0..n and the selection within 0..n - cursor after
// every setting of either. The cells must not keep each other alive.
void clampOnSet(const std::shared_ptr<TextEditState>& edit) {
    std::weak_ptr<StringCell> text = edit->text;
    std::weak_ptr<IntCell> cursor = edit->cursor;
    std::weak_ptr<IntCell> extent = edit->extent;
    const auto clamp = [text, cursor, extent](const std::int32_t&, const UIControlID&) {
        const auto t = text.lock();
        const auto c = cursor.lock();
        const auto e = extent.lock();
        // Once any of the cells is gone, the observer does nothing.
        if (!t || !c || !e) return;
        const auto n = static_cast<std::int32_t>(t->get().size());
        c->set(std::clamp(c->get(), 0, n));
        // The extent is clamped against the already-clamped cursor: on "hello", cursor 7 and
        // extent 3 become 5 and 0.
        e->set(std::clamp(e->get(), 0, n - c->get()));
    };
    // The same observer runs after either cell is set, so a change to one re-checks both.
    edit->cursor->addAfterObserver(clamp);
    edit->extent->addAfterObserver(clamp);
}

}  // namespace

UIControlID createTextEdit(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto text = b.addString("text", "");
        auto cursor = b.addInt("cursorchar", 0, true);
        auto extent = b.addInt("cursorcharextent", 0, true);
        HeldFonts fonts;
        // Taken in TextFont order, so fonts_[kNormal], [kHover] and [kFocused] name these three
        // colours.
        fonts.take(s.pools.fonts, colourHighlight);
        fonts.take(s.pools.fonts, kPaleWarm);
        fonts.take(s.pools.fonts, colourWhite);
        const SDLBitmapFont::BitmapFont* measuring = &fonts[kNormal];
        // The scroll offset starts at 0, and text is measured with the normal font.
        auto edit = std::make_shared<TextEditState>(
            TextEditState{b.id(), text, cursor, extent, std::make_shared<std::int32_t>(0),
                          [measuring](std::string_view t) { return SDLBitmapFont::textWidth(*measuring, t); },
                          std::make_shared<const AcceptedChars>(printableCharacters())});
        redrawOnChange(s, *text);
        redrawOnChange(s, *cursor);
        redrawOnChange(s, *extent);
        // The observers are added after the redraw hooks, so each setting triggers a redraw as
        // well as the clamp.
        clampOnSet(edit);
        attachTextEdit(s.events, edit);

        auto behaviour = std::make_shared<TextEditBehaviour>(s, edit, std::move(fonts));
        s.events.addHoverHandler(b.id(), [behaviour](const UIControlID& self, bool entered) {
            behaviour->setHovered(self, entered);
        });
        return behaviour;
    });
}

}  // namespace mekalo
