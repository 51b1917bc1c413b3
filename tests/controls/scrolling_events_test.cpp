// Scroll bars, list boxes and the file browser driven by SDL events through
// the event loop: keys at the focused control, clicks and drags, Shift and
// Control held while clicking.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scrolling_fixture.h"
#include "support/test_support.h"
#include "toolkit/ui_event.h"

namespace mekalo {
namespace {

using test::rgb;
using Flags = std::vector<bool>;
using Items = std::vector<std::string>;

class ScrollingEvents : public test::ScrollingTest {
protected:
    void press(int x, int y) { handle(test::mouseButtonDown(1, x, y)); }
    void release(int x, int y) { handle(test::mouseButtonUp(1, x, y)); }
    void drag(int x, int y) { handle(test::mouseMotion(x, y, 0, 0, 1)); }
    void keyDown(int sym) { handle(test::keyDown(sym, sdl.modState)); }
    void keyUp(int sym) { handle(test::keyUp(sym, sdl.modState)); }
    // A click with these modifier keys held.
    void clickWith(int modifiers, int x, int y) {
        sdl.modState = modifiers;
        click(x, y);
        sdl.modState = 0;
    }
};

// A vertical bar at (10, 10, 16, 200) with a thumb 40 long, a horizontal one
// at (40, 10, 200, 16) with a thumb 50 long.
class BarEvents : public ScrollingEvents {
protected:
    BarEvents() {
        const UIControlID w = window({0, 0, 300, 240});
        vertical = create("QorVertScrollBar", {true, w, {10, 10, 16, 200}});
        horizontal = create("QorHorizScrollBar", {true, w, {40, 10, 200, 16}});
        setInt(vertical, "barsize", 40);
        setInt(horizontal, "barsize", 50);
    }
    std::int32_t pos(const UIControlID& bar) { return intAttr(bar, "barpos"); }

    UIControlID vertical, horizontal;
};

TEST_F(BarEvents, KeysMoveTheFocusedBarByHalfItsThumb) {
    events.giveFocusTo(vertical);
    setInt(vertical, "barpos", 150);
    typeKey(keys::kDown);
    EXPECT_EQ(pos(vertical), 160);  // 170 would pass the end, 200 - 40
    typeKey(keys::kUp);
    typeKey(keys::kUp);
    EXPECT_EQ(pos(vertical), 120);
    typeKey(keys::kRight);  // not a vertical bar's key
    EXPECT_EQ(pos(vertical), 120);
    setInt(vertical, "barsize", 1);
    typeKey(keys::kDown);  // 1 div 2 = 0
    EXPECT_EQ(pos(vertical), 120);

    events.giveFocusTo(horizontal);
    typeKey(keys::kRight);
    typeKey(keys::kRight);
    EXPECT_EQ(pos(horizontal), 50);
    typeKey(keys::kLeft);
    EXPECT_EQ(pos(horizontal), 25);
    EXPECT_EQ(pos(vertical), 120);
}

TEST_F(BarEvents, AClickOnTheTrackMovesAPageAndADragCarriesTheThumb) {
    click(15, 150);  // below the thumb (0 .. 39)
    EXPECT_EQ(pos(vertical), 40);
    click(15, 20);  // above it
    EXPECT_EQ(pos(vertical), 0);

    press(15, 20);  // on the thumb, 10 below its top
    flush();
    // Held: the thumb's face grey 0.5, its edges 0.8 (top, left) and 0.2 (right, bottom).
    EXPECT_EQ(pixel(15, 30), rgb(colourGrey50));
    EXPECT_EQ(pixel(10, 10), rgb(grey(0.5 + 0.3)));
    EXPECT_EQ(pixel(25, 30), rgb(grey(0.5 - 0.3)));
    EXPECT_EQ(pixel(15, 49), rgb(grey(0.5 - 0.3)));
    drag(15, 100);
    EXPECT_EQ(pos(vertical), 80);
    drag(300, 500);  // anywhere: the thumb stays in its range
    EXPECT_EQ(pos(vertical), 160);
    release(300, 500);
    flush();
    EXPECT_EQ(pixel(15, 10 + 170), rgb(colourGrey35));
    drag(15, 20);  // let go: the thumb no longer follows
    EXPECT_EQ(pos(vertical), 160);

    press(50, 15);  // the horizontal thumb, 10 right of its start
    drag(150, 15);
    release(150, 15);
    EXPECT_EQ(pos(horizontal), 100);
}

// A framed list box at (0, 0, 200, 120): rows of 17 pixels from (2, 2), the
// list 180 wide, its bar at x = 182.
class ListEvents : public ScrollingEvents {
protected:
    ListEvents() {
        const UIControlID w = window({0, 0, 240, 140});
        box = create("QorFramedListBox", {true, w, {0, 0, 200, 120}});
        fillItems(box, 20);
    }
    void clickRow(int row, int modifiers = 0) { clickWith(modifiers, 60, 2 + row * 17 + 8); }
    std::int32_t highlight() { return intAttr(box, "keyboardHighlightIndex"); }

