// Rectangle operations, the merging of dirty rectangles, and pointer hit
// testing over controls.

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/text_output.h"
#include "toolkit/control_builder.h"
#include "toolkit/hit_testing.h"
#include "toolkit/rectangles.h"
#include "toolkit/toolkit_test_support.h"

namespace mekalo {
namespace {

// Each case is {x, y, w, h}. On each axis the overlap runs from the larger start to the smaller
// end: {5, 5, 10, 10} and {0, 0, 7, 20} give x from 5 to min(15, 7) = 7 and y from 5 to min(15,
// 20) = 15, so {5, 5, 2, 10}. A result with no area is all zero, position included.
TEST(Rectangles, IntersectionIsTheCommonPartOrAllZero) {
    struct Case {
        IRect2D a, b, expected;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},  // touching edges
             {{5, 5, 10, 10}, {0, 0, 7, 20}, {5, 5, 2, 10}},
             {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
             {{20, 20, 5, 5}, {0, 0, 10, 10}, {0, 0, 0, 0}},  // apart: not {20, 20, 0, 0}
             {{3, 3, 0, 9}, {0, 0, 10, 10}, {0, 0, 0, 0}},    // an empty operand
             {{-5, -5, 10, 10}, {0, 0, 3, 3}, {0, 0, 3, 3}},
             {{INT_MAX - 1, 0, 10, 10}, {0, 0, INT_MAX, 5}, {INT_MAX - 1, 0, 1, 5}},  // sums past 32 bits
         })
        EXPECT_EQ(intersectRects(c.a, c.b), c.expected);
}

// A width or height of zero or less leaves a rectangle out of the box. For {-4, 2, 2, 2} and {0,
// 0, 1, 1}, x runs from -4 to max(-2, 1) = 1 and y from 0 to max(4, 1) = 4, giving {-4, 0, 5, 4}.
TEST(Rectangles, UnionIsTheBoundingBoxLeavingEmptyOperandsOut) {
    struct Case {
        IRect2D a, b, expected;
    };
    for (const Case& c : std::vector<Case>{
             {{3, 3, 0, 0}, {7, 1, -2, 4}, {0, 0, 0, 0}},  // two empties, wherever they lie
             {{3, 3, 0, 5}, {1, 2, 3, 4}, {1, 2, 3, 4}},
             {{1, 2, 3, 4}, {9, 9, 5, 0}, {1, 2, 3, 4}},
             {{0, 0, 10, 10}, {20, 5, 5, 10}, {0, 0, 25, 15}},
             {{-4, 2, 2, 2}, {0, 0, 1, 1}, {-4, 0, 5, 4}},
         })
        EXPECT_EQ(unionRects(c.a, c.b), c.expected);
}

TEST(Rectangles, SmallOperations) {
    // Equality compares all four fields, so two empty rectangles at different places differ.
    EXPECT_FALSE(rectEqual({0, 0, 0, 0}, {1, 1, 0, 0}));
    EXPECT_TRUE(isEmptyRect({5, 5, 0, 3}));
    EXPECT_TRUE(isEmptyRect({5, 5, 3, -1}));
    EXPECT_FALSE(isEmptyRect({-5, -5, 1, 1}));
    EXPECT_EQ(offsetRect({1, 2, 3, 4}, -5, 10), (IRect2D{-4, 12, 3, 4}));
    // Every side moves inward by the amount, so {0, 0, 10, 8} loses 2 + 2 per axis. Once a side
    // would reach zero, as the width 2 - 1 - 1 does for {4, 4, 2, 9}, the result is all zero. A
    // negative amount grows the rectangle.
    EXPECT_EQ(insetRect({0, 0, 10, 8}, 2), (IRect2D{2, 2, 6, 4}));
    EXPECT_EQ(insetRect({4, 4, 2, 9}, 1), (IRect2D{0, 0, 0, 0}));
    EXPECT_EQ(insetRect({10, 10, 4, 4}, -2), (IRect2D{8, 8, 8, 8}));
    struct Shift {
        int length, pos, origin, expected;
    };
    // The origin moves by how far pos lies outside 0 to length. 101 is one past 100, giving 7 + 1
    // = 8, and -3 gives 7 - 3 = 4. Both 0 and 100 count as inside and keep 7.
    for (const Shift& s : std::vector<Shift>{{100, 100, 7, 7}, {100, 101, 7, 8}, {100, -3, 7, 4}, {100, 0, 7, 7}})
        EXPECT_EQ(clampShift(s.length, s.pos, s.origin), s.expected) << s.pos;
    // Results outside the int range raise Overflow: INT_MAX + 1 in x here, and below a union
    // spanning INT_MIN to INT_MAX, whose width exceeds INT_MAX.
    EXPECT_EQ(test::failureOf([] { offsetRect({INT_MAX, 0, 1, 1}, 1, 0); }), "Overflow");
    EXPECT_EQ(test::failureOf([] { unionRects({INT_MIN, 0, 1, 1}, {INT_MAX - 1, 0, 1, 1}); }), "Overflow");
}

// Merging works on a copy, so each case starts from its own list, and bug reports reach `reports`
// through `bugs`.
class Merging : public ::testing::Test {
protected:
    DirtyList merged(DirtyList list, const IRect2D& r) {
        TopLevelControls::unifyRects(list, r, bugs);
        return list;
    }
    StringOutput reports;
    TargetCell bugs{target::ToStream{&reports}};
};

// A new rectangle merges with a stored one it overlaps, and touching edges do not count. The
// merged box goes first and is tested again against the other. Otherwise the new one goes in
// front. For {5, 0, 17, 10} on a and b, it meets a, giving {0, 0, 22, 10}, which reaches into b at
// x 20, so all becomes {0, 0, 30, 10}.
TEST_F(Merging, DirtyRectanglesMergeIntoAtMostTwo) {
    const IRect2D a{0, 0, 10, 10}, b{20, 0, 10, 10};
    struct Case {
        const char* what;
        DirtyList list;
        IRect2D added;
        DirtyList expected;
    };
    // With three rectangles that do not merge, a pair whose box does not overlap the third is
    // replaced by that box. In "in a row", new with a gives {0, 0, 70, 10}, which overlaps {30, 0,
    // 10, 10}. New with that one gives {30, 0, 40, 10}, which misses a, so it is chosen.
    for (const Case& c : std::vector<Case>{
             {"first", {}, a, {a}},
             {"the same again", {a}, a, {a}},
             {"overlapping", {a}, {5, 5, 10, 10}, {{0, 0, 15, 15}}},
             {"only touching", {a}, {10, 0, 5, 5}, {{10, 0, 5, 5}, a}},
             {"apart", {a}, b, {b, a}},
             {"empty, kept", {a}, {0, 0, 0, 0}, {{0, 0, 0, 0}, a}},
             {"meets the first", {a, b}, {5, 0, 10, 10}, {{0, 0, 15, 10}, b}},
             {"meets the first, and then the second", {a, b}, {5, 0, 17, 10}, {{0, 0, 30, 10}}},
             {"meets the second", {a, b}, {25, 5, 10, 10}, {{20, 0, 15, 15}, a}},
             {"the stored two overlap", {a, {5, 5, 10, 10}}, b, {{0, 0, 15, 15}, b}},
             // Pairwise apart: the first pair whose box meets nothing else.
             {"new and first", {{0, 0, 15, 15}, {0, 15, 15, 5}}, {20, 0, 10, 5}, {{0, 0, 30, 15}, {0, 15, 15, 5}}},
             {"in a row, the second in the middle", {a, {30, 0, 10, 10}}, {60, 0, 10, 10}, {{30, 0, 40, 10}, a}},
             {"new and second",
              {{20, 30, 5, 15}, {15, 10, 15, 5}},
              {15, 0, 10, 10},
              {{15, 0, 15, 15}, {20, 30, 5, 15}}},
             {"first and second", {{20, 20, 15, 5}, {30, 0, 5, 15}}, {5, 10, 5, 15}, {{20, 0, 15, 25}, {5, 10, 5, 15}}},
         })
        EXPECT_EQ(merged(c.list, c.added), c.expected) << c.what;
    // None of these ordinary merges may report a bug.
    EXPECT_EQ(reports.text(), "");
}

// A list that already holds three is a program error: reported, then folded
// into one box; a raising target ends the merge with its exception.
TEST_F(Merging, MoreThanThreeIsReportedAndFoldedIntoOne) {
    // The far edges of the folded box are 20 + 1 = 21 and 30 + 1 = 31.
    EXPECT_EQ(merged({{0, 0, 1, 1}, {10, 10, 1, 1}, {20, 0, 1, 1}}, {5, 30, 1, 1}), (DirtyList{{0, 0, 21, 31}}));
    EXPECT_EQ(reports.text(), "Bug: TopLevelControls.unifyRects got more than 3 rectangles!\n");
    // With the raising target the same report becomes a Bug failure that ends unifyRects.
    bugs.set(target::RaiseBug{});
    DirtyList list{{0, 0, 1, 1}, {10, 10, 1, 1}, {20, 0, 1, 1}};
    EXPECT_EQ(test::failureOf([&] { TopLevelControls::unifyRects(list, {5, 30, 1, 1}, bugs); }), "Bug");
}

class HitTesting : public ::testing::Test {
protected:
    UIControlID control(const IRect2D& r, bool visible = true) {
        return ControlBuilder(toolkit, {visible, parent, r}).finish();
    }
    const ControlTable& table() { return toolkit.controls(); }

