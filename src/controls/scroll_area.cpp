#include "controls/scroll_area.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "controls/frames.h"
#include "controls/scroll_bar.h"
#include "errors/exceptions.h"
#include "errors/int32.h"
#include "toolkit/painter.h"

namespace mekalo {

namespace {

// Floored division of 64-bit values whose divisor is not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw Overflow();
    return r;
}

struct ScrollAreaState {
    std::shared_ptr<ControlIDCell> scrollbar;   // the bar's frame
    std::shared_ptr<IntCell> size, pos, range;  // the bar's cells
    // Not 0 while the content moves after the thumb: the content's own
    // rectangle observers then leave the thumb alone.
    std::int32_t busy = 0;
    // Not 0 while the thumb is derived from the content: the content stays
    // where it is (moving it to the thumb's nearest position would make it
    // jump by up to a bar pixel's worth of content at every change).
    std::int32_t deriving = 0;
};

class ScrollAreaBehaviour : public ControlBehaviour {
public:
    explicit ScrollAreaBehaviour(std::shared_ptr<ScrollAreaState> state) : state_(std::move(state)) {}

    void draw(const Painter& painter, UIControl& self) override { painter.fillRectRGB(ownArea(self), colourGrey20); }

    ScrollAreaState& state() { return *state_; }

private:
    std::shared_ptr<ScrollAreaState> state_;
};

ScrollAreaState& areaState(Toolkit& toolkit, const UIControlID& area) {
    auto* b = dynamic_cast<ScrollAreaBehaviour*>(toolkit.getControl(area).behaviour.get());
    if (!b) throw EGeneric::bug("Internal error: the control is not a scroll area in QorVertScrollArea!");
    return b->state();
}

// Sets a flag for its lifetime, also when a move fails half-way.
class FlagWhile {
public:
    explicit FlagWhile(std::int32_t& flag) : flag_(flag) { flag_ = 1; }
    ~FlagWhile() { flag_ = 0; }
    FlagWhile(const FlagWhile&) = delete;
    FlagWhile& operator=(const FlagWhile&) = delete;

private:
    std::int32_t& flag_;
};

struct Extent {
    std::int64_t top = 0;     // min(0, every child's y)
    std::int64_t bottom = 0;  // max(0, every child's y + h)
    std::int64_t size() const { return bottom - top; }
};

Extent extentOf(Toolkit& t, const UIControl& area) {
    Extent e;
    for (const UIControlID& id : area.children->elements()) {
        const IRect2D& r = t.getControl(id).boundingbox->get();
        e.top = std::min<std::int64_t>(e.top, r.y);
        e.bottom = std::max<std::int64_t>(e.bottom, std::int64_t{r.y} + r.h);
    }
    return e;
}

// The children that scroll: all but the bar.
std::vector<UIControlID> contentOf(const UIControl& area, const ScrollAreaState& st) {
    std::vector<UIControlID> content = area.children->elements();
    std::erase(content, st.scrollbar->get());
    return content;
}

// The content that a scroll of the program's own may move: none while the
// content follows the thumb, or when the area holds nothing.
std::vector<UIControlID> movableContent(Toolkit& t, const UIControlID& areaId) {
    ScrollAreaState& st = areaState(t, areaId);
    if (st.busy != 0) return {};
    return contentOf(t.getControl(areaId), st);
}

// From the highest top to the lowest bottom of the controls (not empty).
Extent spanOf(Toolkit& t, const std::vector<UIControlID>& controls) {
    Extent e{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (const UIControlID& id : controls) {
        const IRect2D& r = t.getControl(id).boundingbox->get();
        e.top = std::min<std::int64_t>(e.top, r.y);
        e.bottom = std::max<std::int64_t>(e.bottom, std::int64_t{r.y} + r.h);
    }
    return e;
}

// Moves every content child down by delta (up for a negative one). Every new
// position is checked before anything moves.
void moveContent(Toolkit& t, const std::vector<UIControlID>& content, ScrollAreaState& st, std::int64_t delta) {
    std::vector<IRect2D> moved;
    moved.reserve(content.size());
    for (const UIControlID& id : content) {
        IRect2D r = t.getControl(id).boundingbox->get();
        r.y = Int32::fromInt64(r.y + delta);
        moved.push_back(r);
    }
    FlagWhile busy(st.busy);
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (!content[i].isNone()) setControlRect(*t.getControl(content[i]).boundingbox, moved[i]);
    }
}

// A content scrolled above the area whose lower end has come above the
// area's bottom moves down, as far as its top allows.
void settleContent(Toolkit& t, const UIControl& area, ScrollAreaState& st) {
    const std::vector<UIControlID> content = contentOf(area, st);
    if (content.empty()) return;
    const Extent span = spanOf(t, content);
    const std::int64_t gap = std::int64_t{area.boundingbox->get().h} - span.bottom;
    if (span.top >= 0 || gap <= 0) return;
    moveContent(t, content, st, std::min(-span.top, gap));
}

// The content follows the new "barpos" p.
void followThumb(Toolkit& t, const UIControlID& areaId, std::int32_t p) {
    UIControl& area = t.getControl(areaId);
    ScrollAreaState& st = areaState(t, areaId);
    const Extent e = extentOf(t, area);
    const std::int64_t h = area.boundingbox->get().h;
    if (st.deriving != 0) return;
    const std::int64_t run = std::int64_t{st.range->get()} - st.size->get();
    if (run == 0) return;  // the content fits: there is nowhere to scroll to
    const std::int64_t v = floorDiv(checkedMul(e.size() - h, p), run);
    if (v <= std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) throw Overflow();
    moveContent(t, contentOf(area, st), st, -v - e.top);
}

IRect2D barRect(const IRect2D& areaRect) {
    return {Int32::sub(areaRect.w, kScrollBarWidth), 0, kScrollBarWidth, areaRect.h};
}

}  // namespace

