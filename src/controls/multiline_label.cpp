/*
 * Lays out a label's text into lines by the width of each byte and draws the lines that the
 * painter's clip covers. A LabelLayout shared by the behaviour and the text cell's two observers
 * keeps these lines. Before "text" changes, the layout notes whether the new text continues the
 * old one. After the change, the text is laid out again at the label's width, the label's height
 * becomes the line count times the font height, and the label is redrawn. Drawing reuses the kept
 * lines unless the width has changed since.
 */
#include "controls/multiline_label.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "errors/int32.h"
#include "toolkit/painter.h"

namespace mekalo {

void wrapText(const CharacterWidths& widths, std::string_view text, std::int32_t from, std::int32_t width,
              std::vector<TextLine>& lines) {
    // The line being filled; `used` is 64-bit so adding widths cannot overflow before the test
    // against `width`.
    TextLine line{from, 0};
    std::int64_t used = 0;
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = from; i < n; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c == '\n') {
            lines.push_back(line);
            // The line feed belongs to no line; the next line starts just after it.
            line = {i + 1, 0};
            used = 0;
            continue;
        }
        const std::int32_t w = widths[static_cast<unsigned char>(c)];
        // An empty line always takes the character, so one wider than `width` stands alone. With
        // widths 7 and width 20, two characters use 14 and the third (21) ends the line.
        if (line.length == 0 || used + w <= width) {
            ++line.length;
            used += w;
            continue;
        }
        lines.push_back(line);
        // Whitespace that breaks a line is dropped: the next line begins after it.
        if (c == ' ' || c == '\t' || c == '\r') {
            line = {i + 1, 0};
            used = 0;
        } else {
            line = {i, 1};
            used = w;
        }
    }
    // The last line is always appended, so empty text gives one line {from, 0} and a trailing line
    // feed gives a final empty line.
    lines.push_back(line);
}

namespace {

// Rounds toward minus infinity for b > 0. For example, floorDiv(-1, 17) = -((1 + 16) / 17) = -1,
// so a clip starting just above the label still maps to line -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The label's lines for its current text and width, kept so that drawing
// need not walk the text, and so that a text that grows at its end is laid
// out again from its last line only.
class LabelLayout {
public:
    explicit LabelLayout(const CharacterWidths& widths) : widths_(widths) {}

    // Before the text changes: whether the new text is the old one continued.
    void textChanging(const std::string& before, const std::string& after) {
        // A prefix test: wrapping is greedy from the left, so lines before the last one cannot
        // change when characters are only appended.
        extends_ = laidOut_ && after.size() >= before.size() && after.compare(0, before.size(), before) == 0;
    }

    // After the text changed.
    const std::vector<TextLine>& layOut(const std::string& text, std::int32_t width) {
        if (extends_ && width == width_) {
            // lines_ is not empty here, because extends_ needs laidOut_, and every wrapText call
            // appends at least one line.
            const std::int32_t from = lines_.back().start;  // the last line may grow
            lines_.pop_back();
            wrapText(widths_, text, from, width, lines_);
        } else {
            lines_.clear();
            wrapText(widths_, text, 0, width, lines_);
        }
        // Cleared so that a later layOut without textChanging does a full layout.
        extends_ = false;
        width_ = width;
        laidOut_ = true;
        return lines_;
    }

    // The lines to draw: laid out again only when the width has changed.
    const std::vector<TextLine>& linesAt(const std::string& text, std::int32_t width) {
        if (laidOut_ && width == width_) return lines_;
        // Forces layOut to lay out from the start, since the kept lines belong to another width or
        // to none.
        extends_ = false;
        return layOut(text, width);
    }

private:
    // Copied from the font at creation, so a later change of font does not reach these widths.
    CharacterWidths widths_;
    bool laidOut_ = false;
    bool extends_ = false;
    std::int32_t width_ = 0;
    std::vector<TextLine> lines_;
};

class MultilineBehaviour : public ControlBehaviour {
public:
    MultilineBehaviour(ControlServices& s, std::shared_ptr<StringCell> text, HeldFonts fonts,
                       std::shared_ptr<LabelLayout> layout)
        : s_(s), text_(std::move(text)), fonts_(std::move(fonts)), layout_(std::move(layout)) {}

