// Scroll areas: where the bar goes, the thumb derived from the content, and
// the content following the thumb.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scrolling_fixture.h"
#include "errors/exceptions.h"

namespace mekalo {
namespace {

class ScrollAreas : public test::ScrollingTest {
protected:
    // An area of that size at (10, 10) of a window, holding one linked
    // content control of the height at y = 0, with "barrange" set to the
    // area's height as the examples take it.
    void makeArea(std::int32_t w, std::int32_t h, std::int32_t contentHeight) {
        const UIControlID win = window({0, 0, 400, 400});
        area = create("QorVertScrollArea", {true, win, {10, 10, w, h}});
        setInt(frameOf(area), "barrange", h);
        content = create("QorFrameForChild", {true, area, {0, 0, w - 16, contentHeight}});
        linkScrollContent(services, area, content);
    }
    std::int32_t contentY() { return rectOf(content).y; }
    void moveContent(std::int32_t y, std::int32_t h) {
        IRect2D r = rectOf(content);
        r.y = y;
        r.h = h;
        setControlRect(*control(content).boundingbox, r);
    }

    UIControlID area, content;
};

TEST_F(ScrollAreas, TheBarStandsAlongTheRightEdgeAndFollowsTheArea) {
    const UIControlID w = window();
    const UIControlID a = create("QorVertScrollArea", {true, w, {5, 5, 200, 100}});
    const UIControlID frame = child(a, 0);
    EXPECT_EQ(attr(a, "scrollbar"), "");  // a handle has no text form
    EXPECT_EQ(castNUIControlID(control(a).attributes.get("scrollbar"))->get(), frame);
    EXPECT_FALSE(control(a).attributes.getIsStateAttr("scrollbar"));
    EXPECT_EQ(rectOf(frame), (IRect2D{184, 0, 16, 100}));
    EXPECT_EQ(rectOf(barOf(a)), (IRect2D{2, 2, 12, 96}));
    // Only the bar: the thumb takes the whole range, which is the bar's length.
    EXPECT_EQ(intAttr(frame, "barrange"), 96);
    EXPECT_EQ(intAttr(frame, "barsize"), 96);
    EXPECT_EQ(intAttr(frame, "barpos"), 0);

    setControlRect(*control(a).boundingbox, {5, 5, 250, 120});
    EXPECT_EQ(rectOf(frame), (IRect2D{234, 0, 16, 120}));
    EXPECT_EQ(rectOf(barOf(a)), (IRect2D{2, 2, 12, 116}));
    EXPECT_EQ(intAttr(frame, "barrange"), 116);
    EXPECT_EQ(intAttr(frame, "barsize"), 116);
}

TEST_F(ScrollAreas, TheThumbShowsWhichPartOfTheContentIsInView) {
    makeArea(200, 300, 900);
    EXPECT_EQ(intAttr(frameOf(area), "barsize"), 100);
    EXPECT_EQ(intAttr(frameOf(area), "barpos"), 0);
    moveContent(-300, 900);
    EXPECT_EQ(intAttr(frameOf(area), "barsize"), 100);
    EXPECT_EQ(intAttr(frameOf(area), "barpos"), 100);
    EXPECT_EQ(contentY(), -300);
}

TEST_F(ScrollAreas, TheContentFollowsTheThumbAndTheBarStays) {
    makeArea(200, 300, 900);
    const IRect2D bar = rectOf(child(area, 0));
    struct Case {
        std::int32_t pos, contentY;
    };
    for (const Case& c : {Case{50, -150}, Case{0, 0}, Case{200, -600}, Case{1, -3}}) {
        setInt(frameOf(area), "barpos", c.pos);
        EXPECT_EQ(contentY(), c.contentY) << c.pos;
        EXPECT_EQ(rectOf(child(area, 0)), bar);
        EXPECT_EQ(intAttr(frameOf(area), "barsize"), 100);  // moving the content left the thumb alone
        EXPECT_EQ(intAttr(frameOf(area), "barpos"), c.pos);
    }
}

TEST_F(ScrollAreas, ContentThatFitsStaysWhereItIsWhateverThePosition) {
    makeArea(200, 300, 100);
    EXPECT_EQ(intAttr(frameOf(area), "barsize"), 300);
    setInt(frameOf(area), "barpos", 40);  // the thumb's free run is 0
    EXPECT_EQ(contentY(), 0);
}

TEST_F(ScrollAreas, AnAreaWithoutHeightIsMadeAndScrollsNothing) {
    const UIControlID w = window();
    const UIControlID a = create("QorVertScrollArea", {true, w, {0, 0, 100, 0}});
    EXPECT_EQ(intAttr(frameOf(a), "barsize"), intAttr(frameOf(a), "barrange"));
    EXPECT_EQ(intAttr(frameOf(a), "barpos"), 0);
    const UIControlID list = create("QorListBox", {true, w, {0, 0, 100, 0}});
    setInt(frameOf(list), "barpos", 3);
    EXPECT_EQ(rectOf(listOf(list)).y, 0);
}

TEST_F(ScrollAreas, ContentScrolledOutOfSightComesBackWhenItShrinks) {
    makeArea(200, 300, 900);
    setInt(frameOf(area), "barpos", 200);
    ASSERT_EQ(contentY(), -600);
    moveContent(-600, 700);  // its end now at 100: it moves down to end on the area's bottom
    EXPECT_EQ(contentY(), -400);
    EXPECT_EQ(intAttr(frameOf(area), "barpos"), 300 - intAttr(frameOf(area), "barsize"));
    moveContent(-400, 100);  // wholly above: back to the top
    EXPECT_EQ(contentY(), 0);
    EXPECT_EQ(intAttr(frameOf(area), "barsize"), 300);
    EXPECT_EQ(intAttr(frameOf(area), "barpos"), 0);
}

TEST_F(ScrollAreas, AVeryTallContentKeepsAThumbThatReachesBothEnds) {
    makeArea(200, 300, 1'700'000);
    EXPECT_EQ(intAttr(frameOf(area), "barsize"), kMinScrollThumb);
    setInt(frameOf(area), "barpos", 300 - kMinScrollThumb);
    EXPECT_EQ(contentY(), 300 - 1'700'000);  // the last pixel row on the bottom edge
    moveContent(-850'000, 1'700'000);
    EXPECT_EQ(intAttr(frameOf(area), "barpos"), (850'000LL * (300 - kMinScrollThumb)) / (1'700'000 - 300));
    EXPECT_EQ(contentY(), -850'000);  // where the thumb says it is
}

TEST_F(ScrollAreas, APositionTheContentCannotReachRaisesOverflowAndMovesNothing) {
    makeArea(200, 300, INT_MAX);
    setInt(frameOf(area), "barsize", 299);
    EXPECT_THROW(setInt(frameOf(area), "barpos", 1'000'000), Overflow);
    EXPECT_EQ(contentY(), 0);
}

TEST_F(ScrollAreas, TheAreaIsDarkGreyBehindItsContent) {
    makeArea(100, 50, 20);
    flush();
    EXPECT_EQ(pixel(10 + 50, 10 + 40), test::rgb(colourGrey20));
    EXPECT_EQ(pixel(10 + 84, 10), test::rgb(grey(0.5)));  // the bar's frame
}

}  // namespace
}  // namespace mekalo