    UIControlID box;
};

TEST_F(ListEvents, AClickChoosesARowAndFocusesTheList) {
    clickRow(3);
    EXPECT_EQ(intAttr(box, "selectedindex"), 3);
    EXPECT_EQ(highlight(), 3);
    EXPECT_TRUE(events.hasFocus(listOf(child(box, 0))));
    flush();
    // The frame around the box lights up while its list has the focus.
    EXPECT_EQ(pixel(1, 60), rgb(colourHighlight));
    clickRow(5);
    typeKey(keys::kUp);
    typeKey(keys::kUp);
    EXPECT_EQ(intAttr(box, "selectedindex"), 5);
    EXPECT_EQ(highlight(), 3);
    flush();
    // Both marks show: the highlight (focus) and the chosen row, in grey 0.25.
    for (int row : {3, 5}) EXPECT_EQ(pixel(2, 2 + row * 17), rgb(grey(0.25))) << row;
    EXPECT_EQ(pixel(2, 2 + 4 * 17), rgb(colourGrey20));
    typeKey(keys::kSpace);
    EXPECT_EQ(intAttr(box, "selectedindex"), 3);
}

TEST_F(ListEvents, ShiftAndControlClicksSelectRangesAndSingleRows) {
    setAttr(box, "multiselect", "true");
    auto selected = [this] {
        std::vector<int> rows;
        const Flags f = flags(box);
        for (std::size_t i = 0; i < f.size(); ++i)
            if (f[i]) rows.push_back(static_cast<int>(i));
        return rows;
    };
    const int shift = 1, control = 64;  // left Shift, left Control
    clickRow(2, shift);
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    clickRow(5, shift);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5}));
    clickRow(0, shift);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
    clickRow(4, control);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 4}));
    clickRow(1, control);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2, 4}));
    keyUp(keys::kLeftShift);  // the anchor is forgotten
    clickRow(6, shift);
    EXPECT_EQ(selected(), (std::vector<int>{6}));
    clickRow(1);
    EXPECT_EQ(selected(), (std::vector<int>{1}));

    // The keys: Space toggles, Shift+Space selects from the anchor.
    keyUp(keys::kRightShift);
    typeKey(keys::kDown);
    typeKey(keys::kSpace);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
    sdl.modState = shift;
    typeKey(keys::kDown);
    typeKey(keys::kDown);
    keyDown(keys::kSpace);
    EXPECT_EQ(selected(), (std::vector<int>{4}));  // the first Shift range fixes the anchor
    typeKey(keys::kUp);
    typeKey(keys::kUp);
    keyDown(keys::kSpace);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
    sdl.modState = 0;
}

TEST_F(ListEvents, DraggingTheListsThumbScrollsItsRows) {
    const UIControlID bar = frameOf(child(box, 0));
    const std::int32_t size = intAttr(bar, "barsize");
    ASSERT_EQ(size, (116 * 112) / (20 * 17));
    // The inner bar lies at (184, 4) of the window; grab its thumb and pull it down to the end.
    press(190, 6);
    drag(190, 200);
    release(190, 200);
    EXPECT_EQ(intAttr(bar, "barpos"), 112 - size);
    EXPECT_EQ(rectOf(listOf(child(box, 0))).y, 116 - 20 * 17);
    flush();
    clickRow(0);  // the top row now shows item 14 (the list is 340 high, 116 show)
    EXPECT_EQ(intAttr(box, "selectedindex"), 13);
}

