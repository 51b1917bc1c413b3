// Scroll bars: their cells, the thumb they draw and the key step.

#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "controls/scrolling_fixture.h"

namespace mekalo {
namespace {

using test::kScrollLegend;
using test::Rows;
using ScrollBars = test::ScrollingTest;

// A bar's range is its length along its own axis, 200 for the vertical bar and 300 for the
// horizontal one, and a new thumb covers all of it; size and position are state attributes, the
// range is not.
TEST_F(ScrollBars, ANewBarHasAThumbOfItsWholeLength) {
    const UIControlID w = window();
    const UIControlID v = create("QorVertScrollBar", {true, w, {0, 0, 16, 200}});
    const UIControlID h = create("QorHorizScrollBar", {true, w, {0, 0, 300, 16}});
    for (auto [bar, length] : {std::pair{v, 200}, {h, 300}}) {
        EXPECT_EQ(intAttr(bar, "barsize"), length);
        EXPECT_EQ(intAttr(bar, "barpos"), 0);
        EXPECT_EQ(intAttr(bar, "barrange"), length);
        EXPECT_TRUE(control(bar).attributes.getIsStateAttr("barsize"));
        EXPECT_TRUE(control(bar).attributes.getIsStateAttr("barpos"));
        EXPECT_FALSE(control(bar).attributes.getIsStateAttr("barrange"));
    }
    // The framed bars share the inner bar's cells.
    const UIControlID framed = create("QorFramedVertScrollBar", {true, w, {0, 0, 20, 100}});
    // Set on the framed bar, the position lands in its inner bar at child 0, while the framed bar
    // reports its own height of 100 as the range.
    setAttr(framed, "barpos", "7");
    EXPECT_EQ(intAttr(child(framed, 0), "barpos"), 7);
    EXPECT_EQ(intAttr(framed, "barrange"), 100);
}

TEST_F(ScrollBars, TheThumbIsARaisedBoxOnTheDarkTrack) {
    const UIControlID w = window({0, 0, 12, 10});
    const UIControlID v = create("QorVertScrollBar", {true, w, {1, 1, 4, 6}});
    const UIControlID h = create("QorHorizScrollBar", {true, w, {6, 1, 6, 4}});
    setInt(v, "barsize", 3);
    setInt(v, "barpos", 1);
    setInt(h, "barsize", 3);
    setInt(h, "barpos", 2);
    flush();
    // The vertical thumb of 3 fills rows 2 to 4, one below the bar's top at y = 1, and the
    // horizontal one fills columns 8 to 10, two right of x = 6; each is lit along its top and left
    // and dark along its right and bottom, with the track around it.
    EXPECT_EQ(screenRows({0, 0, 12, 8}, kScrollLegend), (Rows{
                                                            "wwwwwwwwwwww",
                                                            "wddddwddLLDd",
                                                            "wLLLDwddLcDd",
                                                            "wLccDwddLcDd",
                                                            "wDDDDwddDDDd",
                                                            "wddddwwwwwww",
                                                            "wddddwwwwwww",
                                                            "wwwwwwwwwwww",
                                                        }));
}

TEST_F(ScrollBars, AThumbLongerThanTheBarIsCutAndOneFarAwayIsNotDrawn) {
    const UIControlID w = window({0, 0, 300, 40});
    const UIControlID h = create("QorHorizScrollBar", {true, w, {0, 0, 300, 16}});
    const UIControlID v = create("QorVertScrollBar", {true, w, {0, 20, 16, 20}});
    // The 500-long thumb is cut at the bar's end, so its dark edge shows at column 299 and row 15
    // with its face just inside.
    setInt(h, "barsize", 500);
    setInt(v, "barpos", INT_MAX);  // any position is taken; nothing of it shows
    flush();
    // Neither the oversized thumb nor the far position made a drawing job fail; the vertical bar
    // shows only its dark track, grey 0.2.
    EXPECT_EQ(jobFailures, std::vector<std::string>{});
    EXPECT_EQ(pixel(0, 0), test::rgb(grey(0.35 + 0.3)));
    EXPECT_EQ(pixel(299, 15), test::rgb(grey(0.35 - 0.3)));  // the dark edge of the cut thumb
    EXPECT_EQ(pixel(298, 14), test::rgb(colourGrey35));
    EXPECT_EQ(pixel(5, 30), test::rgb(colourGrey20));
}

}  // namespace
}  // namespace mekalo
