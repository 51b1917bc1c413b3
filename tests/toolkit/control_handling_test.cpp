// The ready-made key and pointer handling of scroll bars, lists, tab index
// rows and toggles, driven through the event loop's handling.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/event_test_support.h"
#include "toolkit/key_handling.h"
#include "toolkit/list_handling.h"
#include "toolkit/scroll_handling.h"
#include "toolkit/tab_handling.h"

namespace mekalo {
namespace {

using test::Probe;

TEST(ScrollStep, ThePositionStaysOnTheBar) {
    struct Case {
        std::int32_t position, size, range, delta, expected;
    };
    for (const Case& c : std::vector<Case>{
             {150, 40, 200, 20, 160},  // stops where the thumb ends at the bar's end
             {100, 40, 200, 20, 120},
             {10, 40, 200, -20, 0},
             {0, 50, 40, 25, 0},  // a range shorter than the thumb: 0, never negative
             {10, 50, 40, -25, 0},
         }) {
        IntCell position(c.position);
        scrollStep(position, c.size, c.range, c.delta);
        EXPECT_EQ(position.get(), c.expected) << c.position << " + " << c.delta;
    }
    EXPECT_EQ(clampToRange(5, -1), -1);  // the upper test first
    EXPECT_EQ(clampScroll(5, -1), 0);
}

class Handling : public test::EventFixture {
protected:
    void SetUp() override { w = window("w", {0, 0, 400, 300}); }
    Probe w;
};

TEST_F(Handling, AScrollBarStepsByHalfItsThumbOnItsKeys) {
    Probe bar = child("bar", w, {0, 0, 16, 200}, false);
    Probe across = child("across", w, {20, 0, 300, 16}, false);
    ScrollBarCells v{std::make_shared<IntCell>(40), std::make_shared<IntCell>(150), std::make_shared<IntCell>(200),
                     std::make_shared<IntCell>(0)};
    ScrollBarCells h{std::make_shared<IntCell>(1), std::make_shared<IntCell>(5), std::make_shared<IntCell>(300),
                     std::make_shared<IntCell>(0)};
    attachScrollBarHandling(events, bar.id, ScrollAxis::Vertical, v);
    attachScrollBarHandling(events, across.id, ScrollAxis::Horizontal, h);
    events.changeFocus(bar.id);
    key(keys::kDown);
    EXPECT_EQ(v.position->get(), 160);
    key(keys::kUp);
    key(keys::kLeft);  // not a vertical bar's key
    EXPECT_EQ(v.position->get(), 140);
    events.changeFocus(across.id);
    key(keys::kRight);  // a thumb of 1 moves by 0
    key(keys::kDown);
    EXPECT_EQ(h.position->get(), 5);
    h.size->set(10);
    key(keys::kLeft);
    EXPECT_EQ(h.position->get(), 0);
}

// A press on the thumb holds it until the release, wherever the pointer
// goes; a press beside it moves it by one thumb length.
TEST_F(Handling, AScrollBarThumbFollowsThePointerWhileHeld) {
    Probe bar = child("bar", w, {100, 50, 16, 200}, false);
    ScrollBarCells v{std::make_shared<IntCell>(50), std::make_shared<IntCell>(30), std::make_shared<IntCell>(200),
                     std::make_shared<IntCell>(0)};
    attachScrollBarHandling(events, bar.id, ScrollAxis::Vertical, v);
    press(105, 50 + 40);  // 10 pixels into the thumb
    EXPECT_EQ(v.active->get(), 1);
    EXPECT_EQ(events.keyboardFocus(), bar.id);
    move(300, 50 + 100);  // beside the bar: still the thumb's
    EXPECT_EQ(v.position->get(), 90);
    move(300, 2000);
    EXPECT_EQ(v.position->get(), 150);
    move(300, 0);
    EXPECT_EQ(v.position->get(), 0);
    release(300, 0);
    EXPECT_EQ(v.active->get(), 0);
    EXPECT_TRUE(events.motionTarget().isNone());
    move(105, 50 + 100);  // not held: nothing moves
    EXPECT_EQ(v.position->get(), 0);
    press(105, 50 + 190);  // below the thumb: a page down
    EXPECT_EQ(v.position->get(), 50);
    EXPECT_EQ(v.active->get(), 0);
    press(105, 50 + 10);  // above it: a page up
    EXPECT_EQ(v.position->get(), 0);
}

class ListHandling : public Handling {
protected:
    void SetUp() override {
        Handling::SetUp();
        list = child("list", w, {10, 10, 100, 170}, false);
        cells = {std::make_shared<StringsCell>(toolkit.requests(), list.id),
                 std::make_shared<BoolsCell>(toolkit.requests(), list.id),
                 std::make_shared<BoolCell>(false),
                 std::make_shared<IntCell>(-1),
                 std::make_shared<IntCell>(0),
                 std::make_shared<IntCell>(-1)};
        attachListHandling(events, list.id, cells, kLine);
        events.changeFocus(list.id);
    }
    void items(int n) {
        for (int i = 0; i < n; ++i) {
            cells.items->append("item" + std::to_string(i));
            cells.flags->append(false);
        }
    }
    // The row's middle, in window coordinates.
    void click(int row, int modifiers = 0) {
        sdl.modState = modifiers;
        press(20, 10 + row * kLine + kLine / 2);
        release(20, 10 + row * kLine + kLine / 2);
        sdl.modState = 0;
    }
    std::string selected() {
        std::string s;
        for (bool f : cells.flags->elements()) s += f ? '1' : '0';
        return s;
    }

