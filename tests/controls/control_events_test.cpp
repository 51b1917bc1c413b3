// The controls driven by pushed SDL events through the event loop: clicks,
// keys, typing, tabs and the tabulator key.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "toolkit/ui_event.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

using test::mouseButtonDown;
using test::mouseButtonUp;
using test::mouseMotion;

using ControlEvents = test::ControlClassesTest;

// A push button 140 x 32 at (10, 10) counting its clicks.
class PushButtonEvents : public ControlEvents {
protected:
    // Hooks a counter onto the button's onclick notifier. The callback returns an empty request
    // list, so a click only increases the count.
    PushButtonEvents() {
        castControlNotify(control(button).attributes.get("onclick"))->addCallback([this] {
            ++clicks;
            return RequestList{};
        });
    }
    // Reads the ispressed attribute directly as a boolean.
    bool pressed() { return castNBool(control(button).attributes.get("ispressed"))->get(); }

    // Members are initialised in declaration order, so the window exists before the button is
    // created inside it.
    UIControlID w = window({0, 0, 300, 100});
    // The button covers x 10 to 149 and y 10 to 41; each point in the tests below is chosen to
    // fall inside or outside that area.
    UIControlID button = create("QorPushButton", {true, w, {10, 10, 140, 32}});
    int clicks = 0;
};

// A press alone does not click; the release inside the button does. The release point need not
// equal the press point.
TEST_F(PushButtonEvents, OneClickRunsOnclickOnce) {
    handle(mouseButtonDown(1, 20, 20));
    EXPECT_TRUE(pressed());
    EXPECT_EQ(clicks, 0);
    handle(mouseButtonUp(1, 21, 21));
    EXPECT_FALSE(pressed());
    EXPECT_EQ(clicks, 1);
    click(100, 30);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(events.hasFocus(button));  // the press gave it the keyboard
}

TEST_F(PushButtonEvents, ThePointerLeavingPopsItUpAndOnlyAReleaseOverItClicks) {
    handle(mouseButtonDown(1, 20, 20));
    // Moving to x 200, beyond the right edge at 149, with the button held lets the button up.
    // Moving back over it at x 30 presses it again.
    handle(mouseMotion(200, 20, 180, 0, 1));
    EXPECT_FALSE(pressed());
    handle(mouseMotion(30, 20, -170, 0, 1));
    EXPECT_TRUE(pressed());
    // The release at (200, 80) is outside the button, so the earlier press ends without a click.
    handle(mouseMotion(200, 80, 170, 60, 1));
    handle(mouseButtonUp(1, 200, 80));
    EXPECT_FALSE(pressed());
    EXPECT_EQ(clicks, 0);
    // Pressed outside and released over it: no click either.
    handle(mouseButtonDown(1, 200, 80));
    // The press at (200, 80) started outside the button, so a release over it does not count.
    handle(mouseButtonUp(1, 20, 20));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PushButtonEvents, SpaceHoldsItDownAndItsReleaseClicks) {
    // The focus is given directly rather than by a click, so only the keys act on the button.
    events.giveFocusTo(button);
    handle(test::keyDown(keys::kSpace, 0, ' '));
    EXPECT_TRUE(pressed());
    handle(test::keyUp(keys::kSpace));
    EXPECT_FALSE(pressed());
    EXPECT_EQ(clicks, 1);
    // Another key while space holds it lets it up without a click.
    handle(test::keyDown(keys::kSpace, 0, ' '));
    // Pressing a second key while space is held lets the button up. The later space release then
    // finds nothing to click.
    handle(test::keyDown('a', 0, 'a'));
    EXPECT_FALSE(pressed());
    handle(test::keyUp(keys::kSpace));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlEvents, ACheckBoxTogglesByClickAndBySpace) {
    const UIControlID w = window({0, 0, 300, 100});
    const UIControlID box = create("QorCheckBoxView", {true, w, {10, 10, 150, 20}});
    const auto checked = [&] { return attr(box, "ischecked"); };
    // The point (15, 15) lies inside the 150 x 20 box at (10, 10). The click both toggles the box
    // and gives it the focus.
    click(15, 15);
    EXPECT_EQ(checked(), "true");
    EXPECT_TRUE(events.hasFocus(box));
    // The box toggles on the key press. The tests at 360 and 362 confirm that the key release adds
    // nothing.
    typeKey(keys::kSpace, ' ');
    EXPECT_EQ(checked(), "false");
    handle(test::keyDown(keys::kSpace, 0, ' '));
    EXPECT_EQ(checked(), "true");
    handle(test::keyUp(keys::kSpace));  // the release changes nothing
    EXPECT_EQ(checked(), "true");
    handle(mouseButtonDown(1, 15, 15));
    // The release at x 250 lies beyond the box's right edge at 159, so the press and release do
    // not toggle it.
    handle(mouseButtonUp(1, 250, 15));  // released beside it
    EXPECT_EQ(checked(), "true");
}