IRect2D scrollContentRect(const IRect2D& areaRect) {
    return {0, 0, Int32::sub(areaRect.w, kScrollBarWidth), areaRect.h};
}

void updateScrollBarFromContent(ControlServices& s, const UIControlID& areaId) {
    Toolkit& t = s.toolkit;
    ScrollAreaState& st = areaState(t, areaId);
    if (st.busy != 0) return;
    UIControl& area = t.getControl(areaId);
    settleContent(t, area, st);
    FlagWhile deriving(st.deriving);
    const Extent e = extentOf(t, area);
    const std::int64_t h = area.boundingbox->get().h;
    const std::int32_t r = st.range->get();
    if (e.size() == 0) {  // nothing at all to show: the thumb takes the range
        st.size->set(r);
        st.pos->set(0);
        return;
    }
    const std::int64_t proportional = floorDiv(checkedMul(h, r), e.size());
    const std::int64_t shortest = std::min<std::int64_t>(r, kMinScrollThumb);
    if (proportional >= shortest || e.size() <= h) {
        st.size->set(Int32::fromInt64(proportional));
        st.pos->set(Int32::fromInt64(-floorDiv(checkedMul(e.top, r), e.size())));
        return;
    }
    st.size->set(Int32::fromInt64(shortest));
    st.pos->set(Int32::fromInt64(floorDiv(checkedMul(-e.top, r - shortest), e.size() - h)));
}

void showContentEnd(ControlServices& s, const UIControlID& areaId) {
    Toolkit& t = s.toolkit;
    const std::vector<UIControlID> content = movableContent(t, areaId);
    if (content.empty()) return;
    const Extent span = spanOf(t, content);
    const std::int64_t delta = std::min(std::int64_t{t.getControl(areaId).boundingbox->get().h} - span.bottom,
                                        -span.top);
    if (delta != 0) moveContent(t, content, areaState(t, areaId), delta);
    updateScrollBarFromContent(s, areaId);
}