// A list of 300 rows in a 200 x 120 box at (0, 0), built afresh for each
// case and given the keyboard focus: rows of 17 pixels from (2, 2), 116
// pixels of them show (rows 0 to 5 whole, row 6 cut by the bottom edge);
// the inner bar's track starts at y = 4, its thumb 12 long (the shortest)
// in a run of 112.
class LongListEvents : public ScrollingEvents {
protected:
    static constexpr int kRows = 300, kRowHeight = 17, kShown = 116;
    // The framed list and the file browser (the main window's file list),
    // each case in both.
    static constexpr const char* kClasses[] = {"QorFramedListBox", "QorFileBrowseListBox"};

    void openList(const std::string& className) {
        win = window({0, 0, 240, 140});
        box = create(className, {true, win, {0, 0, 200, 120}});
        fillItems(box, kRows);
        events.giveFocusTo(box);
    }
    void closeList() { toolkit.destroyControl(win); }
    void typeKeys(int key, int times) {
        for (int i = 0; i < times; ++i) typeKey(key);
    }
    UIControlID area() { return child(box, 0); }
    std::int32_t listY() { return rectOf(listOf(area())).y; }
    std::int32_t barpos() { return intAttr(frameOf(area()), "barpos"); }
    std::int32_t highlight() { return intAttr(box, "keyboardHighlightIndex"); }
    // Where the list's row starts on the screen.
    int rowTop(int row) { return 2 + listY() + row * kRowHeight; }
    // The row's outline (the focused highlight, grey 0.25) and its text in
    // the warm colour are drawn, whole, inside the part of the list that shows.
    void expectHighlightDrawn(int row) {
        const int top = rowTop(row);
        EXPECT_GE(top, 2) << row;
        EXPECT_LE(top + kRowHeight, 2 + kShown) << row;
        EXPECT_EQ(pixel(2, top), rgb(grey(0.25))) << row;
        EXPECT_EQ(pixel(181, top + kRowHeight - 1), rgb(grey(0.25))) << row;
        EXPECT_FALSE(pixelsOf({2, top, 180, kRowHeight}, colourHighlight).empty()) << row;
    }
    // The thumb's light top edge lies at the position on the track.
    void expectThumbAt(int pos) {
        EXPECT_EQ(pixel(190, 4 + pos), rgb(grey(0.35 + 0.3))) << pos;
        if (pos > 0) {
            EXPECT_EQ(pixel(190, 3 + pos), rgb(colourGrey20)) << pos;
        }
    }

    UIControlID win, box;
};

// The list's position, with the thumb derived from it: a top scrolled
// y pixels up puts the 12-pixel thumb at (y * (112 - 12)) div (5100 - 116).
TEST_F(LongListEvents, UpAndDownKeepTheHighlightedRowInView) {
    struct Case {
        const char* what;
        int thumbFirst;  // "barpos" set before the keys, -1 for none
        int downs, ups;
        int highlight, listY, barpos;
    };
    const Case cases[] = {
        {"down to a row in full view: no scrolling", -1, 5, 0, 5, 0, 0},
        {"down to the row cut by the bottom edge: it shows whole", -1, 6, 0, 6, -3, 0},
        {"25 downs: row 25's bottom on the bottom edge", -1, 25, 0, 25, 116 - 26 * 17, 6},
        {"up to a row in view: no scrolling", -1, 25, 5, 20, 116 - 26 * 17, 6},
        {"up to the row cut by the top edge: its top on the top edge", -1, 25, 6, 19, -19 * 17, 6},
        {"up back past the top: the list is back at its start", -1, 25, 30, 0, 0, 0},
        {"down past the last row: the end of the range", -1, 400, 0, 299, 116 - 300 * 17, 100},
        {"down with the list scrolled to its end: row 1 at the top", 100, 1, 0, 1, -17, 0},
        {"up at the first row, scrolled out of sight: it comes back", 100, 0, 1, 0, 0, 0},
    };
    for (const char* className : kClasses) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(className) + ": " + c.what);
            openList(className);
            if (c.thumbFirst >= 0) setInt(frameOf(area()), "barpos", c.thumbFirst);
            typeKeys(keys::kDown, c.downs);
            typeKeys(keys::kUp, c.ups);
            EXPECT_EQ(highlight(), c.highlight);
            EXPECT_EQ(listY(), c.listY);
            EXPECT_EQ(barpos(), c.barpos);
            flush();
            expectHighlightDrawn(c.highlight);
            expectThumbAt(c.barpos);
            closeList();
        }
    }
}

