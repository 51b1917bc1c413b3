// The text edit: its cursor and selection kept inside its text however they
// are set, and what it draws with and without the keyboard focus.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "toolkit/ui_event.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

using test::rgb;

class TextEdit : public test::ControlClassesTest {
protected:
    StringCell& text() { return *castNString(control(edit).attributes.get("text")); }
    IntCell& cursor() { return *castNInt(control(edit).attributes.get("cursorchar")); }
    IntCell& extent() { return *castNInt(control(edit).attributes.get("cursorcharextent")); }
    std::int32_t width(const std::string& s) {
        HeldFont f = pools.fonts.getFont("lucida-14", colourWhite);
        const std::int32_t w = SDLBitmapFont::textWidth(*f.font, s);
        pools.fonts.releaseFont(f.handle);
        return w;
    }
    // The columns of row 0 (above the text) in the edit: s grey 0.2, m grey
    // 0.5, W white.
    std::string topRow() {
        return screenRows({10, 10, 100, 1},
                          {{rgb(colourGrey20), 's'}, {rgb(colourGrey50), 'm'}, {rgb(colourWhite), 'W'}})[0];
    }

    UIControlID w = window({0, 0, 200, 60});
    UIControlID edit = create("QorTextEdit", {true, w, {10, 10, 100, 20}});
};

TEST_F(TextEdit, TheCursorAndTheSelectionStayInsideTheTextHoweverTheyAreSet) {
    text().set("abc");
    struct Case {
        std::string attribute, value;
        std::int32_t cursor, extent;
    };
    const std::vector<Case> cases = {
        {"cursorchar", "10", 3, 0},      {"cursorchar", "~2", 0, 0},       {"cursorchar", "1", 1, 0},
        {"cursorcharextent", "5", 1, 2}, {"cursorcharextent", "~1", 1, 0}, {"cursorcharextent", "2", 1, 2},
        {"cursorchar", "2", 2, 1},  // the selection keeps to what is left after the cursor
    };
    for (const Case& c : cases) {
        setAttr(edit, c.attribute, c.value);
        EXPECT_EQ(cursor().get(), c.cursor) << c.attribute << " " << c.value;
        EXPECT_EQ(extent().get(), c.extent) << c.attribute << " " << c.value;
    }
}

TEST_F(TextEdit, ANewTextPullsTheCursorAndTheSelectionBack) {
    text().set("abcdefgh");
    cursor().set(5);
    text().set("ab");
    EXPECT_EQ(cursor().get(), 2);
    EXPECT_EQ(extent().get(), 0);
    text().set("abcdefgh");
    cursor().set(4);
    extent().set(4);
    text().set("abcdef");
    EXPECT_EQ(cursor().get(), 4);
    EXPECT_EQ(extent().get(), 2);
}

TEST_F(TextEdit, EmptyAndFocusedItShowsTheCursorAtItsLeftEdge) {
    flush();
    EXPECT_EQ(topRow(), std::string(100, 's'));
    events.changeFocus(edit);
    flush();
    EXPECT_EQ(topRow(), "WW" + std::string(98, 's'));
    EXPECT_EQ(pixelsOf({10, 10, 100, 20}, colourWhite).size(), 2u * 20u);
}

TEST_F(TextEdit, TheSelectionIsHighlightedToItsLastPixelOnlyWhileFocused) {
    text().set("abcd");
    cursor().set(1);
    extent().set(2);
    flush();
    EXPECT_EQ(topRow(), std::string(100, 's'));  // no focus: no selection, no cursor
    events.changeFocus(edit);
    flush();
    const std::int32_t start = width("a");  // 2 + W("a") - 2
    const std::int32_t selected = width("bc") + 2;
    EXPECT_EQ(topRow(), std::string(start, 's') + "WW" + std::string(selected - 2, 'm') +
                            std::string(100 - start - selected, 's'));
    extent().set(0);  // an empty selection shows only the cursor
    flush();
    EXPECT_EQ(topRow(), std::string(start, 's') + "WW" + std::string(98 - start, 's'));
}

TEST_F(TextEdit, TypingPastTheRightEdgeScrollsTheCursorIntoView) {
    events.changeFocus(edit);
    for (int i = 0; i < 40; ++i) typeKey('m', 'm');
    ASSERT_GT(width(text().get()), 100);
    flush();
    const std::string row = topRow();
    const auto bar = row.find("WW");
    ASSERT_NE(bar, std::string::npos);
    // The view stops where the end of the text plus 4 pixels meets the right
    // edge: the cursor after the last character stands at w - 4.
    EXPECT_EQ(bar, 100u - 4u);
}

}  // namespace
}  // namespace mekalo
