// Keystroke scripts on a text field, the view that follows the cursor, the
// text position under the pointer, and Tab traversal through a field
// tabulator, all through the event loop's key handling.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/event_test_support.h"
#include "toolkit/tab_handling.h"
#include "toolkit/text_edit_handling.h"

namespace mekalo {
namespace {

using test::Log;
using test::Probe;

// A fixed-width font: every character is 6 pixels wide.
constexpr std::int32_t kCharWidth = 6;
std::int32_t fixedWidth(std::string_view s) { return static_cast<std::int32_t>(s.size()) * kCharWidth; }

struct Key {
    int sym;
    int mod = 0;
    int unicode = 0;
};
Key typed(char c) { return {static_cast<unsigned char>(c), 0, static_cast<unsigned char>(c)}; }
Key control(char c) { return {c, 64, c - 'a' + 1}; }
const Key kLeft{keys::kLeft}, kRight{keys::kRight}, kBackspace{keys::kBackspace, 0, 8}, kDelete{keys::kDelete, 0, 127},
    kTab{keys::kTab, 0, 9}, kShiftTab{keys::kTab, 1, 9};

class TextField : public test::EventFixture {
protected:
    void SetUp() override {
        w = window("w");
        edit = makeEdit("edit", w, {10, 10, 100, 20});
        events.changeFocus(state->control);
    }
    Probe makeEdit(const std::string& label, const Probe& parent, const IRect2D& rect) {
        Probe p = test::makeProbe(toolkit, log, label, {true, parent.id, rect});
        state = std::make_shared<TextEditState>();
        state->control = p.id;
        state->text = p.text;
        state->cursor = std::make_shared<IntCell>(0, p.id);
        state->extent = std::make_shared<IntCell>(0, p.id);
        state->measure = fixedWidth;
        state->accepted = std::make_shared<AcceptedChars>(printableCharacters());
        attachTextEdit(events, state);
        return p;
    }
    void type(const std::vector<Key>& script) {
        for (const Key& k : script) key(k.sym, k.mod, k.unicode);
    }