TEST_F(LongListEvents, SpaceAfterTwentyFiveDownsPicksTheRowInSight) {
    test::TempDir dir;
    for (const char* className : kClasses) {
        for (bool multiselect : {false, true}) {
            SCOPED_TRACE(std::string(className) + (multiselect ? " multi-select" : " single-select"));
            openList(className);
            setAttr(box, "multiselect", multiselect ? "true" : "false");
            typeKeys(keys::kDown, 25);
            flush();
            expectHighlightDrawn(25);
            if (std::string(className) == "QorFileBrowseListBox" && multiselect) {
                // The main window's file list: a picture for a person to look at.
                const std::filesystem::path picture = dir / "long-list.bmp";
                saveScreen(picture.string());
                EXPECT_TRUE(std::filesystem::exists(picture));
                if (const char* keep = std::getenv("MEKALO_LIST_PICTURE"))
                    std::filesystem::copy_file(picture, keep, std::filesystem::copy_options::overwrite_existing);
            }
            typeKey(keys::kSpace);
            if (multiselect) {
                Flags expected(kRows, false);
                expected[25] = true;
                EXPECT_EQ(flags(box), expected);
            } else {
                EXPECT_EQ(intAttr(box, "selectedindex"), 25);
            }
            closeList();
        }
    }
}

TEST_F(LongListEvents, AClickChoosesARowWithoutScrolling) {
    struct Case {
        const char* what;
        int downs;   // keys first, to scroll the list
        int clickY;  // on the screen
        int row;     // chosen
        int listY;   // before and after the click
        int barpos;
    };
    const Case cases[] = {
        {"the row cut by the bottom edge", 0, 112, 6, 0, 0},
        {"the row cut by the top edge", 25, 8, 19, 116 - 26 * 17, 6},
        {"a row in full view", 25, 60, 22, 116 - 26 * 17, 6},
    };
    for (const char* className : kClasses) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(className) + ": " + c.what);
            openList(className);
            typeKeys(keys::kDown, c.downs);
            ASSERT_EQ(listY(), c.listY);
            click(60, c.clickY);
            EXPECT_EQ(intAttr(box, "selectedindex"), c.row);
            EXPECT_EQ(highlight(), c.row);
            EXPECT_EQ(listY(), c.listY);
            EXPECT_EQ(barpos(), c.barpos);
            closeList();
        }
    }
}

TEST_F(ScrollingEvents, TheFileBrowserListsADirectoryToPickFrom) {
    test::TempDir dir;
    for (const char* name : {"wall.t3d", "box.lwo", "sky.lwo"}) std::ofstream(dir / name).put('x');
    const UIControlID w = window({0, 0, 240, 140});
    const UIControlID browser = create("QorFileBrowseListBox", {true, w, {0, 0, 200, 120}});
    setAttr(browser, "multiselect", "true");
    setAttr(browser, "directory", "\"" + dir.path().string() + "\"");
    EXPECT_EQ(items(browser), (Items{"box.lwo", "sky.lwo", "wall.t3d"}));
    clickWith(64, 60, 2 + 0 * 17 + 8);
    clickWith(64, 60, 2 + 2 * 17 + 8);
    EXPECT_EQ(flags(browser), (Flags{true, false, true}));
    const std::string missing = (dir / "gone").string();
    setAttr(browser, "directory", "\"" + missing + "\"");
    EXPECT_EQ(items(browser), Items{"Could not open directory " + missing});
    EXPECT_EQ(flags(browser), Flags{false});
    flush();
    EXPECT_EQ(jobFailures, std::vector<std::string>{});
}

}  // namespace
}  // namespace mekalo
