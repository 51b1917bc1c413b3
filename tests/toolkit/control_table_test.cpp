/*
 * Checks the control slot table: how control indices are handed out and reused, how the table
 * grows, how PerControlTable instances registered with its callbacks are resized and cleared, and
 * how getControl and pathToRoot report handles that no longer name a control or never did. Handles
 * are UIControlID values whose copies share one cell, so destroying a control sets the index to 0
 * in every copy. The fixture's table starts at 16 slots so that growth is easy to reach.
 */
#include "toolkit/control_table.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/per_control_table.h"
#include "toolkit/support/probe_control.h"
#include "toolkit/toolkit.h"
#include "toolkit_test_support.h"

namespace mekalo::test {
namespace {

struct ControlTableTest : ::testing::Test {
    // Index 0 is the none handle and is never handed out, so 15 controls fill this table.
    Toolkit toolkit{16};
    std::shared_ptr<ProbeLog> log = std::make_shared<ProbeLog>();

    UIControlID make(UIControlID parent = {}) { return makeProbe(toolkit, log, "p", {true, parent, {}}).id; }
    std::vector<UIControlID> makeMany(int n) {
        std::vector<UIControlID> ids;
        for (int i = 0; i < n; ++i) ids.push_back(make());
        return ids;
    }
    static std::vector<std::int32_t> indices(const std::vector<UIControlID>& ids) {
        std::vector<std::int32_t> out;
        for (const UIControlID& id : ids) out.push_back(id.index());
        return out;
    }
};

// The search for a free index starts after the last index taken and wraps. After six controls and
// the destruction of index 3, the next nine get 7 to 15, then the wrap finds 3. Once 1 to 15 are
// all taken, the table doubles from 16 to 32 and the new control gets 16.
TEST_F(ControlTableTest, HandlesAreTakenFromOneOnAndAFreedOneOnlyWhenTheSearchWraps) {
    std::vector<UIControlID> first = makeMany(6);
    EXPECT_EQ(indices(first), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));

    UIControlID three = first[2];
    toolkit.destroyControl(three);
    EXPECT_EQ(three.index(), 0);
    EXPECT_EQ(first[2].index(), 0) << "every copy of a handle shares its cell";

    // The hint stands at 7: the free index 3 is found only after 7 to 15.
    EXPECT_EQ(indices(makeMany(9)), (std::vector<std::int32_t>{7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(make().index(), 3);
    EXPECT_EQ(toolkit.controls().length(), 16);

    // Every index of 1 to 15 is taken: the table doubles and the new control gets 16.
    EXPECT_EQ(make().index(), 16);
    EXPECT_EQ(toolkit.controls().length(), 32);
    EXPECT_EQ(make().index(), 17);
}

// A resize callback is called with the current length as soon as it is added, resize callbacks run
// newest first, release callbacks get the slot index on destruction, and a PerControlTable keeps
// its contents when it grows and fills new slots with its default.
TEST_F(ControlTableTest, PerControlTablesFollowTheTableThroughTheCallbacks) {
    std::vector<std::string> messages;
    auto record = [&](const char* who) {
        return [&messages, who](const ControlTableMessage& m) {
            messages.push_back(std::string(who) +
                               (m.kind == ControlTableMessage::Kind::Resize ? " resize " : " release ") +
                               std::to_string(m.n));
        };
    };
    ControlTableCallbacks& callbacks = toolkit.controls().callbacks();
    callbacks.addResizeCallback(record("a"));
    EXPECT_EQ(messages, (std::vector<std::string>{"a resize 16"})) << "a new table gets the length at once";

    // The table joins the callbacks with -1 as the value for every slot, existing or new.
    PerControlTable<int> marks(callbacks, -1);
    ASSERT_EQ(marks.length(), 16);
    callbacks.addCallback(record("a"));
    callbacks.addResizeCallback(record("b"));
    messages.clear();

    // Fills indices 1 to 15, so the next make forces the doubling.
    std::vector<UIControlID> ids = makeMany(15);
    marks.at(5) = 7;
    marks.at(9) = 9;
    UIControlID grown = make();
    EXPECT_EQ(grown.index(), 16);
    // b was added after a, so b's resize message comes first.
    EXPECT_EQ(messages, (std::vector<std::string>{"b resize 32", "a resize 32"})) << "newest first";
    EXPECT_EQ(marks.length(), 32);
    EXPECT_EQ(marks.at(5), 7);
    EXPECT_EQ(marks.at(16), -1);
    EXPECT_EQ(marks.at(31), -1);

    PerControlTable<std::string> later(callbacks, "empty");
    EXPECT_EQ(later.length(), 32);
    EXPECT_EQ(marks.at(5), 7) << "registering another table keeps the contents";

    messages.clear();
    // Indices start at 1, so the fifth control holds slot 5.
    toolkit.destroyControl(ids[4]);  // slot 5
    EXPECT_EQ(messages, (std::vector<std::string>{"a release 5"}));
    // The release puts the slot back to the table's default; other slots keep their values.
    EXPECT_EQ(marks.at(5), -1);
    EXPECT_EQ(marks.at(9), 9);

    // Valid positions are 0 to length-1; both ends fail as Subscript.
    EXPECT_EQ(failureOf([&] { marks.at(32); }), "Subscript");
    EXPECT_EQ(failureOf([&] { marks.at(-1); }), "Subscript");
}

// getControl fails in three ways: ControlDestroyed for a handle whose index was set to 0
// (including the none handle), Subscript for an index past the table's length, and
// InvalidControlID for a slot that was allocated but never filled.
TEST_F(ControlTableTest, GetControlTellsDestroyedBeyondAndEmptySlots) {
    Toolkit small(4);
    UIControlID a = makeProbe(small, log, "a").id;
    UIControlID b = makeProbe(small, log, "b").id;
    UIControlID kept = b;
    makeProbe(small, log, "c");
    small.destroyControl(b);
    UIControlID d = makeProbe(small, log, "d").id;
    // a, b and c take 1 to 3 of the 4 slots; after b goes, the search finds no index past 3 and
    // wraps to 2.
    ASSERT_EQ(d.index(), 2) << "the slot of b went to d";
    EXPECT_EQ(failureOf([&] { small.getControl(kept); }), "ControlDestroyed");
    EXPECT_EQ(failureOf([&] { small.getControl(UIControlID()); }), "ControlDestroyed");
    EXPECT_EQ(small.getControl(a).id, a);

    // The fixture's sixth control has index 6, past the small table's length of 4.
    UIControlID far = makeMany(6).back();  // index 6 of the other table
    EXPECT_EQ(failureOf([&] { small.getControl(far); }), "Subscript");

    UIControlID bare = small.controls().allocateControlID();  // allocated, never stored
    EXPECT_EQ(failureOf([&] { small.getControl(bare); }), "InvalidControlID");
}

// pathToRoot lists the ancestors from the root down and ends with the control itself.
TEST_F(ControlTableTest, PathToRootRunsFromTheWindowDownToTheControl) {
    UIControlID window = make();
    UIControlID child = make(window);
    UIControlID grandchild = make(child);
    EXPECT_EQ(toolkit.controls().pathToRoot(window), (std::vector<UIControlID>{window}));
    EXPECT_EQ(toolkit.controls().pathToRoot(grandchild), (std::vector<UIControlID>{window, child, grandchild}));
    EXPECT_EQ(failureOf([&] { toolkit.controls().pathToRoot(UIControlID()); }), "ControlDestroyed");
}

}  // namespace
}  // namespace mekalo::test
