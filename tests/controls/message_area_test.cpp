// The message area follows the end of its text while lines are appended, as
// progress lines are during a conversion, unless it was scrolled back.

#include <string>

#include <gtest/gtest.h>

#include "controls/scrolling_fixture.h"

namespace mekalo {
namespace {

class MessageArea : public test::ScrollingTest {
protected:
    MessageArea() {
        area = create("QorFramedScrollingMultilineTextLabel", {true, window({0, 0, 400, 300}), {10, 10, 300, 104}});
        text = castNString(control(area).attributes.get("text"));
        inner = child(area, 0);   // the scroll area inside the frame
        label = child(inner, 1);  // the label, the area's content
    }

    void append(const std::string& line) { text->set(text->get() + line + "\n"); }
    std::int32_t labelBottom() { return rectOf(label).y + rectOf(label).h; }
    // The thumb's cells, through the bar the area names.
    std::int32_t bar(const std::string& name) {
        return intAttr(castNUIControlID(control(area).attributes.get("scrollbar"))->get(), name);
    }
    void scrollTo(std::int32_t position) {
        setInt(castNUIControlID(control(area).attributes.get("scrollbar"))->get(), "barpos", position);
    }
    std::int32_t thumbEnd() { return bar("barpos") + bar("barsize"); }

    UIControlID area, inner, label;
    std::shared_ptr<StringCell> text;
};

TEST_F(MessageArea, AppendedLinesKeepTheLastLineInView) {
    const std::int32_t height = rectOf(inner).h;  // 100: the frame's 104 less its border
    for (int i = 0; i < 40; ++i) {
        append("Reading object " + std::to_string(i) + ".lwo");
        if (rectOf(label).h <= height) {
            EXPECT_EQ(rectOf(label).y, 0) << i;
        } else {
            EXPECT_EQ(labelBottom(), height) << i;
            EXPECT_EQ(thumbEnd(), bar("barrange")) << i;
        }
    }
    EXPECT_GT(rectOf(label).h, 6 * height);
}

TEST_F(MessageArea, ScrolledBackItStaysWhereTheReaderIs) {
    for (int i = 0; i < 20; ++i) append("line " + std::to_string(i));
    scrollTo(0);
    ASSERT_EQ(rectOf(label).y, 0);
    append("one more line");
    EXPECT_EQ(rectOf(label).y, 0);

    // Back at the end, it follows again.
    scrollTo(bar("barrange") - bar("barsize"));
    append("and another");
    EXPECT_EQ(labelBottom(), rectOf(inner).h);
}

TEST_F(MessageArea, ClearedForTheNextRunItStartsAtTheTopAndFollowsAgain) {
    for (int i = 0; i < 20; ++i) append("line " + std::to_string(i));
    text->set("");
    EXPECT_EQ(rectOf(label).y, 0);
    append("Reading a.lwo");
    EXPECT_EQ(rectOf(label).y, 0);
    for (int i = 0; i < 20; ++i) append("line " + std::to_string(i));
    EXPECT_EQ(labelBottom(), rectOf(inner).h);
}

// The last line is drawn: the area's bottom rows show the same pixels as a
// label holding only the last two lines.
TEST_F(MessageArea, TheLastLineIsOnTheScreen) {
    for (int i = 0; i < 30; ++i) append("Writing object " + std::to_string(i) + ".rib");
    append("Done!");
    const UIControlID reference = create("QorMultilineTextLabel",
                                         {true, control(area).parent, {12, 200, rectOf(label).w, 34}});
    castNString(control(reference).attributes.get("text"))->set("Writing object 29.rib\nDone!");
    flush();
    // The label's text ends with a line end, so its last 17 rows are empty.
    const IRect2D lastLines{12, 12 + rectOf(inner).h - 17 - 34, rectOf(label).w, 34};
    const auto shown = pixelsOf(lastLines, colourSelection);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, pixelsOf({12, 200, rectOf(label).w, 34}, colourSelection));
}

// Inside its frame the label is as wide as the area less the bar, so its
// lines wrap before the bar's frame (at x = 292 of the window), and an empty
// label fits the area: its thumb takes the whole range.
TEST_F(MessageArea, TheTextWrapsBeforeTheBar) {
    EXPECT_EQ(rectOf(label), (IRect2D{0, 0, rectOf(inner).w - kScrollBarWidth, rectOf(inner).h}));
    EXPECT_EQ(bar("barsize"), bar("barrange"));
    std::string words;
    for (int i = 0; i < 12; ++i) words += "Reading object " + std::to_string(i * 37) + " of the brush, ";
    text->set(words);
    flush();
    ASSERT_GT(rectOf(label).h, rectOf(inner).h);
    // The bar frame's edge (grey 0.5) and inner ring (black) along the text.
    EXPECT_EQ(screenRows({292, 14, 2, 96}, test::kScrollLegend), test::Rows(96, "mb"));
}

}  // namespace
}  // namespace mekalo