    Toolkit toolkit;
    // Members initialise in declaration order, so toolkit exists before parent is built in it.
    // Every control made by control() is a child of this visible {0, 0, 200, 200} control.
    UIControlID parent = ControlBuilder(toolkit, {true, {}, {0, 0, 200, 200}}).finish();
};

// Containment is half-open: x from 10 up to but not including 40, and y from 20 up to 60. So {39,
// 59} is inside, while {40, 20} and {10, 60} are not.
TEST_F(HitTesting, ControlsContainTheirHalfOpenRectangle) {
    const UIControlID c = control({10, 20, 30, 40});
    struct Case {
        IPoint2D p;
        bool inside;
    };
    for (const Case& k :
         std::vector<Case>{{{10, 20}, true}, {{39, 59}, true}, {{40, 20}, false}, {{10, 60}, false}, {{9, 30}, false}})
        EXPECT_EQ(containsPoint(table(), k.p, c), k.inside) << k.p.x << ", " << k.p.y;
    // A hidden control contains no point, and neither does one of zero width.
    toolkit.getControl(c).visible->set(false);
    EXPECT_FALSE(containsPoint(table(), {15, 25}, c));
    EXPECT_FALSE(containsPoint(table(), {0, 0}, control({0, 0, 0, 5})));
    EXPECT_TRUE(pointInRect({INT_MAX - 1, 0}, {INT_MAX - 1, 0, 10, 1}));  // x + w beyond 32 bits
}

TEST_F(HitTesting, PointsTranslateIntoTheControl) {
    // The control's origin is subtracted: {15, 25} - {10, 20} = {5, 5}, and {0, 0} - {-5, 0} = {5,
    // 0}.
    EXPECT_EQ(toControlCoords(table(), {15, 25}, control({10, 20, 30, 40})), (IPoint2D{5, 5}));
    EXPECT_EQ(toControlCoords(table(), {0, 0}, control({-5, 0, 10, 10})), (IPoint2D{5, 0}));
    const UIControlID farLeft = control({INT_MIN, 0, 10, 10});
    // 0 - INT_MIN does not fit an int, so the translation raises Overflow.
    EXPECT_EQ(test::failureOf([&] { toControlCoords(table(), {0, 0}, farLeft); }), "Overflow");
}

// Controls are tried in list order, and only the first that contains the point gets a route, in
// its own coordinates. Here off misses, and front takes {30, 30} unchanged. In the later call,
// back at {20, 20} gets {10, 10}. A taken flag that is already true yields no routes, and a miss
// leaves it false.
TEST_F(HitTesting, OnlyTheFirstControlContainingThePointReceivesIt) {
    const UIControlID front = control({0, 0, 50, 50}), back = control({20, 20, 50, 50}), off = control({100, 0, 5, 5});
    bool taken = false;
    std::vector<PointerRoute> routes = routeToControls(table(), {off, front, back}, {30, 30}, taken);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].control, front);
    EXPECT_EQ(routes[0].point, (IPoint2D{30, 30}));
    EXPECT_EQ(*routes[0].mark, 0);
    EXPECT_TRUE(taken);
    routes = routeToControls(table(), {back, front}, {30, 30}, taken);  // already taken
    EXPECT_TRUE(routes.empty());
    taken = false;
    routes = routeToControls(table(), {back, front}, {30, 30}, taken);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].control, back);
    EXPECT_EQ(routes[0].point, (IPoint2D{10, 10}));
    taken = false;
    EXPECT_TRUE(routeToControls(table(), {front, back}, {150, 150}, taken).empty());
    EXPECT_FALSE(taken);
}

// taken is already true when the failure comes, so front is marked as receiver before the entries
// after it are looked up.
TEST_F(HitTesting, ControlsAfterTheReceiverAreStillLookedUp) {
    const UIControlID front = control({0, 0, 50, 50}), gone = control({0, 0, 50, 50});
    toolkit.destroyControl(gone);
    bool taken = false;
    EXPECT_EQ(test::failureOf([&] { routeToControls(table(), {front, gone}, {1, 1}, taken); }), "ControlDestroyed");
    EXPECT_TRUE(taken);
}

// This walk does no hit test: every control, hidden ones too, gets a route with the same payload,
// in list order.
TEST_F(HitTesting, APlainWalkGivesEveryControlThePayload) {
    const UIControlID a = control({0, 0, 1, 1}), hidden = control({0, 0, 1, 1}, false), c = control({5, 5, 1, 1});
    const auto routes = routeToEveryControl(std::vector<UIControlID>{a, hidden, c}, std::pair<int, int>{7, 8});
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[1].first, hidden);
    for (const auto& r : routes) EXPECT_EQ(r.second, (std::pair<int, int>{7, 8}));
}

}  // namespace
}  // namespace mekalo