    static constexpr int kLine = 17;
    Probe list;
    ListCells cells;
};

TEST_F(ListHandling, KeysMoveTheHighlightAndChooseItsItem) {
    key(keys::kDown);  // no items: -1
    EXPECT_EQ(cells.highlight->get(), -1);
    key(keys::kSpace);
    EXPECT_EQ(cells.selected->get(), -1);
    items(3);
    key(keys::kUp);
    EXPECT_EQ(cells.highlight->get(), 0);  // from -1 to 0, and no further
    key(keys::kDown);
    key(keys::kDown);
    key(keys::kDown);
    EXPECT_EQ(cells.highlight->get(), 2);
    key(keys::kSpace);
    EXPECT_EQ(cells.selected->get(), 2);
    cells.multiselect->set(true);
    key(keys::kSpace);
    key(keys::kUp);
    key(keys::kSpace);
    EXPECT_EQ(selected(), "011");
    key(keys::kSpace);  // toggles back
    EXPECT_EQ(selected(), "001");
    sdl.modState = keys::kShiftMask;  // Space reads the keys held now
    key(keys::kSpace);
    key(keys::kUp);
    key(keys::kSpace);
    EXPECT_EQ(selected(), "110");  // the anchor at 1, then the range 0..1
    handle(test::keyUp(keys::kRightShift));
    EXPECT_EQ(cells.anchor->get(), -1);
}

TEST_F(ListHandling, ClicksChooseTheItemUnderThePointer) {
    items(3);
    click(1);
    EXPECT_EQ(cells.selected->get(), 1);
    EXPECT_EQ(cells.highlight->get(), 1);
    click(5);  // below the last item: nothing is chosen, the highlight goes to the first
    EXPECT_EQ(cells.selected->get(), -1);
    EXPECT_EQ(cells.highlight->get(), 0);
    EXPECT_EQ(rowAt(-1, kLine, 3), -1);
    EXPECT_EQ(rowAt(0, kLine, 3), 0);
    EXPECT_EQ(rowAt(3 * kLine - 1, kLine, 3), 2);
    EXPECT_EQ(rowAt(3 * kLine, kLine, 3), -1);
}

TEST_F(ListHandling, ShiftAndControlClicksSelectRangesAndSingleItems) {
    items(8);
    cells.multiselect->set(true);
    click(2, keys::kShiftMask);
    EXPECT_EQ(selected(), "00100000");
    EXPECT_EQ(cells.anchor->get(), 2);
    click(5, keys::kShiftMask);
    EXPECT_EQ(selected(), "00111100");
    click(0, keys::kShiftMask);
    EXPECT_EQ(selected(), "11100000");
    EXPECT_EQ(cells.highlight->get(), 0);
    click(9, keys::kShiftMask);  // below the items: the range has no end there
    EXPECT_EQ(selected(), "00000000");
    handle(test::keyUp(keys::kLeftShift));
    click(6, keys::kShiftMask);  // a new range starts at the clicked item
    EXPECT_EQ(selected(), "00000010");
    click(1, keys::kControlMask);
    click(6, 128);  // the right Control key
    EXPECT_EQ(selected(), "01000000");
    click(4);
    EXPECT_EQ(selected(), "00001000");
    click(9);  // below the items: everything is cleared
    EXPECT_EQ(selected(), "00000000");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Handling, ATabIndexShowsTheTabUnderThePointerAndSelectsOnAPress) {
    Probe row = child("row", w, {0, 0, 300, 24}, false);
    TabIndexCells cells{std::make_shared<StringsCell>(toolkit.requests(), row.id), std::make_shared<IntCell>(0),
                        std::make_shared<IntCell>(0), std::make_shared<IntCell>(-1)};
    for (const char* tab : {"one", "two", "three"}) cells.tabs->append(tab);
    attachTabIndexHandling(events, row.id, cells);
    move(150, 10);
    EXPECT_EQ(cells.hover->get(), 1);
    EXPECT_EQ(cells.hoveredTab->get(), 1);
    press(250, 10);
    EXPECT_EQ(cells.selected->get(), 2);
    move(150, 100);  // off the row
    EXPECT_EQ(cells.hover->get(), 0);
    EXPECT_EQ(cells.hoveredTab->get(), -1);
    EXPECT_EQ(tabAt(97, 100, 7), 6);
    EXPECT_EQ(tabAt(98, 100, 7), -1);  // 7 tabs of 14: the last 2 columns hold none
    EXPECT_EQ(tabAt(10, 100, 0), -1);
    EXPECT_EQ(tabAt(10, 5, 7), -1);
}

TEST_F(Handling, SpaceTogglesACheckedCell) {
    Probe box = child("box", w, {0, 0, 100, 20}, false);
    auto checked = std::make_shared<BoolCell>(false);
    attachToggleKey(events, box.id, checked);
    events.changeFocus(box.id);
    key(keys::kSpace);
    EXPECT_TRUE(checked->get());
    handle(test::keyUp(keys::kSpace));
    key('a', 0, 'a');
    EXPECT_TRUE(checked->get());
    key(keys::kSpace);
    EXPECT_FALSE(checked->get());
}

TEST_F(Handling, LeftAndRightStepAnIndexWithinItsCount) {
    Probe strip = child("strip", w, {0, 0, 100, 20}, false);
    auto index = std::make_shared<IntCell>(0);
    auto count = std::make_shared<IntCell>(3);
    int told = 0;
    index->addAfterObserver([&](const std::int32_t&, const UIControlID&) { ++told; });
    attachStepIndexKeys(events, strip.id, index, count);
    events.changeFocus(strip.id);
    struct Step {
        std::int32_t sym;
        std::int32_t index;
        int told;
    };
    for (const Step& s : {Step{keys::kLeft, 0, 0}, Step{keys::kRight, 1, 1}, Step{keys::kRight, 2, 2},
                          Step{keys::kRight, 2, 2}, Step{'a', 2, 2}, Step{keys::kLeft, 1, 3}}) {
        key(s.sym);
        EXPECT_EQ(index->get(), s.index) << s.sym;
        EXPECT_EQ(told, s.told) << s.sym;
    }
    count->set(0);  // no items: the index rests at -1
    key(keys::kRight);
    EXPECT_EQ(index->get(), -1);
}

TEST_F(Handling, LeftAndRightHandTheFocusToTheirTargets) {
    Probe middle = child("middle", w, {0, 0, 100, 20}, false);
    Probe left = child("left", w, {0, 30, 100, 20}, false);
    Probe right = child("right", w, {0, 60, 100, 20}, false);
    attachFocusOnLeft(events, middle.id, left.id);
    attachFocusOnRight(events, middle.id, right.id);
    attachFocusOnRight(events, left.id, middle.id);
    events.changeFocus(middle.id);
    key(keys::kLeft);
    EXPECT_EQ(events.keyboardFocus(), left.id);
    key(keys::kLeft);  // the left control has no Left binding
    EXPECT_EQ(events.keyboardFocus(), left.id);
    key(keys::kRight);
    EXPECT_EQ(events.keyboardFocus(), middle.id);
    key(keys::kRight);
    EXPECT_EQ(events.keyboardFocus(), right.id);
}

}  // namespace
}  // namespace mekalo
