// Lists and list boxes: their cells, the height of the rows, the selection
// steps and what they draw, a long list scrolled to its end included.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scrolling_fixture.h"

namespace mekalo {
namespace {

using test::rgb;
using Flags = std::vector<bool>;
using Items = std::vector<std::string>;

class ListBoxes : public test::ScrollingTest {
protected:
    // A list box of that size at (0, 0) of a window just big enough.
    UIControlID listBox(std::int32_t w, std::int32_t h, const std::string& className = "QorListBox") {
        const UIControlID win = window({0, 0, w, h});
        return create(className, {true, win, {0, 0, w, h}});
    }
    const ListCells& cellsOf(const UIControlID& box) { return listCellsOf(toolkit, listOf(box)); }
    // True when a pixel of exactly that colour lies in the rectangle.
    bool shows(const IRect2D& r, const Colour& colour) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (pixel(x, y) == rgb(colour)) return true;
        return false;
    }
};

TEST_F(ListBoxes, EveryListClassAnswersTheListsAttributes) {
    const UIControlID w = window({0, 0, 300, 300});
    for (const char* className : {"QorSelectionStrings", "QorListBox", "QorFramedListBox", "QorFileBrowseListBox"}) {
        const UIControlID box = create(className, {true, w, {0, 0, 100, 80}});
        EXPECT_EQ(attr(box, "strings"), "[||]") << className;
        EXPECT_EQ(attr(box, "selectableitems"), "[||]");
        EXPECT_EQ(attr(box, "multiselect"), "false");
        EXPECT_EQ(attr(box, "selectedindex"), "~1");
        EXPECT_EQ(attr(box, "keyboardHighlightIndex"), "0");
        for (const char* name :
             {"strings", "selectableitems", "multiselect", "selectedindex", "keyboardHighlightIndex"})
            EXPECT_TRUE(control(box).attributes.getIsStateAttr(name)) << className << " " << name;
    }
}

TEST_F(ListBoxes, TheListIsAsHighAsItsRowsAndHasAFlagForEach) {
    const UIControlID box = listBox(120, 60);
    EXPECT_EQ(rectOf(listOf(box)), (IRect2D{0, 0, 104, 0}));
    setAttr(box, "strings", R"([|"a", "b", "c"|])");
    EXPECT_EQ(items(box), (Items{"a", "b", "c"}));
    EXPECT_EQ(flags(box), (Flags{false, false, false}));
    EXPECT_EQ(rectOf(listOf(box)), (IRect2D{0, 0, 104, 51}));
    setControlRect(*control(box).boundingbox, {0, 0, 150, 60});
    EXPECT_EQ(rectOf(listOf(box)), (IRect2D{0, 0, 134, 51}));  // as wide as the box less the bar
    fillItems(box, 10);
    EXPECT_EQ(rectOf(listOf(box)).h, 13 * 17);
    EXPECT_EQ(intAttr(frameOf(box), "barsize"), (60 * 56) / (13 * 17));
}

TEST_F(ListBoxes, RowsShowChosenSelectedAndPlainItemsApart) {
    const UIControlID box = listBox(120, 60);
    setAttr(box, "strings", R"([|"plain", "chosen", "selected"|])");
    setAttr(box, "selectedindex", "1");
    cellsOf(box).flags->writeAt(2, true);
    flush();
    const IRect2D row0{0, 0, 104, 17}, row1{0, 17, 104, 17}, row2{0, 34, 104, 17};
    // The chosen row is outlined in grey 0.25, the selected one filled grey 0.35.
    for (auto [x, y] : {std::pair{0, 17}, {103, 17}, {0, 33}, {103, 33}}) EXPECT_EQ(pixel(x, y), rgb(grey(0.25)));
    EXPECT_EQ(pixel(100, 25), rgb(colourGrey20));
    EXPECT_EQ(pixel(0, 40), rgb(colourGrey35));
    EXPECT_EQ(pixel(100, 50), rgb(colourGrey35));
    EXPECT_EQ(pixel(50, 55), rgb(colourGrey20));  // below the last row
    EXPECT_TRUE(shows(row0, colourSelection));
    EXPECT_TRUE(shows(row1, colourHighlight));
    EXPECT_TRUE(shows(row2, colourWhite));
    EXPECT_FALSE(shows(row0, colourWhite));

    // Chosen and selected at once: the selected fill with a grey 0.5 outline.
    setAttr(box, "selectedindex", "2");
    flush();
    EXPECT_EQ(pixel(0, 34), rgb(colourGrey50));
    EXPECT_EQ(pixel(103, 50), rgb(colourGrey50));
    EXPECT_EQ(pixel(100, 40), rgb(colourGrey35));
    EXPECT_EQ(pixel(0, 17), rgb(colourGrey20));
    // In multi-select mode the chosen item is not marked.
    setAttr(box, "multiselect", "true");
    flush();
    EXPECT_EQ(pixel(0, 34), rgb(colourGrey35));
}

// Inside a frame the list ends where the bar's frame begins: the frame at
// (0, 0, 200, 120) holds the area at (2, 2, 196, 116), whose bar's frame
// stands at x = 180 of the area, 182 of the window; the list is 180 wide.
// Every row is selected, so a list reaching further would paint its grey 0.35
// over the frame's edge (0.5) and inner ring (black).
TEST_F(ListBoxes, AFramedListEndsWhereItsBarBegins) {
    for (const char* className : {"QorFramedListBox", "QorFileBrowseListBox"}) {
        SCOPED_TRACE(className);
        const UIControlID box = listBox(200, 120, className);
        const UIControlID area = child(box, 0);
        const UIControlID list = listOf(area);
        ASSERT_EQ(rectOf(area), (IRect2D{2, 2, 196, 116}));
        // As wide as the area less its bar, from the start.
        EXPECT_EQ(rectOf(list), (IRect2D{0, 0, rectOf(area).w - kScrollBarWidth, 0}));

        setAttr(box, "multiselect", "true");
        fillItems(box, 6);  // rows from y = 2 to 103 of the window
        BoolsCell& selected = *castNBools(control(box).attributes.get("selectableitems"));
        for (std::int32_t i = 0; i < 6; ++i) selected.writeAt(i, true);
        EXPECT_EQ(rectOf(list), (IRect2D{0, 0, 180, 6 * 17}));
        flush();
        // Columns 180 to 185 along the rows, below the thumb's top edge:
        // the list's last two columns, the frame's edge and inner ring, then
        // the thumb (the whole range: the rows fit) with its light left edge.
        EXPECT_EQ(screenRows({180, 5, 6, 99}, test::kScrollLegend), test::Rows(99, "ccmbLc"));

        // A click on the bar's frame is not a click on a row.
        click(183, 2 + 17 + 8);
        EXPECT_EQ(flags(box), Flags(6, true));
        click(181, 2 + 17 + 8);
        EXPECT_EQ(flags(box), (Flags{false, true, false, false, false, false}));
        toolkit.destroyControl(control(box).parent);
    }
}

TEST_F(ListBoxes, TenThousandRowsScrolledToTheEndDrawTheirLastRows) {
    const UIControlID box = listBox(120, 100);
    fillItems(box, 10'000);
    cellsOf(box).flags->writeAt(9'999, true);
    const UIControlID bar = frameOf(box);
    setInt(bar, "barpos", intAttr(bar, "barrange") - intAttr(bar, "barsize"));
    EXPECT_EQ(rectOf(listOf(box)).y, 100 - 170'000);
    sdl.clearCalls();
    flush();
    EXPECT_EQ(jobFailures, std::vector<std::string>{});
    // Row 9999 fills the last 17 pixel rows, row 9998 the 17 above.
    for (int y : {83, 90, 99}) EXPECT_EQ(pixel(1, y), rgb(colourGrey35)) << y;
    for (int y : {66, 75, 82}) EXPECT_EQ(pixel(1, y), rgb(colourGrey20)) << y;
    EXPECT_TRUE(shows({0, 83, 104, 17}, colourWhite));
    EXPECT_TRUE(shows({0, 66, 104, 17}, colourSelection));
    // Only the rows that show are drawn: 7 rows, one glyph blit per letter.
    EXPECT_LE(sdl.callsTo("FillRect").size(), 40u);
    EXPECT_LE(sdl.callsTo("BlitSurface").size(), 7u * 9u + 10u);
}

}  // namespace
}  // namespace mekalo
