/*
 * Exercises the per-control attribute table and the observable cells behind it: registering and
 * looking up names, before and after observers, reading and writing attributes as text, collecting
 * and re-applying state attributes, forwarding entries between tables, and notification callbacks.
 * Each test builds probe controls in a fresh Toolkit through makeProbe and reaches their tables
 * through getControl(...).attributes. Outcomes are checked through the cells the Probe handle
 * holds or through the shared ProbeLog that the probes write to. Failures are compared as text
 * through failureOf, so each expected string fixes both the error kind and the operation named in
 * the message.
 */
#include "toolkit/ui_attributes.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/control_builder.h"
#include "toolkit/support/probe_control.h"
#include "toolkit/toolkit.h"
#include "toolkit_test_support.h"

namespace mekalo::test {
namespace {

// Each test gets its own Toolkit and log; the log is held by shared_ptr so every probe made with
// it appends to the same entry list.
struct AttributesTest : ::testing::Test {
    Toolkit toolkit;
    std::shared_ptr<ProbeLog> log = std::make_shared<ProbeLog>();

    UIAttributes& attributesOf(const UIControlID& id) { return toolkit.getControl(id).attributes; }
    // Collects over every registered name in registration order, so the order of the result is set
    // only by collectStateAttributes, which the round-trip test relies on.
    std::vector<AttributeText> stateOf(const UIControlID& id) {
        const UIAttributes& a = attributesOf(id);
        return collectStateAttributes(a, a.names());
    }
};

// A second registration of a name fails and keeps the first entry; each control has its own table,
// so b's "text" is a different cell from a's.
TEST_F(AttributesTest, NamesAreRegisteredOncePerControl) {
    Probe a = makeProbe(toolkit, log, "a");
    Probe b = makeProbe(toolkit, log, "b");
    UIAttributes& table = attributesOf(a.id);
    // The duplicate is rejected although it carries an IntCell where the existing entry is a
    // string cell; the message names register as the operation.
    EXPECT_EQ(failureOf([&] { table.registerEntry("text", NInt{std::make_shared<IntCell>(1)}, false); }),
              "UIAttributes: Attribute text exists during register");
    EXPECT_EQ(castNString(table.get("text")), a.text) << "the first entry stays";
    // Compared as cell handles, so this checks that b has a distinct cell, not merely different
    // contents.
    EXPECT_NE(castNString(attributesOf(b.id).get("text")), a.text);
}

TEST_F(AttributesTest, AMissingNameNamesTheOperation) {
    UIAttributes& table = attributesOf(makeProbe(toolkit, log, "a").id);
    // Every throwing lookup names its own operation in the message, so a failure report shows
    // which call missed.
    EXPECT_EQ(failureOf([&] { table.get("nosuch"); }), "UIAttributes: Attribute nosuch not found during get");
    EXPECT_EQ(failureOf([&] { table.readAsString("nosuch"); }),
              "UIAttributes: Attribute nosuch not found during readAsString");
    EXPECT_EQ(failureOf([&] { table.writeAsString("nosuch", "1"); }),
              "UIAttributes: Attribute nosuch not found during writeAsString");
    EXPECT_EQ(failureOf([&] { table.getIsStateAttr("nosuch"); }),
              "UIAttributes: Attribute nosuch not found during getIsStateAttr");
    // find is the non-throwing lookup: a missing name gives nullptr instead of a failure.
    EXPECT_EQ(table.find("nosuch"), nullptr);
}

// Before-observers run before the store and still see the old value, after-observers see the new
// one, each list runs newest-registered first, and setting an equal value runs none of them.
TEST_F(AttributesTest, ASetterRunsBeforeStoreAfterNewestFirstAndNothingForAnEqualValue) {
    UIControlID owner = makeProbe(toolkit, log, "owner").id;
    BoolCell cell(false, owner);
    std::vector<std::string> calls;
    // Each observer records its label, the incoming value, the value the cell holds at call time
    // and the owner's slot index; reading cell.get() at call time is what tells a before-call from
    // an after-call.
    auto observer = [&](const char* name) {
        return [&calls, &cell, name](const bool& v, const UIControlID& o) {
            calls.push_back(std::string(name) + " new=" + (v ? "1" : "0") + " held=" + (cell.get() ? "1" : "0") +
                            " owner=#" + std::to_string(o.index()));
        };
    };
    cell.addBeforeObserver(observer("before1"));
    cell.addBeforeObserver(observer("before2"));
    cell.addAfterObserver(observer("after1"));
    cell.addAfterObserver(observer("after2"));

    // false equals the initial value, so no observer runs.
    cell.set(false);
    EXPECT_TRUE(calls.empty());
    // Flips false to true, so each of the four observers fires once with new=1.
    toggleBool(cell);
    const std::string o = " owner=#" + std::to_string(owner.index());
    EXPECT_EQ(calls, (std::vector<std::string>{"before2 new=1 held=0" + o, "before1 new=1 held=0" + o,
                                               "after2 new=1 held=1" + o, "after1 new=1 held=1" + o}));
}

// The throwing observer was added last, so it runs first on -1; the recorder never sees -1 and the
// value is not stored. On 2 both run and the recorder sees 2.
TEST_F(AttributesTest, AFailingObserverStopsTheWalk) {
    IntCell cell(0);
    std::vector<int> seen;
    cell.addBeforeObserver([&](const std::int32_t& v, const UIControlID&) { seen.push_back(v); });
    cell.addBeforeObserver([](const std::int32_t& v, const UIControlID&) {
        if (v < 0) throw Subscript();
    });
    EXPECT_EQ(failureOf([&] { cell.set(-1); }), "Subscript");
    EXPECT_EQ(cell.get(), 0) << "a failing before-observer keeps the old value";
    EXPECT_TRUE(seen.empty());
    cell.set(2);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

// A handle cell counts a change only when the slot index differs. An observer added while
// observers are running does not run in that same walk.
TEST_F(AttributesTest, HandlesCompareBySlotIndexAndLateObserversWaitForTheNextChange) {
    Probe a = makeProbe(toolkit, log, "a");
    UIControlID other = makeProbe(toolkit, log, "b").id;
    int runs = 0;
    a.peer->addAfterObserver([&](const UIControlID&, const UIControlID&) {
        ++runs;
        a.peer->addAfterObserver([&](const UIControlID&, const UIControlID&) { runs += 100; });
    });
    // First change: runs becomes 1 and a second observer is added.
    a.peer->set(other);
    EXPECT_EQ(runs, 1);
    UIControlID copy = other;
    a.peer->set(copy);
    EXPECT_EQ(runs, 1) << "the same index is no change";
    // Index 0 differs from other's index, so both observers run: the first adds 1 and registers a
    // third, the second adds 100, giving 102; the third waits for the next change.
    a.peer->set(UIControlID());
    EXPECT_EQ(runs, 102);
}

// Walks the given names, skips names that are not state attributes such as hover, and returns the
// pairs in reverse of the given order. A count of -3 is written "~3" and an empty text is written
// as a quoted empty string.
TEST_F(AttributesTest, StateAttributesAreCollectedInReverseOrder) {
    Probe p = makeProbe(toolkit, log, "p");
    p.count->set(-3);
    const UIAttributes& table = attributesOf(p.id);
    EXPECT_EQ(collectStateAttributes(table, {"text", "hover", "count"}),
              (std::vector<AttributeText>{{"count", "~3"}, {"text", "\"\""}}));
    // peer and onclick count as state attributes, though their text here is empty.
    EXPECT_EQ(collectStateAttributes(table, {"peer", "onclick"}),
              (std::vector<AttributeText>{{"onclick", ""}, {"peer", ""}}));
    EXPECT_TRUE(collectStateAttributes(table, {}).empty());
    EXPECT_TRUE(collectStateAttributes(table, {"hover"}).empty());
    // The unknown name fails inside the state test, so the failure names getIsStateAttr rather
    // than a read.
    EXPECT_EQ(failureOf([&] {
                  collectStateAttributes(table, {"text", "nosuch"});
              }),
              "UIAttributes: Attribute nosuch not found during getIsStateAttr");
}

// Each pair is written on its own: a pair that fails (an unknown name, onclick, or text whose set
// the probe rejects) does not stop the pairs after it.
TEST_F(AttributesTest, ApplyingTextsSkipsEveryFailingPair) {
    Probe p = makeProbe(toolkit, log, "p");
    // Makes the probe's behaviour throw when the text attribute is set; the check on p.text below
    // shows that the throw comes after the value is stored.
    p.behaviour->failOn("set text");
    UIAttributes& table = attributesOf(p.id);
    applyAttributeTexts(table, {{"visible", "yes"},
                                {"name", "\"main\""},
                                {"nosuch", "1"},
                                {"text", "\"hello\""},
                                {"onclick", "\"anything\""},
                                {"count", "12"}});
    EXPECT_EQ(table.readAsString("visible"), "true");
    EXPECT_EQ(p.text->get(), "hello") << "stored before its observer failed";
    EXPECT_EQ(table.readAsString("name"), "\"main\"");
    EXPECT_EQ(p.count->get(), 12) << "the pairs after a failing one still apply";
}

// Writing the same box as text logs no set. A tilde-negative x is a different box, and exactly one
// set is logged in the same text form.
TEST_F(AttributesTest, AnUnchangedBoundingBoxTextChangesNothing) {
    Probe p = makeProbe(toolkit, log, "p", {true, {}, {1, 2, 3, 4}});
    UIAttributes& table = attributesOf(p.id);
    table.writeAsString("boundingbox", "{x = 1, y = 2, w = 3, h = 4}");
    EXPECT_TRUE(log->matching("p: set").empty());
    table.writeAsString("boundingbox", "{x = ~1, y = 2, w = 3, h = 4}");
    EXPECT_EQ(log->matching("p: set"), (std::vector<std::string>{"p: set boundingbox {x = ~1, y = 2, w = 3, h = 4}"}));
}

// Forwarding registers in the frame each name of the inner table that the frame lacks, sharing the
// same cell and its state flag. The frame's own five names stay first, the inner names follow in
// their order, and the frame's name entry is not replaced.
TEST_F(AttributesTest, ForwardingSharesTheNamesTheFrameLacks) {
    UIControlID frame = ControlBuilder(toolkit, {true, {}, {0, 0, 40, 20}}).finish();
    Probe inner = makeProbe(toolkit, log, "inner", {true, frame, {2, 2, 36, 16}});
    UIAttributes& frameTable = attributesOf(frame);
    forwardAttributes(attributesOf(inner.id), frameTable);
    EXPECT_EQ(frameTable.names(),
              (std::vector<std::string>{"boundingbox", "visible", "transparent", "name", "class", "text", "items",
                                        "count", "checked", "flags", "peer", "onclick", "hover"}));
    EXPECT_EQ(castNString(frameTable.get("name")), toolkit.getControl(frame).name) << "the frame keeps its own";
    EXPECT_EQ(frameTable.getIsStateAttr("hover"), false);

    // The frame's entry is the inner cell itself, so a write through the frame lands in the inner
    // control.
    frameTable.writeAsString("text", "\"through the frame\"");
    EXPECT_EQ(inner.text->get(), "through the frame");
    // Forwarding a name the frame already has fails just as a duplicate register does.
    EXPECT_EQ(failureOf([&] { forwardAttribute(attributesOf(inner.id), frameTable, "text"); }),
              "UIAttributes: Attribute text exists during register");

    // The inner control goes first when the frame is destroyed; the frame's
    // entries keep the cells alive.
    std::weak_ptr<StringCell> text = inner.text;
    // Drops the test's own strong reference so that only the attribute tables hold the cell.
    inner = Probe();
    // The inner control was built with the frame as parent, so it is the frame's child at position
    // 0.
    toolkit.destroyControl(toolkit.getControl(frame).children->readAt(0));
    ASSERT_FALSE(text.expired());
    frameTable.writeAsString("text", "\"still here\"");
    EXPECT_EQ(frameTable.readAsString("text"), "\"still here\"");
    // Destroying the frame drops its table, the cell's last owner, so the weak pointer expires.
    toolkit.destroyControl(frame);
    EXPECT_TRUE(text.expired());
}

// Sets every attribute to hard values (quotes, backslashes, commas, an empty item, the smallest
// int32, negative box coordinates), collects them as text, applies the text to a fresh probe, and
// expects the same collection back.
TEST_F(AttributesTest, AProbesWholeStateRoundTripsThroughText) {
    Probe a = makeProbe(toolkit, log, "a", {true, {}, {5, 5, 50, 50}});
    UIAttributes& source = attributesOf(a.id);
    a.text->set("say \"hi\", \\ then go");
    for (const char* item : {"one, two", "\"quoted\"", "C:\\dir\\x.lwo", "", "plain"}) a.items->append(item);
    // The smallest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in int.
    a.count->set(-2147483647 - 1);
    a.checked->set(true);
    for (bool b : {true, false, true}) a.flags->append(b);
    source.writeAsString("boundingbox", "{x = ~20, y = ~7, w = 50, h = 50}");
    source.writeAsString("visible", "false");
    source.writeAsString("transparent", "true");
    source.writeAsString("name", "\"messages\"");
    source.writeAsString("class", "\"QorTextLabel\"");

    const std::vector<AttributeText> saved = stateOf(a.id);
    // Thirteen registered names, less hover, give 12.
    EXPECT_EQ(saved.size(), 12u) << "every attribute but \"hover\"";
    // names() runs from text to class, and collection reverses it, so class comes first and text
    // last.
    EXPECT_EQ(saved.front().name, "class");
    EXPECT_EQ(saved.back().name, "text");

    Probe b = makeProbe(toolkit, log, "b");
    applyAttributeTexts(attributesOf(b.id), saved);
    EXPECT_EQ(stateOf(b.id), saved);
    EXPECT_EQ(b.items->elements(), a.items->elements());
    // The box text "{x = ~20, y = ~7, ...}" reads back as -20 and -7.
    EXPECT_EQ(toolkit.getControl(b.id).boundingbox->get(), (IRect2D{-20, -7, 50, 50}));
}

// notify calls the callbacks newest first and joins their request lists in that order: the second
// callback's two requests come first, then the first callback's one.
TEST_F(AttributesTest, ANotificationJoinsWhatItsCallbacksYieldNewestFirst) {
    Probe p = makeProbe(toolkit, log, "p");
    ControlNotifyCell& onclick = *castControlNotify(attributesOf(p.id).get("onclick"));
    UIControlID x = makeProbe(toolkit, log, "x").id;
    UIControlID y = makeProbe(toolkit, log, "y").id;
    onclick.addCallback([&] { return RequestList{request::InvalidateControl{x}}; });
    onclick.addCallback([&] { return RequestList{request::FillChildren{y}, request::InvalidateControl{y}}; });
    std::vector<std::string> kinds;
    for (const UIRequest& r : onclick.notify()) kinds.push_back(r.kindName());
    EXPECT_EQ(kinds, (std::vector<std::string>{"FillChildren", "InvalidateControl", "InvalidateControl"}));
}

}  // namespace
}  // namespace mekalo::test