    Probe w, edit;
    std::shared_ptr<TextEditState> state;
};

struct Script {
    const char* name;
    std::string text;
    std::int32_t cursor, extent;
    std::string clipboard;
    std::vector<Key> keys;
    std::string expectText;
    std::int32_t expectCursor, expectExtent;
    std::string expectClipboard;
};

TEST_F(TextField, KeystrokeScripts) {
    const std::vector<Script> scripts = {
        {"typing into an empty field", "", 0, 0, "", {typed('a'), typed('b'), typed('c')}, "abc", 3, 0, ""},
        {"typing in the middle", "ac", 1, 0, "", {typed('b')}, "abc", 2, 0, ""},
        {"typing replaces the selection", "abcdef", 2, 3, "", {typed('x')}, "abxf", 3, 0, ""},
        {"Backspace", "abc", 3, 0, "", {kBackspace}, "ab", 2, 0, ""},
        {"Backspace at the start", "abc", 0, 0, "", {kBackspace}, "abc", 0, 0, ""},
        {"Backspace removes the selection only", "abcd", 1, 2, "", {kBackspace}, "ad", 1, 0, ""},
        {"Backspace twice with a selection", "abcd", 1, 2, "", {kBackspace, kBackspace}, "d", 0, 0, ""},
        {"Delete", "abc", 1, 0, "", {kDelete}, "ac", 1, 0, ""},
        {"Delete at the end", "abc", 3, 0, "", {kDelete}, "abc", 3, 0, ""},
        {"Delete removes the selection", "abcd", 1, 2, "", {kDelete}, "ad", 1, 0, ""},
        {"Left, Left, Right", "abc", 3, 0, "", {kLeft, kLeft, kRight}, "abc", 2, 0, ""},
        {"Left stops at the start", "abc", 0, 0, "", {kLeft}, "abc", 0, 0, ""},
        {"Right stops at the end", "abc", 0, 0, "", {kRight, kRight, kRight, kRight}, "abc", 3, 0, ""},
        {"Right goes to the end of the selection", "abc", 1, 2, "", {kRight}, "abc", 3, 0, ""},
        {"Left clears the selection", "abc", 1, 2, "", {kLeft}, "abc", 0, 0, ""},
        {"a character beyond 8 bits", "abc", 3, 0, "", {{'x', 0, 300}}, "abc", 3, 0, ""},
        {"characters the field refuses", "abc", 3, 0, "", {{7, 0, 7}, {keys::kUp}, {keys::kDown}}, "abc", 3, 0, ""},
        {"a Latin-1 character", "", 0, 0, "", {{233, 0, 233}}, "\xE9", 1, 0, ""},
        {"Tab and Shift+Tab insert nothing", "abc", 1, 0, "", {kTab, kShiftTab}, "abc", 1, 0, ""},
        {"Control+C copies", "abcdef", 1, 3, "", {control('c')}, "abcdef", 1, 3, "bcd"},
        {"Control+X cuts", "abcdef", 1, 3, "old", {control('x')}, "aef", 1, 0, "bcd"},
        {"Control+C without a selection", "abc", 1, 0, "old", {control('c')}, "abc", 1, 0, ""},
        {"Control+V keeps the selection after the insertion", "abc", 1, 1, "XY", {control('v')}, "aXYbc", 3, 1, "XY"},
        {"Control+V inserts what typing refuses", "ab", 1, 0, "\t", {control('v')}, "a\tb", 2, 0, "\t"},
        {"Control+V with an empty clipboard", "ab", 1, 0, "", {control('v')}, "ab", 1, 0, ""},
        {"other Control keys do nothing", "ab", 1, 0, "", {control('a'), {'b', 128, 2}}, "ab", 1, 0, ""},
        {"cut, move, paste",
         "hello world",
         0,
         6,
         "",
         {control('x'), kRight, kRight, kRight, kRight, kRight, control('v')},
         "worldhello ",
         11,
         0,
         "hello "},
        {"a cursor set beyond the text", "abc", 10, 4, "", {typed('x')}, "abcx", 4, 0, ""},
    };
    for (const Script& s : scripts) {
        state->text->set(s.text);
        state->cursor->set(s.cursor);
        state->extent->set(s.extent);
        *state->scrollOffset = 0;
        events.clipboard() = s.clipboard;
        type(s.keys);
        EXPECT_EQ(state->text->get(), s.expectText) << s.name;
        EXPECT_EQ(state->cursor->get(), s.expectCursor) << s.name;
        EXPECT_EQ(state->extent->get(), s.expectExtent) << s.name;
        EXPECT_EQ(events.clipboard(), s.expectClipboard) << s.name;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// A change of the text from outside pulls the cursor and the selection back
// into it.
TEST_F(TextField, SettingTheTextKeepsTheCursorInside) {
    state->text->set("abcdefgh");
    state->cursor->set(5);
    state->text->set("ab");
    EXPECT_EQ(state->cursor->get(), 2);
    EXPECT_EQ(state->extent->get(), 0);
    state->text->set("abcdefgh");
    state->cursor->set(4);
    state->extent->set(5);
    state->text->set("abcdef");
    EXPECT_EQ(state->cursor->get(), 4);
    EXPECT_EQ(state->extent->get(), 2);
}

struct ViewCase {
    std::int32_t scroll, cursor, length;
    std::int32_t expected;
};

// In a field 100 pixels wide (half 50), the cursor is visible for
// 3 < x <= 95 (x its place in the field); outside, the view moves by half
// the width, further when that is not enough, within 0 and the end of the
// text plus 4 pixels.
TEST_F(TextField, TheViewFollowsTheCursor) {
    const std::vector<ViewCase> cases = {
        {0, 16, 30, 50},   // x = 96: right by 50
        {0, 25, 40, 105},  // x = 150: right by 50 + 150 - 100 + 5
        {63, 11, 30, 13},  // x = 3: left by 50
        {120, 10, 30, 7},  // x = -60: left by 113, the cursor at 53
        {20, 3, 30, 0},    // x = -2: left by 50, not below 0
        {100, 8, 30, 0},   // x = -52: left by 105, not below 0
        {2, 1, 30, 2},     // x = 4: nothing
        {1, 16, 30, 1},    // x = 95: nothing
        {0, 16, 16, 0},    // right, but the text ends in view
        {0, 20, 20, 24},   // right by 50, kept to 120 - 100 + 4
    };
    for (const ViewCase& c : cases) {
        state->text->set(std::string(static_cast<std::size_t>(c.length), 'a'));
        state->cursor->set(c.cursor);
        *state->scrollOffset = c.scroll;
        keepCursorVisible(events, *state);
        EXPECT_EQ(*state->scrollOffset, c.expected) << c.scroll << ", " << c.cursor;
    }
    // The keys keep it visible after every move and edit.
    state->text->set(std::string(30, 'a'));
    state->cursor->set(15);
    *state->scrollOffset = 0;
    windows.runWindowJobs(windows.windowJobs());
    type({kRight});
    EXPECT_EQ(*state->scrollOffset, 50);
    EXPECT_EQ(*windows.dirtyListOf(w.id), (DirtyList{{10, 10, 100, 20}}));  // redrawn with the new view
    type({kBackspace, kBackspace});
    EXPECT_EQ(*state->scrollOffset, 50);  // x = 84 - 50 = 34: inside the band
}

TEST(TextPosition, ThePointerPicksTheNearerGapBetweenCharacters) {
    struct Case {
        std::int32_t scroll, px, expected;
    };
    for (const Case& c : std::vector<Case>{
             {0, 2, 0}, {0, 3, 1}, {0, 9, 2}, {0, 40, 3}, {0, -5, 0}, {0, 0, 0}, {6, 0, 1}, {6, 2, 1}, {6, 3, 2}})
        EXPECT_EQ(textPositionAt("abc", c.scroll, fixedWidth, c.px), c.expected) << c.scroll << ", " << c.px;
    EXPECT_EQ(textPositionAt("", 0, fixedWidth, 10), 0);
}

// A press puts the cursor under the pointer; dragging selects from there,
// also beyond the field.
TEST_F(TextField, PressAndDragSelect) {
    state->text->set("abcdef");
    press(10 + kTextEditMargin + 9, 15);  // 9 pixels into the text: between b and c
    EXPECT_EQ(state->cursor->get(), 2);
    EXPECT_EQ(state->extent->get(), 0);
    move(10 + kTextEditMargin + 21, 15);
    EXPECT_EQ(state->cursor->get(), 2);
    EXPECT_EQ(state->extent->get(), 2);
    move(0, 50);  // left of the field: to the start
    EXPECT_EQ(state->cursor->get(), 0);
    EXPECT_EQ(state->extent->get(), 2);
    release(0, 50);
    move(10 + kTextEditMargin + 30, 15);  // no button held: nothing changes
    EXPECT_EQ(state->cursor->get(), 0);
    EXPECT_EQ(state->extent->get(), 2);
}

// Three named fields and a field tabulator listing them.
class Traversal : public TextField {
protected:
    void SetUp() override {
        TextField::SetUp();
        a = edit;
        toolkit.getControl(a.id).name->set("a");
        b = makeEdit("b", w, {10, 40, 100, 20});
        toolkit.getControl(b.id).name->set("b");
        c = makeEdit("c", w, {10, 70, 100, 20});
        toolkit.getControl(c.id).name->set("c");
        tabulator = test::makeProbe(toolkit, log, "tabulator", {false, w.id, {0, 0, 0, 0}});
        for (const char* name : {"a", "b", "c"}) tabulator.items->append(name);
        attachFieldTabulator(events, tabulator.id, tabulator.items);
    }
    std::string focused() {
        const UIControlID f = events.keyboardFocus();
        return f.isNone() ? "nobody" : toolkit.getControl(f).name->get();
    }

    Probe a, b, c, tabulator;
};

TEST_F(Traversal, TabMovesTheFocusThroughTheListAndWraps) {
    events.changeFocus(c.id);
    type({kTab});
    EXPECT_EQ(focused(), "a");
    type({kTab});
    EXPECT_EQ(focused(), "b");
    type({kShiftTab, kShiftTab});
    EXPECT_EQ(focused(), "c");
    type({{keys::kTab, 8192, 9}});  // Caps Lock is no Shift
    EXPECT_EQ(focused(), "a");
    EXPECT_EQ(state->text->get(), "");  // the fields received no tab character
}

// Hidden controls, names missing from the window and controls that take no
// keys are passed over; with no other field that can take the focus, or with
// the focus outside the list, Tab does nothing.
TEST_F(Traversal, EntriesThatCannotTakeTheFocusArePassedOver) {
    events.changeFocus(a.id);
    toolkit.getControl(b.id).visible->set(false);
    type({kTab});
    EXPECT_EQ(focused(), "c");
    tabulator.items->insertAt(0, "missing");  // missing, a, b, c
    type({kTab});
    EXPECT_EQ(focused(), "a");
    type({kTab});
    EXPECT_EQ(focused(), "c");
    toolkit.getControl(b.id).visible->set(true);
    toolkit.getControl(b.id).name->set("renamed");
    events.changeFocus(b.id);  // not in the list
    type({kTab});
    EXPECT_EQ(focused(), "renamed");
    toolkit.getControl(b.id).name->set("b");
    toolkit.getControl(b.id).visible->set(false);
    toolkit.getControl(a.id).name->set("elsewhere");
    events.changeFocus(c.id);
    type({kTab, kShiftTab});  // a is renamed, b hidden: nothing else can take it
    EXPECT_EQ(focused(), "c");
    tabulator.items->clear();
    type({kTab});  // an empty list: nothing, and no failure
    EXPECT_EQ(focused(), "c");
    EXPECT_TRUE(dialogs.shown.empty());
}

// The tab order names a frame; the focus goes to the field inside it, and
// from there the order goes on by the frame's name.
TEST_F(Traversal, ANamedFrameStandsForTheFieldInside) {
    Probe frame = test::makeProbe(toolkit, log, "frame", {true, w.id, {120, 10, 60, 24}});
    toolkit.getControl(frame.id).name->set("framed");
    Probe inner = makeEdit("inner", frame, {2, 2, 56, 20});
    toolkit.getControl(inner.id).auxiliaryList->append(frame.id);
    tabulator.items->insertAt(1, "framed");  // a, framed, b, c
    events.changeFocus(a.id);
    type({kTab});
    EXPECT_EQ(events.keyboardFocus(), inner.id);
    type({kTab});
    EXPECT_EQ(focused(), "b");
    type({kShiftTab});
    EXPECT_EQ(events.keyboardFocus(), inner.id);
}

}  // namespace
}  // namespace mekalo