void scrollIntoView(ControlServices& s, const UIControlID& areaId, std::int64_t top, std::int64_t bottom) {
    Toolkit& t = s.toolkit;
    const std::vector<UIControlID> content = movableContent(t, areaId);
    if (content.empty()) return;
    const std::int64_t h = t.getControl(areaId).boundingbox->get().h;
    std::int64_t delta = 0;
    if (top < 0) {
        delta = -top;
    } else if (bottom > h) {
        delta = std::max(h - bottom, -top);
    }
    if (delta == 0) return;
    const Extent span = spanOf(t, content);
    const std::int64_t highestTop = std::min<std::int64_t>(0, h - span.size());
    delta = std::clamp<std::int64_t>(span.top + delta, highestTop, 0) - span.top;
    if (delta == 0) return;
    moveContent(t, content, areaState(t, areaId), delta);
    updateScrollBarFromContent(s, areaId);
}

void placeScrollBar(ControlServices& s, const UIControlID& areaId) {
    Toolkit& t = s.toolkit;
    ScrollAreaState& st = areaState(t, areaId);
    const IRect2D areaRect = t.getControl(areaId).boundingbox->get();
    const UIControlID frame = st.scrollbar->get();
    setControlRect(*t.getControl(frame).boundingbox, barRect(areaRect));
    // The frame places its bar only when it gets it; a new size must reach
    // the bar too, and the thumb's range is the bar's length inside the frame.
    const IRect2D inner = shrinkRect({0, 0, kScrollBarWidth, areaRect.h}, 2);
    UIControl& f = t.getControl(frame);
    if (f.children->count() > 0) setControlRect(*t.getControl(f.children->readAt(0)).boundingbox, inner);
    st.range->set(std::max(inner.h, 0));
    updateScrollBarFromContent(s, areaId);
}

void linkScrollContent(ControlServices& s, const UIControlID& areaId, const UIControlID& content) {
    Toolkit& t = s.toolkit;
    areaState(t, areaId);  // only a scroll area takes content
    t.getControl(areaId).boundingbox->addAfterObserver([&t, content](const IRect2D& r, const UIControlID&) {
        if (content.isNone()) return;
        RectCell& cell = *t.getControl(content).boundingbox;
        IRect2D c = cell.get();
        c.w = Int32::sub(r.w, kScrollBarWidth);
        setControlRect(cell, c);
    });
    t.getControl(content).boundingbox->addAfterObserver([&s, areaId](const IRect2D&, const UIControlID&) {
        if (!areaId.isNone()) updateScrollBarFromContent(s, areaId);
    });
    updateScrollBarFromContent(s, areaId);
}

UIControlID createVertScrollArea(ControlServices& s, const ControlArgs& args) {
    auto state = std::make_shared<ScrollAreaState>();
    const UIControlID area = createControl(s.toolkit, args, [&](ControlBuilder& b) {
        state->scrollbar = b.addControlID("scrollbar", UIControlID(), false);
        return std::make_shared<ScrollAreaBehaviour>(state);
    });
    const UIControlID bar = createFramed(s, {true, area, barRect(args.rect)}, controlClass(s, createVertScrollBar));
    const UIAttributes& barAttributes = s.toolkit.getControl(bar).attributes;
    state->size = castNInt(barAttributes.get("barsize"));
    state->pos = castNInt(barAttributes.get("barpos"));
    state->range = castNInt(barAttributes.get("barrange"));
    state->scrollbar->set(bar);
    Toolkit& t = s.toolkit;
    t.getControl(area).boundingbox->addAfterObserver([&s](const IRect2D&, const UIControlID& owner) {
        if (!owner.isNone()) placeScrollBar(s, owner);
    });
    placeScrollBar(s, area);
    state->pos->addAfterObserver([&t, area](const std::int32_t& p, const UIControlID&) {
        if (!area.isNone()) followThumb(t, area, p);
    });
    return area;
}

}  // namespace mekalo
