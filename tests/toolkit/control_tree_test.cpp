/*
 * Tests the control tree and the observable arrays it is built from: array growth, insertion and
 * deletion, out-of-range failures, the requests an array issues around each change, creating
 * controls with their standard attributes and parent links, and destroying whole subtrees. The
 * fixture installs handlers for two request kinds so that each request shows up in the shared
 * ProbeLog. InvalidateControl makes the named probe log its origin's index, and InvalidateOrigin
 * makes the origin probe log "origin". Assertions compare log entries, children lists and handle
 * indices, which drop to 0 once a control is destroyed.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/control_builder.h"
#include "toolkit/observable_array.h"
#include "toolkit/support/probe_control.h"
#include "toolkit/toolkit.h"
#include "toolkit_test_support.h"

namespace mekalo::test {
namespace {

struct ControlTreeTest : ::testing::Test {
    Toolkit toolkit;
    std::shared_ptr<ProbeLog> log = std::make_shared<ProbeLog>();

    // The handlers are installed in the constructor so they are in place before any probe is made.
    ControlTreeTest() {
        // A request names a probe; its handler makes that probe log the origin.
        toolkit.requests().setHandler<request::InvalidateControl>(
            [this](const request::InvalidateControl& r, const UIControlID& origin) {
                probe(r.control).note("request from #" + std::to_string(origin.index()));
            });
        toolkit.requests().setHandler<request::InvalidateOrigin>(
            [this](const request::InvalidateOrigin&, const UIControlID& origin) { probe(origin).note("origin"); });
    }

    // Requires the control's behaviour to be a ProbeBehaviour; every control this fixture makes
    // comes from makeProbe.
    ProbeBehaviour& probe(const UIControlID& id) {
        return static_cast<ProbeBehaviour&>(*toolkit.getControl(id).behaviour);
    }
    UIControlID make(const std::string& label, UIControlID parent = {}) {
        return makeProbe(toolkit, log, label, {true, parent, {}}).id;
    }
    std::vector<UIControlID> childrenOf(const UIControlID& id) { return toolkit.getControl(id).children->elements(); }
};

// Capacity rule: a full array below 32 grows to 32 and one at 32 or more doubles, so 0 and 15 both
// go to 32 and 64 goes to 128.
TEST_F(ControlTreeTest, ArraysGrowTo32ThenDouble) {
    struct Case {
        std::int32_t capacity;  // a full array of this capacity
        std::int32_t grownTo;
    };
    for (const Case c : {Case{0, 32}, Case{15, 32}, Case{32, 64}, Case{64, 128}}) {
        // The third argument is the starting capacity; filling exactly to it makes the next append
        // the one that grows.
        StringsCell a(toolkit.requests(), {}, c.capacity);
        for (std::int32_t i = 0; i < c.capacity; ++i) a.append(std::to_string(i));
        ASSERT_EQ(a.capacity(), c.capacity);
        a.append("last");
        EXPECT_EQ(a.capacity(), c.grownTo) << c.capacity;
        EXPECT_EQ(a.count(), c.capacity + 1);
        EXPECT_EQ(a.readAt(c.capacity), "last");
        // A capacity of 0 leaves no earlier element to check.
        if (c.capacity > 0) {
            EXPECT_EQ(a.readAt(0), "0");
        }
    }
}

// insertAt shifts the entries from its position one place right and deleteAt shifts later ones
// left. For example [a,b] with x at 0 becomes [x,a,b], and then y at 2 gives [x,a,y,b].
TEST_F(ControlTreeTest, InsertingAndDeletingMoveTheOtherEntries) {
    StringsCell a(toolkit.requests(), {});
    a.append("a");
    a.append("b");
    a.insertAt(0, "x");
    a.insertAt(2, "y");
    EXPECT_EQ(a.elements(), (std::vector<std::string>{"x", "a", "y", "b"}));
    a.deleteAt(1);
    EXPECT_EQ(a.elements(), (std::vector<std::string>{"x", "y", "b"}));
    a.deleteAt(2);
    EXPECT_EQ(a.elements(), (std::vector<std::string>{"x", "y"}));
}

// Valid positions are 0 to count for insertAt and 0 to count-1 for deleteAt and readAt. A bad
// position fails before the before-change request runs, so nothing is logged and the count stays
// at 5. A negative position appears with a tilde, and a negative readAt fails as Subscript
// instead.
TEST_F(ControlTreeTest, PositionsOutsideTheArrayFailWithTheirTextsAndRunNothing) {
    UIControlID owner = make("o");
    UIControlID watcher = make("w");
    StringsCell a(toolkit.requests(), owner);
    a.addBeforeChange(request::InvalidateControl{watcher});
    for (const char* s : {"a", "b", "c", "d", "e"}) a.append(s);
    // Clears the requests logged by the appends, so only requests from the failing calls could
    // show.
    log->entries.clear();
    struct Case {
        std::function<void()> step;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {[&] { a.insertAt(6, "z"); }, "IndexOutOfRange: insertAt 6"},
        {[&] { a.insertAt(-1, "z"); }, "IndexOutOfRange: insertAt ~1"},
        {[&] { a.deleteAt(5); }, "IndexOutOfRange: deleteAt 5"},
        {[&] { a.deleteAt(-1); }, "IndexOutOfRange: deleteAt ~1"},
        {[&] { a.readAt(5); }, "IndexOutOfRange: readAt"},
        {[&] { a.readAt(-1); }, "Subscript"},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf(c.step), c.failure);
    EXPECT_EQ(a.count(), 5);
    EXPECT_TRUE(log->entries.empty());
}

// Both change requests go out with the array's owner as origin. Creating a child appends it to its
// parent's children, and destroying it removes it; each of these is one change.
TEST_F(ControlTreeTest, ChangeRequestsRunAroundEveryChangeWithTheOwnerAsOrigin) {
    UIControlID owner = make("owner");
    UIControlID before = make("before");
    UIControlID after = make("after");
    ControlList& children = *toolkit.getControl(owner).children;
    children.addBeforeChange(request::InvalidateControl{before});
    children.addAfterChange(request::InvalidateControl{after});
    log->entries.clear();

    UIControlID child = make("child", owner);
    EXPECT_EQ(childrenOf(owner), (std::vector<UIControlID>{child}));
    const std::string from = "request from #" + std::to_string(owner.index());
    EXPECT_EQ(log->entries, (std::vector<std::string>{"before: " + from, "after: " + from}));

    log->entries.clear();
    toolkit.destroyControl(child);
    // The child is removed from its parent's list before its own cleanup is logged.
    EXPECT_EQ(log->entries, (std::vector<std::string>{"before: " + from, "after: " + from, "child: cleanup"}));
    EXPECT_TRUE(childrenOf(owner).empty());
}

// Each request in controlCreatedRequests runs with the new control as origin. A probe's table
// lists its own names first and then the five standard ones, whose entries are the control
// record's own cells, with class empty and transparent false.
TEST_F(ControlTreeTest, ANewControlHasItsAttributesAndSitsUnderItsParent) {
    toolkit.controlCreatedRequests().push_back(request::InvalidateOrigin{});
    UIControlID window = make("window");
    UIControlID a = make("a", window);
    UIControlID b = make("b", window);
    EXPECT_EQ(childrenOf(window), (std::vector<UIControlID>{a, b}));
    EXPECT_EQ(log->entries, (std::vector<std::string>{"window: origin", "a: origin", "b: origin"}));

    const UIControl& c = toolkit.getControl(a);
    EXPECT_EQ(c.parent, window);
    EXPECT_EQ(c.attributes.names(),
              (std::vector<std::string>{"text", "items", "count", "checked", "flags", "peer", "onclick", "hover",
                                        "boundingbox", "visible", "transparent", "name", "class"}));
    EXPECT_EQ(castNString(c.attributes.get("name")), c.name) << "the standard attributes are the record's cells";
    EXPECT_EQ(c.attributes.readAsString("class"), "\"\"");
    EXPECT_EQ(c.attributes.readAsString("transparent"), "false");

    // The builder's visible flag and box go straight into the record's cells.
    ControlBuilder hidden(toolkit, {false, window, {1, 2, 3, 4}});
    EXPECT_EQ(hidden.control().visible->get(), false);
    EXPECT_EQ(hidden.control().boundingbox->get(), (IRect2D{1, 2, 3, 4}));
}

// The parent is checked before an index is allocated, so the failed make uses no index and the
// next control gets bare's index plus 1.
TEST_F(ControlTreeTest, AParentThatIsNoControlFailsBeforeAnIndexIsTaken) {
    UIControlID bare = toolkit.controls().allocateControlID();  // a slot never filled
    EXPECT_EQ(failureOf([&] { make("orphan", bare); }), "InvalidControlID");
    EXPECT_EQ(make("after").index(), bare.index() + 1);
}

// Children are destroyed depth-first in list order, each running the destroyed requests and then
// its cleanup, with the window last. That makes 10 entries for 5 controls. A second destruction
// through the handles, now set to 0, does nothing.
TEST_F(ControlTreeTest, DestroyingAWindowDestroysItsSubtreeDepthFirstOnce) {
    UIControlID window = make("w");
    UIControlID a = make("a", window);
    UIControlID a1 = make("a1", a);
    UIControlID a2 = make("a2", a);
    UIControlID b = make("b", window);
    toolkit.controlDestroyedRequests().push_back(request::InvalidateOrigin{});
    log->entries.clear();

    toolkit.destroyControl(window);
    EXPECT_EQ(log->matching("a"), (std::vector<std::string>{"a1: origin", "a1: cleanup", "a2: origin", "a2: cleanup",
                                                            "a: origin", "a: cleanup"}));
    EXPECT_EQ(log->entries.back(), "w: cleanup");
    EXPECT_EQ(log->matching("b"), (std::vector<std::string>{"b: origin", "b: cleanup"}));
    EXPECT_EQ(log->entries.size(), 10u);
    for (const UIControlID& id : {window, a, a1, a2, b}) EXPECT_EQ(id.index(), 0);

    log->entries.clear();
    toolkit.destroyControl(window);
    toolkit.destroyControl(a1);
    EXPECT_TRUE(log->entries.empty()) << "a second destruction does nothing";
}

// The handle given may be held by a control of the subtree, such as a
// child's parent: the whole subtree still goes.
TEST_F(ControlTreeTest, AWindowNamedByItsChildsParentFieldGoesWhole) {
    UIControlID window = make("w");
    UIControlID a = make("a", window);
    log->entries.clear();
    toolkit.destroyControl(toolkit.getControl(a).parent);
    EXPECT_EQ(log->entries, (std::vector<std::string>{"a: cleanup", "w: cleanup"}));
    EXPECT_EQ(window.index(), 0);
    EXPECT_EQ(a.index(), 0);
}

// a appears twice in the window's children, yet it is cleaned up once and the window still goes.
TEST_F(ControlTreeTest, AChildListedTwiceStillLetsItsParentGo) {
    UIControlID window = make("w");
    UIControlID a = make("a", window);
    toolkit.getControl(window).children->append(a);
    toolkit.destroyControl(window);
    EXPECT_EQ(log->matching("a"), (std::vector<std::string>{"a: cleanup"}));
    EXPECT_EQ(window.index(), 0);
}

// The window is index 1 and a is index 2. With a taken out of the children list, destroying a
// fails and a keeps slot 2.
TEST_F(ControlTreeTest, AChildMissingFromItsParentFailsTheDestruction) {
    UIControlID window = make("w");
    UIControlID a = make("a", window);
    toolkit.getControl(window).children->deleteAt(0);
    EXPECT_EQ(failureOf([&] { toolkit.destroyControl(a); }),
              "ChildNotInParent: Internal error: Child not found in parent control!");
    EXPECT_EQ(a.index(), 2) << "the control stays";
}

// When cleanup throws, destruction stops and the control is still reachable through its unchanged
// handle.
TEST_F(ControlTreeTest, AFailingCleanupLeavesTheControlInItsSlot) {
    Probe p = makeProbe(toolkit, log, "p");
    p.behaviour->failOn("cleanup");
    EXPECT_EQ(failureOf([&] { toolkit.destroyControl(p.id); }), "Probe: p: cleanup");
    EXPECT_NE(p.id.index(), 0);
    EXPECT_EQ(toolkit.getControl(p.id).id, p.id);
}

}  // namespace
}  // namespace mekalo::test
