// The text labels: where the text goes, in which colour, how a multiline
// label wraps and sizes itself, and that it draws only the lines in view.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "controls/multiline_label.h"
#include "toolkit/ui_attributes.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

using test::rgb;

// Letters 6 pixels wide, the space 4, everything else 5.
CharacterWidths fakeWidths() {
    // Fill first so every byte gets a width before letters and space overwrite theirs. With these
    // widths "abc" is 18 pixels and "ab " 16, the numbers the wrapping cases below rely on.
    CharacterWidths w{};
    w.fill(5);
    for (char c = 'a'; c <= 'z'; ++c) w[static_cast<unsigned char>(c)] = 6;
    w[' '] = 4;
    return w;
}

// Wraps from offset 0 and turns each line's start and length back into a substring, so a case
// compares strings, and characters dropped between lines appear in none of them.
std::vector<std::string> wrapped(const std::string& text, std::int32_t width) {
    std::vector<TextLine> lines;
    wrapText(fakeWidths(), text, 0, width, lines);
    std::vector<std::string> out;
    for (const TextLine& l : lines)
        out.push_back(text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.length)));
    return out;
}

TEST(MultilineWrapping, LinesNeverOverflowTheWidth) {
    struct Case {
        const char* what;
        std::string text;
        std::int32_t width;
        std::vector<std::string> lines;
    };
    // Traced with the widths above: in "ab cd" at 20, a+b+space is 16 and c would make 22, so the
    // space stays on the first line. In "abcd" at 20, abc is 18 and d would make 24. In "abc def"
    // at 18, the space would make 22, so it belongs to neither line.
    const std::vector<Case> cases = {
        {"empty text", "", 20, {""}},
        {"a space that fits stays at the line's end", "ab cd", 20, {"ab ", "cd"}},
        {"a word is broken where the width ends", "abcd", 20, {"abc", "d"}},
        {"a space that does not fit is dropped", "abc def", 18, {"abc", "def"}},
        {"a tab and a carriage return are dropped too", "abc\tdef\rghi", 18, {"abc", "def", "ghi"}},
        {"line feeds end lines and are not drawn", "a\n\nb", 20, {"a", "", "b"}},
        {"a line feed at the end starts an empty line", "ab\n", 20, {"ab", ""}},
        {"exactly the width fits", "abc", 18, {"abc"}},
        {"a character wider than the width stands alone", "ab", 3, {"a", "b"}},
        {"no width at all", "a b", 0, {"a", "b"}},
    };
    // The case's description goes into the failure message, so a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.what;
}

using Labels = test::ControlClassesTest;

TEST_F(Labels, ASingleLineLabelDrawsItsTextAtItsCornerInItsColour) {
    struct Case {
        const char* className;
        Colour colour;
    };
    // Each class is run against the colour its text must show in: the plain label in the selection
    // colour, the important one in the highlight colour.
    for (const Case& c : {Case{"QorTextLabel", colourSelection}, Case{"QorImportantTextLabel", colourHighlight}}) {
        SCOPED_TRACE(c.className);
        const UIControlID w = window({0, 0, 200, 40});
        const UIControlID label = create(c.className, {true, w, {10, 10, 150, 20}});
        castNString(control(label).attributes.get("text"))->set("Mekalo\nHi");  // a line feed is drawn as a character
        flush();
        // The ink must start within 3 pixels of the label's corner at (10, 10).
        const IRect2D ink = inkBox({0, 0, 200, 40}, rgb(colourGrey30));
        EXPECT_GE(ink.x, 10);
        EXPECT_LE(ink.x, 13);
        EXPECT_GE(ink.y, 10);
        EXPECT_LE(ink.y + ink.h, 10 + 17);  // one line
        EXPECT_GT(pixelsOf(ink, c.colour).size(), 20u);
        // Destroying the window each round lets the second class draw into an empty window.
        toolkit.destroyControl(w);
    }
}

TEST_F(Labels, AShorterTextLeavesNothingOfTheLongerOne) {
    const UIControlID w = window({0, 0, 200, 40}, "QorWindow");
    const UIControlID label = create("QorTextLabel", {true, w, {10, 10, 150, 20}});
    flush();
    // The pixels in the selection colour before any text is set are the reference that the empty
    // text must bring back.
    const std::vector<std::pair<int, int>> background = pixelsOf({0, 0, 200, 40}, colourSelection);
    setAttr(label, "text", "\"a long line of text\"");
    flush();
    setAttr(label, "text", "\"\"");
    flush();
    // Equal sets mean no glyph of the longer text survived the redraw with the empty one.
    EXPECT_EQ(pixelsOf({0, 0, 200, 40}, colourSelection), background);
    EXPECT_EQ(attr(label, "transparent"), "true");
}

TEST_F(Labels, AMultilineLabelTakesTheHeightOfItsLines) {
    const UIControlID w = window({0, 0, 200, 200});
    const UIControlID label = create("QorMultilineTextLabel", {true, w, {5, 6, 100, 10}});
    castNString(control(label).attributes.get("text"))->set("one\ntwo\nthree");
    // Three lines of 17 pixels give 51. Only the height is replaced; x, y and width stay as given.
    EXPECT_EQ(rectOf(label), (IRect2D{5, 6, 100, 51}));
    setControlRect(*control(label).boundingbox, {5, 6, 30, 51});  // the width alone changes nothing
    EXPECT_EQ(rectOf(label), (IRect2D{5, 6, 30, 51}));
    setAttr(label, "text", "\"\"");
    // Even empty text keeps the height of one 17-pixel line.
    EXPECT_EQ(rectOf(label), (IRect2D{5, 6, 30, 17}));
}

