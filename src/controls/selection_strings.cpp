/*
 * Builds the selection list control and lets other controls reach it. createSelectionStrings
 * registers the cells, takes three pooled fonts and wires the cells: an item change syncs the
 * flags and re-places the rows, item or flag changes invalidate the control, and the other cells
 * redraw it. The behaviour keeps the cells and line height, which listCellsOf, rowHeightOf and
 * replaceItems find through behaviourOf.
 */
#include "controls/selection_strings.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "controls/class_support.h"
#include "controls/control_registry.h"
#include "errors/exceptions.h"
#include "errors/int32.h"
#include "toolkit/key_handling.h"
#include "toolkit/painter.h"
#include "toolkit/ui_request.h"

namespace mekalo {

namespace {

// The three fonts, in the order they are taken.
enum ListFont : std::size_t { kMarkedFont, kNormalFont, kSelectedFont };

// Taken second, so it is the kNormalFont entry, whose height sets the row height.
constexpr Colour kNormalTextColour = colourSelection;  // the class's own colour
constexpr double kSelectedMarkGrey = 0.5;
constexpr double kMarkGrey = 0.25;

class SelectionStringsBehaviour : public ControlBehaviour {
public:
    SelectionStringsBehaviour(ControlServices& s, ListCells cells, HeldFonts fonts, std::int32_t lineHeight)
        : s_(s), cells_(std::move(cells)), fonts_(std::move(fonts)), lineHeight_(lineHeight) {}

    void draw(const Painter& painter, UIControl& self) override {
        const IRect2D area = ownArea(self);
        painter.fillRectRGB(area, colourGrey20);
        const std::int64_t lh = lineHeight_;
        const std::int32_t n = cells_.items->count();
        const IRect2D& clip = painter.clip();
        // An empty list or an empty clip draws only the background; a non-positive line height is
        // refused before it is used as a divisor.
        if (n == 0 || lh <= 0 || clip.w <= 0 || clip.h <= 0) return;
        // Only the rows that meet the clip: a long list costs what shows.
        const std::int64_t first = std::max<std::int64_t>(0, clip.y / lh);
        const std::int64_t last = std::min<std::int64_t>(n - 1, (std::int64_t{clip.y} + clip.h - 1) / lh);
        const bool focused = s_.events.hasFocus(self.id);  // the keyboard highlight shows then
        const bool single = !cells_.multiselect->get();
        const std::int32_t highlight = cells_.highlight->get(), chosen = cells_.selected->get();
        const std::int32_t flagCount = cells_.flags->count();
        for (std::int64_t i = first; i <= last; ++i) {
            const auto row = static_cast<std::int32_t>(i);
            const IRect2D r{0, static_cast<std::int32_t>(i * lh), area.w, static_cast<std::int32_t>(lh)};
            // In single-select mode the chosen row is marked even without focus; the highlight is
            // marked only while the list has the focus.
            const bool marked = (focused && row == highlight) || (single && row == chosen);
            // The flag list may be shorter than the items; a row beyond it counts as unselected
            // instead of being read out of range.
            const bool selected = row < flagCount && cells_.flags->readAt(row);
            ListFont font = kNormalFont;
            if (selected) {
                painter.fillRectRGB(r, colourGrey35);
                if (marked) painter.outlineRect(kSelectedMarkGrey, r);
                font = kSelectedFont;
            } else if (marked) {
                painter.outlineRect(kMarkGrey, r);
                font = kMarkedFont;
            }
            drawTextVCentred(fonts_[font], painter, 2, r.y, r.h, cells_.items->readAt(row));
        }
    }

    void cleanup(UIControl&) override { fonts_.releaseAll(s_.pools.fonts); }