    void draw(const Painter& painter, UIControl& self) override {
        SDLBitmapFont::BitmapFont& font = fonts_[0];
        const std::int32_t lineHeight = SDLBitmapFont::fontHeight(font);
        // Also keeps floorDiv's divisor positive.
        if (lineHeight <= 0) return;
        const std::string& text = text_->get();
        const std::vector<TextLine>& lines = layout_->linesAt(text, ownArea(self).w);
        const IRect2D& clip = painter.clip();
        // Visible line range: with clip y 40, h 30 and line height 17, first = 2 and last =
        // floor(69 / 17) = 4, capped at the last line.
        const std::int64_t first = std::max<std::int64_t>(0, floorDiv(clip.y, lineHeight));
        const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(lines.size()) - 1,
                                                         floorDiv(std::int64_t{clip.y} + clip.h - 1, lineHeight));
        for (std::int64_t i = first; i <= last; ++i) {
            const TextLine& line = lines[static_cast<std::size_t>(i)];
            // Line i is drawn at x 0, y i * lineHeight, as its start/length slice of the text.
            SDLBitmapFont::drawStringOn(font, painter, 0, static_cast<std::int32_t>(i) * lineHeight,
                                        std::string_view(text).substr(static_cast<std::size_t>(line.start),
                                                                      static_cast<std::size_t>(line.length)));
        }
    }
    void cleanup(UIControl&) override { fonts_.releaseAll(s_.pools.fonts); }

private:
    ControlServices& s_;
    std::shared_ptr<StringCell> text_;
    HeldFonts fonts_;
    std::shared_ptr<LabelLayout> layout_;
};

// Each byte is measured alone, byte 0 included, so pairs of characters are never measured
// together.
CharacterWidths widthsOf(const SDLBitmapFont::BitmapFont& font) {
    CharacterWidths widths{};
    for (int c = 0; c < 256; ++c)
        widths[static_cast<std::size_t>(c)] = SDLBitmapFont::textWidth(font, std::string(1, static_cast<char>(c)));
    return widths;
}

}  // namespace

UIControlID createMultilineTextLabel(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        auto text = b.addString("text", "");
        startTransparent(b);
        HeldFonts fonts;
        fonts.take(s.pools.fonts, colourSelection);
        // The height is read once, and every later resize uses this value.
        const std::int32_t lineHeight = SDLBitmapFont::fontHeight(fonts[0]);
        auto layout = std::make_shared<LabelLayout>(widthsOf(fonts[0]));
        // A weak reference: a shared_ptr to the cell held in the cell's own observer would keep it
        // alive forever.
        std::weak_ptr<StringCell> cell = text;
        text->addBeforeObserver([cell, layout](const std::string& after, const UIControlID&) {
            // The cell still holds the old text here, so the old text is compared with `after`.
            if (auto t = cell.lock()) layout->textChanging(t->get(), after);
        });
        text->addAfterObserver([&s, layout, lineHeight](const std::string& t, const UIControlID& self) {
            if (self.isNone()) return;
            RectCell& rect = *s.toolkit.getControl(self).boundingbox;
            const IRect2D r = rect.get();
            const auto lines = static_cast<std::int32_t>(layout->layOut(t, r.w).size());
            // Only the height changes: lines times line height, multiplied through Int32::mul.
            setControlRect(rect, {r.x, r.y, r.w, Int32::mul(lines, lineHeight)});
            redrawControl(s, self);
        });
        // The behaviour shares the text cell and the layout with both observers.
        return std::make_shared<MultilineBehaviour>(s, text, std::move(fonts), layout);
    });
}

}  // namespace mekalo
