// Tab books, their pages and the tab row: which page shows, how pages cover
// the book, where the tabs and their labels are drawn.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

using test::rgb;

using TabBooks = test::ControlClassesTest;

// The smallest rectangle holding the points.
IRect2D boxOf(const std::vector<std::pair<int, int>>& points) {
    // An empty list gives a default rectangle.
    if (points.empty()) return {};
    int x0 = points[0].first, y0 = points[0].second, x1 = x0, y1 = y0;
    for (auto [x, y] : points) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    // The bounds are inclusive, so the points (3,4) and (5,4) give {3, 4, 3, 1}.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A page takes the whole book at 0,0 whatever rectangle it was created with, and follows the book
// when it is resized.
TEST_F(TabBooks, PagesAlwaysCoverTheirBook) {
    const UIControlID w = window({0, 0, 600, 400});
    const UIControlID book = create("QorTabBook", {true, w, {10, 10, 400, 300}});
    const UIControlID first = create("QorTabBookPage", {true, book, {5, 5, 20, 20}});
    const UIControlID second = create("QorTabBookPage", {true, book, {50, 60, 70, 80}});
    EXPECT_EQ(rectOf(first), (IRect2D{0, 0, 400, 300}));
    EXPECT_EQ(rectOf(second), (IRect2D{0, 0, 400, 300}));
    // The book is resized through its bounding box cell, and the pages must follow without being
    // created again.
    setControlRect(*control(book).boundingbox, {10, 10, 500, 200});
    EXPECT_EQ(rectOf(first), (IRect2D{0, 0, 500, 200}));
    EXPECT_EQ(rectOf(second), (IRect2D{0, 0, 500, 200}));
}

TEST_F(TabBooks, TheBookShowsThePagesOfItsSelectedIndex) {
    const UIControlID w = window({0, 0, 600, 400});
    const UIControlID book = create("QorTabBook", {true, w, {0, 0, 400, 300}});
    const UIControlID page0 = create("QorTabBookPage", {true, book, {}});
    const UIControlID page1 = create("QorTabBookPage", {true, book, {}});
    setAttr(page1, "tabindex", "1");
    const UIControlID other = create("QorTextLabel", {true, book, {}});  // no "tabindex": -1
    const auto shown = [&] {
        return std::vector<bool>{control(page0).visible->get(), control(page1).visible->get(),
                                 control(other).visible->get()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));  // nothing runs at creation
    struct Case {
        std::int32_t selected;
        std::vector<bool> shown;
    };
    // Only controls whose tabindex equals the selected index show. With 2, nothing matches, so
    // even the label is hidden. With -1, only the label (no tabindex) shows. page0, which was
    // given no tabindex, shows for 0.
    for (const Case& c : {Case{1, {false, true, false}}, Case{2, {false, false, false}}, Case{-1, {false, false, true}},
                          Case{0, {true, false, false}}}) {
        setAttr(book, "selectedtabindex", std::to_string(c.selected));
        EXPECT_EQ(shown(), c.shown) << c.selected;
    }
}

TEST_F(TabBooks, APageIsWindowGrey) {
    const UIControlID w = window({0, 0, 60, 40}, "QorWindow");
    const UIControlID book = create("QorTabBook", {true, w, {10, 10, 40, 20}});
    create("QorTabBookPage", {true, book, {}});
    flush();
    // Every pixel of the book's 40 x 20 area, 800 in all, is the window grey 0.3.
    EXPECT_EQ(pixelsOf({10, 10, 40, 20}, colourGrey30).size(), 40u * 20u);
}

TEST_F(TabBooks, TheTabRowDrawsEachTabInItsColumnsAndItsLabelCentred) {
    const UIControlID w = window({0, 0, 320, 60});
    const UIControlID row = create("QorTabIndex", {true, w, {10, 10, 300, 24}});
    // Three tabs in a row 300 wide make each tab 100 wide, so tab k covers columns 10 + 100k to 10
    // + 100k + 99.
    setAttr(row, "tabs", "[|\"Output\", \"Texture\", \"Scale\"|]");
    flush();
    // The selected tab (0) from its left cap to its right cap; the others start
    // 3 rows lower (the unselected pieces' rows above are the gap grey).
    SDLFuncs::Surface selLeft = sdl.mltSDL_LoadBMP("lf/qor/TabIndexSelectedLeft.bmp");
    SDLFuncs::Surface selRight = sdl.mltSDL_LoadBMP("lf/qor/TabIndexSelectedRight.bmp");
    SDLFuncs::Surface left = sdl.mltSDL_LoadBMP("lf/qor/TabIndexUnselectedLeft.bmp");
    SDLFuncs::Surface right = sdl.mltSDL_LoadBMP("lf/qor/TabIndexUnselectedRight.bmp");
    const int rightWidth = sdl.mltSDLSurface_GetWidth(right.get());
    for (int y : {0, 5, 23}) {
        // Rows 0, 5 and 23 are checked: the first column of each left cap and the last column of
        // each right cap, with the selected caps on tab 0 and the unselected caps on tabs 1 and 2.
        EXPECT_EQ(pixel(10, 10 + y), sdl.mltQor_GetPixel(selLeft.get(), 0, y) & 0xffffff) << y;
        EXPECT_EQ(pixel(10 + 99, 10 + y), sdl.mltQor_GetPixel(selRight.get(), rightWidth - 1, y) & 0xffffff) << y;
        for (int tab : {1, 2}) {
            EXPECT_EQ(pixel(10 + 100 * tab, 10 + y), sdl.mltQor_GetPixel(left.get(), 0, y) & 0xffffff);
            EXPECT_EQ(pixel(10 + 100 * tab + 99, 10 + y),
                      sdl.mltQor_GetPixel(right.get(), rightWidth - 1, y) & 0xffffff);
        }
    }
    // Labels: warm on the selected tab, blue on the others, each in its tab
    // (below the selected tab's warm top strip).
    for (int tab : {0, 1, 2}) {
        // The label area starts 3 rows below the tab top and is 21 rows high, so it ends with the
        // row at 34.
        const IRect2D area{10 + 100 * tab, 13, 100, 21};
        EXPECT_FALSE(pixelsOf(area, tab == 0 ? colourHighlight : colourSelection).empty()) << tab;
        EXPECT_TRUE(pixelsOf(area, tab == 0 ? colourSelection : colourHighlight).empty()) << tab;
    }

    setAttr(row, "selectedtabindex", "3");  // no such tab: every tab unselected
    flush();
    // With no tab selected, tab 0 takes the unselected left cap and no warm label pixel remains in
    // the row.
    EXPECT_EQ(pixel(10, 10), sdl.mltQor_GetPixel(left.get(), 0, 0) & 0xffffff);
    EXPECT_TRUE(pixelsOf({10, 10, 300, 24}, colourHighlight).empty());
}

TEST_F(TabBooks, AnUnselectedLabelSitsOnePixelLowerAndFurtherRight) {
    const UIControlID w = window({0, 0, 320, 60});
    const UIControlID row = create("QorTabIndex", {true, w, {10, 10, 200, 24}});
    setAttr(row, "tabs", "[|\"Same\", \"Same\"|]");
    flush();
    // The box of the warm pixels in tab 0's label while tab 0 is selected.
    const IRect2D selected = boxOf(pixelsOf({10, 13, 100, 21}, colourHighlight));
    setAttr(row, "selectedtabindex", "1");
    flush();
    // The two areas lie 100 pixels apart, so the boxes can only be equal if the label stands at
    // the same place within its own tab.
    EXPECT_EQ(boxOf(pixelsOf({110, 13, 100, 21}, colourHighlight)), selected);  // selected, each in its own tab
    const IRect2D unselected = boxOf(pixelsOf({10, 13, 100, 21}, colourSelection));
    // The same size, moved by (1, 1): the offset an unselected label gets.
    EXPECT_EQ(unselected, (IRect2D{selected.x + 1, selected.y + 1, selected.w, selected.h}));
}

// 100 / 7 in integers gives 14, and 7 * 14 = 98, so columns 98 and 99 keep the window grey while
// column 97 ends the last tab.
TEST_F(TabBooks, SevenTabsInAHundredPixelsAreFourteenWide) {
    const UIControlID w = window({0, 0, 120, 40});
    const UIControlID row = create("QorTabIndex", {true, w, {10, 10, 100, 24}});
    setAttr(row, "tabs", "[|\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\"|]");
    flush();
    // The last two columns get no tab: the window shows through.
    EXPECT_EQ(pixel(10 + 98, 20), rgb(colourGrey30));
    EXPECT_EQ(pixel(10 + 99, 20), rgb(colourGrey30));
    EXPECT_NE(pixel(10 + 97, 20), rgb(colourGrey30));
}

TEST_F(TabBooks, TheRowSwitchesTheBookThatFollowsIt) {
    const UIControlID w = window({0, 0, 400, 300});
    const UIControlID before = create("QorTabBook", {true, w, {0, 0, 10, 10}});
    // The row and the second book are siblings, with a label between them and other books before
    // and after.
    const UIControlID row = create("QorTabIndex", {true, w, {0, 0, 300, 24}});
    const UIControlID label = create("QorTextLabel", {true, w, {}});
    const UIControlID book = create("QorTabBook", {true, w, {0, 24, 300, 200}});
    const UIControlID after = create("QorTabBook", {true, w, {0, 0, 10, 10}});
    setAttr(row, "selectedtabindex", "2");
    // Only the first book created after the row takes its index; the label in between is skipped,
    // and the books before and after keep 0.
    EXPECT_EQ(attr(book, "selectedtabindex"), "2");
    EXPECT_EQ(attr(before, "selectedtabindex"), "0");
    EXPECT_EQ(attr(after, "selectedtabindex"), "0");
    (void)label;
}

}  // namespace
}  // namespace mekalo