TEST_F(Labels, AMultilineLabelBreaksAWordWiderThanItself) {
    const UIControlID w = window({0, 0, 200, 200});
    const UIControlID label = create("QorMultilineTextLabel", {true, w, {0, 0, 40, 10}});
    setAttr(label, "text", "\"conversion\"");
    // "conversion" is far wider than 40 pixels, so it must take more than one line.
    ASSERT_GT(rectOf(label).h, 17);
    flush();
    const IRect2D ink = inkBox({0, 0, 200, 200}, rgb(colourGrey30));
    EXPECT_LE(ink.x + ink.w, 40 + 1);  // the dark edge of the last glyph may reach one pixel further
    EXPECT_GT(ink.h, 17);
}

TEST_F(Labels, TextGrowingAtItsEndIsLaidOutAsAWholeWouldBe) {
    const UIControlID w = window({0, 0, 200, 200});
    const UIControlID growing = create("QorMultilineTextLabel", {true, w, {0, 0, 90, 10}});
    const UIControlID fresh = create("QorMultilineTextLabel", {true, w, {0, 0, 90, 10}});
    // The pieces end mid-line, with a lone line feed, and mid-sentence, so the growing label is
    // laid out again at many different ends.
    std::string text;
    const std::vector<std::string> pieces = {"Reading ",   "wall.lwo",
                                             "\n",         "Converting imported data\n",
                                             "Writing ",   "RenderMan shader file ",
                                             "stone.sl\n", "Done!\n"};
    for (const std::string& piece : pieces) {
        text += piece;
        castNString(control(growing).attributes.get("text"))->set(text);
        // Clearing first means the fresh label lays out the whole text from nothing each round.
        castNString(control(fresh).attributes.get("text"))->set("");
        castNString(control(fresh).attributes.get("text"))->set(text);
        ASSERT_EQ(rectOf(growing), rectOf(fresh)) << text;
    }
}

TEST_F(Labels, ALongMultilineLabelDrawsOnlyTheLinesInView) {
    const UIControlID w = window({0, 0, 300, 100});
    const UIControlID label = create("QorMultilineTextLabel", {true, w, {0, 0, 300, 10}});
    std::string text;
    // 2000 lines of 17 pixels reach far below the 100-pixel window.
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
    castNString(control(label).attributes.get("text"))->set(text);
    flush();
    sdl.clearCalls();
    // With the calls cleared, invalidating the window forces a full redraw whose blits alone are
    // counted.
    windows.invalidateControl(w);
    flush();
    // Six lines show in 100 rows, at most 9 glyphs each.
    EXPECT_LE(sdl.callsTo("BlitSurface").size(), 6u * 9u);
    EXPECT_GT(sdl.callsTo("BlitSurface").size(), 5u * 6u);
}

// A message area scrolled to the end of 10,000 lines, whose text stands far
// beyond the 16-bit coordinates of the window system, shows its last lines as
// a label of those lines alone does.
TEST_F(Labels, AScrollingLabelOfTenThousandLinesShowsItsLastLinesAtTheEnd) {
    const UIControlID w = window({0, 0, 400, 300});
    const UIControlID area = create("QorScrollingMultilineTextLabel", {true, w, {10, 10, 300, 200}});
    std::string text;
    for (int i = 0; i < 10'000; ++i)
        text += (i ? "\n" : "") + std::string("Reading object ") + std::to_string(i) + ".lwo";
    castNString(control(area).attributes.get("text"))->set(text);
    const UIControlID label = child(area, 1);
    // 10,000 lines × 17 pixels = 170,000, far past 16-bit coordinates.
    EXPECT_EQ(rectOf(label).h, 170'000);

    const UIAttributes& bar = control(castNUIControlID(control(area).attributes.get("scrollbar"))->get()).attributes;
    IntCell& position = *castNInt(bar.get("barpos"));
    // Range minus size is the last bar position, the scroll to the end.
    position.set(castNInt(bar.get("barrange"))->get() - castNInt(bar.get("barsize"))->get());
    // Scrolled to the end, the label's bottom meets the 200-pixel height of the area, so y is 200
    // − 170,000.
    EXPECT_EQ(rectOf(label).y + rectOf(label).h, 200);

    // A reference label holding only the last two lines, placed at y = 250 below the area.
    const UIControlID reference = create("QorMultilineTextLabel", {true, w, {10, 250, 284, 10}});
    castNString(control(reference).attributes.get("text"))->set("Reading object 9998.lwo\nReading object 9999.lwo");
    flush();
    // The bottom 34 rows of the area, from y = 176, hold the last two 17-pixel lines.
    const auto last = pixelsOf({10, 10 + 200 - 34, 284, 34}, colourSelection);
    // Guards against two empty sets comparing equal.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last, pixelsOf({10, 250, 284, 34}, colourSelection));
}

}  // namespace
}  // namespace mekalo