    const ListCells& cells() const { return cells_; }
    std::int32_t lineHeight() const { return lineHeight_; }

private:
    ControlServices& s_;
    ListCells cells_;
    HeldFonts fonts_;
    std::int32_t lineHeight_;
};

// Every public function below goes through this cast, so a control of another class raises a
// program error instead of being read as a list.
SelectionStringsBehaviour& behaviourOf(Toolkit& toolkit, const UIControlID& list) {
    auto* b = dynamic_cast<SelectionStringsBehaviour*>(toolkit.getControl(list).behaviour.get());
    if (!b) throw EGeneric::bug("Internal error: the control is not a list in QorSelectionStrings!");
    return *b;
}

// The height rule: one row per item.
void placeRows(Toolkit& t, const StringsCell& items, std::int32_t lineHeight, const UIControlID& list) {
    if (list.isNone()) return;
    RectCell& rect = *t.getControl(list).boundingbox;
    IRect2D r = rect.get();
    // Example: 5 items with a line height of 17 give a height of 85; an empty list gets height 0.
    r.h = Int32::mul(items.count(), lineHeight);
    setControlRect(rect, r);
}

}  // namespace

UIControlID createSelectionStrings(ControlServices& s, const ControlArgs& args) {
    return createControl(s.toolkit, args, [&](ControlBuilder& b) {
        // The last cell is the selection anchor: a plain cell of this control, not an attribute,
        // starting at -1 for none.
        ListCells cells{b.addStrings("strings"),
                        b.addBools("selectableitems", true),
                        b.addBool("multiselect", false, true),
                        b.addInt("selectedindex", -1, true),
                        b.addInt("keyboardHighlightIndex", 0, true),
                        std::make_shared<IntCell>(-1, b.id())};
        HeldFonts fonts;
        // The take order must match the ListFont enum, since draw indexes the fonts by it.
        fonts.take(s.pools.fonts, colourHighlight);
        fonts.take(s.pools.fonts, kNormalTextColour);
        fonts.take(s.pools.fonts, colourWhite);
        const std::int32_t lineHeight = fontHeight(fonts[kNormalFont]);
        const UIControlID id = b.id();
        Toolkit& t = s.toolkit;
        // The request lives in the items' own list, so it refers to the items
        // without owning them (owning them would keep them alive for ever).
        StringsCell* items = cells.items.get();
        cells.items->addAfterChange(
            request::SyncFlagList{id, cells.flags, std::shared_ptr<StringsCell>(std::shared_ptr<void>(), items),
                                  [&t, items, lineHeight, id] { placeRows(t, *items, lineHeight, id); }});
        // Item or flag changes invalidate the control; the mode, choice and highlight cells redraw
        // it on change.
        cells.items->addAfterChange(request::InvalidateControl{id});
        cells.flags->addAfterChange(request::InvalidateControl{id});
        redrawOnChange(s, *cells.multiselect);
        redrawOnChange(s, *cells.selected);
        redrawOnChange(s, *cells.highlight);
        attachListHandling(s.events, id, cells, lineHeight);
        return std::make_shared<SelectionStringsBehaviour>(s, std::move(cells), std::move(fonts), lineHeight);
    });
}

const ListCells& listCellsOf(Toolkit& toolkit, const UIControlID& list) { return behaviourOf(toolkit, list).cells(); }

std::int32_t rowHeightOf(Toolkit& toolkit, const UIControlID& list) { return behaviourOf(toolkit, list).lineHeight(); }

// Choices are remembered by name before the rebuild, so they survive reordering: flags are
// collected only for indices both lists have, and the chosen item only when its index lies among
// the items.
void replaceItems(ControlServices& s, const UIControlID& list, const std::vector<std::string>& items) {
    const SelectionStringsBehaviour& b = behaviourOf(s.toolkit, list);
    const ListCells& c = b.cells();
    StringsCell& strings = *c.items;
    BoolsCell& flags = *c.flags;
    std::set<std::string> selected;
    for (std::int32_t i = 0; i < std::min(strings.count(), flags.count()); ++i)
        if (flags.readAt(i)) selected.insert(strings.readAt(i));
    const std::int32_t chosenIndex = c.selected->get();
    std::optional<std::string> chosen;
    if (chosenIndex >= 0 && chosenIndex < strings.count()) chosen = strings.readAt(chosenIndex);

    strings.clear();
    for (const std::string& item : items) strings.append(item);
    flags.clear();
    std::int32_t newChosen = -1;
    // Worked example: old items a, b with b flagged and chosen; new items b, c, b give flags true,
    // false, true and selectedindex 0, since every occurrence of a flagged name is flagged but the
    // choice goes to the first match only.
    for (std::size_t i = 0; i < items.size(); ++i) {
        flags.append(selected.contains(items[i]));
        if (newChosen == -1 && chosen == items[i]) newChosen = static_cast<std::int32_t>(i);
    }
    // The anchor indexes the old items, so it is dropped; the highlight is clamped against the new
    // last index, which is -1 for an empty list.
    c.anchor->set(-1);
    c.highlight->set(clampToRange(c.highlight->get(), Int32::sub(strings.count(), 1)));
    c.selected->set(newChosen);
    // An empty list ran no change request: its height and redraw are due.
    placeRows(s.toolkit, strings, b.lineHeight(), list);
    redrawControl(s, list);
}

}  // namespace mekalo
