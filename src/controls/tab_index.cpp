/*
 * Implements the tab row: equal-width tabs, one per string, drawn from look-and-feel bitmaps with
 * a label font for selected, hovered or plain tabs. The pointer handling writes the selected,
 * hover and hovered-tab cells, each of which redraws the row. A change of "selectedtabindex" is
 * passed on to the first tab book after the row among its parent's children. Images and fonts are
 * acquired in the constructor and released in cleanup.
 */
#include "controls/tab_index.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "controls/look_and_feel.h"
#include "controls/tab_book.h"
#include "errors/int32.h"
#include "toolkit/painter.h"
#include "toolkit/tab_handling.h"
#include "toolkit/ui_request.h"
#include "toolkit/ui_value.h"

namespace mekalo {

namespace {

// kTabIndexBitmaps
enum Piece { kSelectedLeft, kSelectedRight, kSelectedMiddle, kUnselectedLeft, kUnselectedRight, kUnselectedMiddle };
// Indexes fonts_, so it must follow the take order in the constructor: highlight, white, selection
// colour.
enum LabelFont { kSelected = 0, kHover = 1, kNormal = 2 };  // the order they are taken

struct TabRowCells {
    std::shared_ptr<StringsCell> tabs;
    std::shared_ptr<IntCell> selected;
    std::shared_ptr<IntCell> hover;       // 1 while the pointer is over the row
    std::shared_ptr<IntCell> hoveredTab;  // the tab under the pointer, -1 for none
};

class TabIndexBehaviour : public ControlBehaviour {
public:
    TabIndexBehaviour(ControlServices& s, TabRowCells cells) : s_(s), cells_(std::move(cells)) {
        images_ = LookAndFeelImages::acquire(s.pools.fileImages, s.pools.config, kTabIndexBitmaps);
        fonts_.take(s.pools.fonts, colourHighlight);
        fonts_.take(s.pools.fonts, colourWhite);
        fonts_.take(s.pools.fonts, colourSelection);
    }

    void draw(const Painter& painter, UIControl& self) override {
        const IRect2D area = ownArea(self);
        const std::vector<std::string> tabs = cells_.tabs->elements();
        const auto n = static_cast<std::int32_t>(tabs.size());
        if (n == 0) return;
        // Integer division: a 300-pixel row with 4 tabs gives 75 each at x = 0, 75, 150, 225; with
        // 7 tabs each is 42 and the last 6 pixels stay undrawn.
        const std::int32_t width = Int32::div(area.w, n);
        const std::int32_t selected = cells_.selected->get();
        for (std::int32_t i = 0; i < n; ++i) {
            const bool isSelected = i == selected;
            const std::int32_t x0 = Int32::mul(i, width);
            // An unselected tab's label is drawn one pixel right of and below where a selected
            // one's would be.
            const std::int32_t d = isSelected ? 0 : 1;
            if (isSelected) {
                painter.drawImageStrip(images_[kSelectedLeft], images_[kSelectedMiddle], images_[kSelectedRight], x0,
                                       width);
            } else {
                painter.drawImageStrip(images_[kUnselectedLeft], images_[kUnselectedMiddle], images_[kUnselectedRight],
                                       x0, width);
            }
            // The hover font shows only while the pointer is over the row and on that tab, and
            // never on the selected tab.
            const LabelFont font = isSelected                                                  ? kSelected
                                   : cells_.hover->get() != 0 && cells_.hoveredTab->get() == i ? kHover
                                                                                               : kNormal;
            SDLBitmapFont::drawTextCentred(fonts_[font], painter, {x0 + d, d, width, area.h},
                                           tabs[static_cast<std::size_t>(i)]);
        }
    }

    void cleanup(UIControl&) override {
        fonts_.releaseAll(s_.pools.fonts);
        images_.release(s_.pools.fileImages, s_.pools.config);
    }

private:
    ControlServices& s_;
    TabRowCells cells_;
    LookAndFeelImages images_;
    HeldFonts fonts_;
};

// The tab book that follows the row among its parent's children.
UIControlID followingTabBook(Toolkit& t, const UIControlID& row) {
    // Returns none when the row has no parent, is not among the children, or has no tab book after
    // it; earlier tab books are never chosen.
    const UIControl& r = t.getControl(row);
    if (r.parent.isNone()) return {};
    const std::vector<UIControlID> siblings = t.getControl(r.parent).children->elements();
    bool after = false;
    for (const UIControlID& sibling : siblings) {
        // The test runs before after is set, so the row itself is skipped and the search starts
        // past it.
        if (after && isTabBook(t.getControl(sibling))) return sibling;
        after = after || sibling == row;
    }
    return {};
}

}  // namespace

UIControlID createTabIndex(ControlServices& s, const ControlArgs& args) {
    Toolkit& t = s.toolkit;
    return createControl(t, args, [&](ControlBuilder& b) {
        TabRowCells cells{b.addStrings("tabs"), b.addInt("selectedtabindex", 0, true),
                          std::make_shared<IntCell>(0, b.id()), std::make_shared<IntCell>(-1, b.id())};
        cells.tabs->addAfterChange(request::InvalidateControl{b.id()});
        redrawOnChange(s, *cells.selected);
        redrawOnChange(s, *cells.hover);
        redrawOnChange(s, *cells.hoveredTab);
        startTransparent(b);
        // Each new index, whatever its value, is written into the book's "selectedtabindex", which
        // then shows the matching pages; without a following book nothing else happens.
        cells.selected->addAfterObserver([&t](const std::int32_t& index, const UIControlID& row) {
            if (row.isNone()) return;
            const UIControlID book = followingTabBook(t, row);
            if (!book.isNone()) castNInt(t.getControl(book).attributes.get("selectedtabindex"))->set(index);
        });
        attachTabIndexHandling(s.events, b.id(), {cells.tabs, cells.selected, cells.hover, cells.hoveredTab});
        return std::make_shared<TabIndexBehaviour>(s, std::move(cells));
    });
}

}  // namespace mekalo