TEST_F(ControlEvents, ALabelOfACheckBoxOrAButtonLightsUpUnderThePointer) {
    const UIControlID w = window({0, 0, 300, 100});
    const UIControlID box = create("QorCheckBoxView", {true, w, {10, 10, 150, 20}});
    // Attribute text is written in its text form, so a string value carries its own quotes.
    setAttr(box, "text", "\"replace\"");
    const UIControlID button = create("QorButtonView", {true, w, {10, 50, 140, 32}});
    setAttr(button, "text", "\"convert\"");
    flush();
    const IRect2D boxArea{10, 10, 150, 20}, buttonArea{10, 50, 140, 32};
    // Before the pointer comes over the box, none of its pixels is white.
    EXPECT_TRUE(pixelsOf(boxArea, colourWhite).empty());
    // With the pointer at (100, 20) over the box, its label is drawn with white pixels and none of
    // them in the selection colour.
    handle(mouseMotion(100, 20, 0, 0));
    flush();
    EXPECT_FALSE(pixelsOf(boxArea, colourWhite).empty());
    EXPECT_TRUE(pixelsOf(boxArea, colourSelection).empty());
    // Moving to (100, 60) puts the pointer over the button. The box loses its white pixels; the
    // button gains white ones and none in the highlight colour.
    handle(mouseMotion(100, 60, 0, 40));
    flush();
    EXPECT_TRUE(pixelsOf(boxArea, colourWhite).empty());
    EXPECT_FALSE(pixelsOf(buttonArea, colourWhite).empty());
    EXPECT_TRUE(pixelsOf(buttonArea, colourHighlight).empty());
}

TEST_F(ControlEvents, TypingIntoAFocusedTextEditChangesItsText) {
    const UIControlID w = window({0, 0, 300, 100});
    const UIControlID edit = create("QorFramedTextEdit", {true, w, {10, 10, 200, 24}});
    const UIControlID other = create("QorFramedTextEdit", {true, w, {10, 50, 200, 24}});
    // With no control focused, the typed key reaches neither edit.
    typeKey('x', 'x');  // nothing has the focus: nothing changes
    EXPECT_EQ(attr(edit, "text"), "\"\"");
    // The point (50, 20) lies inside the first edit; clicking there gives it the focus.
    click(50, 20);
    for (char c : std::string("scale")) typeKey(c, c);
    EXPECT_EQ(attr(edit, "text"), "\"scale\"");
    EXPECT_EQ(attr(edit, "cursorchar"), "5");
    // The cursor goes from 5 to 4. Backspace removes the 'l' at index 3, leaving "scae" with the
    // cursor at 3, and the '2' goes in there, giving "sca2e".
    typeKey(keys::kLeft);
    typeKey(keys::kBackspace);
    typeKey('2', '2');
    EXPECT_EQ(attr(edit, "text"), "\"sca2e\"");
    // The second edit never had the focus, so its text stays empty.
    EXPECT_EQ(attr(other, "text"), "\"\"");
}

TEST_F(ControlEvents, ClickingATabShowsItsPage) {
    const UIControlID w = window({0, 0, 320, 240});
    const UIControlID row = create("QorTabIndex", {true, w, {10, 10, 300, 24}});
    setAttr(row, "tabs", "[|\"Output\", \"Textures\", \"Scale\"|]");
    // The book starts at y 34, directly below the 24-pixel-high tab row at y 10.
    const UIControlID book = create("QorTabBook", {true, w, {10, 34, 300, 200}});
    std::vector<UIControlID> pages;
    for (int i = 0; i < 3; ++i) {
        // Each page is created inside the book with an empty rectangle. Its tabindex ties it to
        // one of the row's tabs.
        pages.push_back(create("QorTabBookPage", {true, book, {}}));
        setAttr(pages.back(), "tabindex", std::to_string(i));
    }
    const auto shown = [&] {
        std::vector<bool> v;
        for (const UIControlID& p : pages) v.push_back(control(p).visible->get());
        return v;
    };
    // A click at x 260 falls on the third of the three tabs. It selects index 2 and shows only
    // that page.
    click(10 + 250, 20);
    EXPECT_EQ(attr(row, "selectedtabindex"), "2");
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    click(10 + 50, 20);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    flush();
    // After drawing, a point inside the book shows colourGrey30.
    EXPECT_EQ(pixel(100, 150), test::rgb(colourGrey30));
}

TEST_F(ControlEvents, TheTabulatorKeyMovesTheFocusThroughTheNamedControls) {
    const UIControlID w = window({0, 0, 300, 200});
    // The tabulator is invisible and has an empty rectangle; it acts only through its controlnames
    // list.
    const UIControlID tabulator = create("QorFieldTabulator", {false, w, {0, 0, 0, 0}});
    // The order of the names in controlnames sets the order that Tab moves through.
    setAttr(tabulator, "controlnames", "[|\"a\", \"b\", \"c\"|]");
    std::vector<UIControlID> edits;
    for (const char* name : {"a", "b", "c"}) {
        // The edits are placed at y 10, 50 and 90.
        const int y = 10 + 40 * static_cast<int>(edits.size());
        edits.push_back(create("QorFramedTextEdit", {true, w, {10, y, 100, 24}}));
        setAttr(edits.back(), "name", std::string("\"") + name + "\"");
    }
    // The focus is checked on child 0 of each framed edit, the inner control, rather than on the
    // frame itself.
    const auto focused = [&] {
        for (std::size_t i = 0; i < edits.size(); ++i)
            if (events.hasFocus(child(edits[i], 0))) return static_cast<int>(i);
        return -1;
    };
    // The focus starts on the frame named "c", the last name in the list.
    events.giveFocusTo(edits[2]);
    typeKey(keys::kTab);
    EXPECT_EQ(focused(), 0);  // from "c" forward to "a"
    // The shift mask reverses the direction, and the move wraps from the first name back to the
    // last.
    typeKey(keys::kTab, 0, keys::kShiftMask);
    EXPECT_EQ(focused(), 2);                              // from "a" backward to "c"
    EXPECT_EQ(attr(child(edits[2], 0), "text"), "\"\"");  // Tab inserts nothing
}

}  // namespace
}  // namespace mekalo
