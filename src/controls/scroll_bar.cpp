#include "controls/scroll_bar.h"

#include <algorithm>
#include <memory>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

constexpr double kThumbGrey = 0.35;
constexpr double kActiveThumbGrey = 0.5;

// The rectangle (x, y, w, h), computed in 64 bits, cut to the area: what of
// it can show. A thumb far outside its bar (any "barpos" is accepted) is
// thus never handed to the painter with coordinates it cannot add.
IRect2D cutToArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const IRect2D& area) {
    const std::int64_t x0 = std::max<std::int64_t>(x, area.x), y0 = std::max<std::int64_t>(y, area.y);
    const std::int64_t x1 = std::min<std::int64_t>(x + w, std::int64_t{area.x} + area.w);
    const std::int64_t y1 = std::min<std::int64_t>(y + h, std::int64_t{area.y} + area.h);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
            static_cast<std::int32_t>(y1 - y0)};
}

class ScrollBarBehaviour : public ControlBehaviour {
public:
    ScrollBarBehaviour(ScrollAxis axis, ScrollBarCells cells) : axis_(axis), cells_(std::move(cells)) {}

    void draw(const Painter& painter, UIControl& self) override {
        const IRect2D area = ownArea(self);
        painter.fillRectRGB(area, colourGrey20);
        const IRect2D t = thumbRect(axis_, area.w, area.h, cells_.position->get(), cells_.size->get());
        const double g = cells_.active->get() != 0 ? kActiveThumbGrey : kThumbGrey;
        const IRect2D thumb = cutToArea(t.x, t.y, t.w, t.h, area);
        if (isEmptyThumb(thumb)) return;
        // The raised box's edges belong to the whole thumb, so they are
        // placed from the uncut rectangle and only then cut.
        painter.fillRectRGB(thumb, grey(std::max(0.0, g - 0.3)));
        painter.fillRectRGB(cutToArea(t.x, t.y, std::int64_t{t.w} - 1, std::int64_t{t.h} - 1, area),
                            grey(std::min(1.0, g + 0.3)));
        painter.fillRectRGB(cutToArea(std::int64_t{t.x} + 1, std::int64_t{t.y} + 1, std::int64_t{t.w} - 2,
                                      std::int64_t{t.h} - 2, area),
                            grey(g));
    }

    const ScrollBarCells& cells() const { return cells_; }
    ScrollAxis axis() const { return axis_; }

private:
    static bool isEmptyThumb(const IRect2D& r) { return r.w <= 0 || r.h <= 0; }

    ScrollAxis axis_;
    ScrollBarCells cells_;
};

UIControlID createScrollBar(ControlServices& s, const ControlArgs& args, ScrollAxis axis) {
    const std::int32_t length = axis == ScrollAxis::Vertical ? args.rect.h : args.rect.w;
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        ScrollBarCells cells{b.addInt("barsize", length, true), b.addInt("barpos", 0, true),
                             b.addInt("barrange", length, false), std::make_shared<IntCell>(0, b.id())};
        // The thumb shows the size, the position and the active flag.
        redrawOnChange(s, *cells.size);
        redrawOnChange(s, *cells.position);
        redrawOnChange(s, *cells.active);
        attachScrollBarHandling(s.events, b.id(), axis, cells);
        return std::make_shared<ScrollBarBehaviour>(axis, std::move(cells));
    });
}

}  // namespace

IRect2D thumbRect(ScrollAxis axis, std::int32_t w, std::int32_t h, std::int32_t pos, std::int32_t size) {
    if (axis == ScrollAxis::Vertical) return {0, pos, w, std::min(size, h)};
    return {pos, 0, std::min(size, w), h};
}

UIControlID createVertScrollBar(ControlServices& s, const ControlArgs& args) {
    return createScrollBar(s, args, ScrollAxis::Vertical);
}

UIControlID createHorizScrollBar(ControlServices& s, const ControlArgs& args) {
    return createScrollBar(s, args, ScrollAxis::Horizontal);
}

}  // namespace mekalo
