/*
 * Tests UIRequestExecutor on a toolkit whose controls are probes that log what they receive. The
 * fixture registers handlers for three request kinds. Two make the named probe log the origin's
 * index, and FillChildren runs the shared `nested` list from inside its handler. Each test fills
 * `nested` where needed and runs a list with executeUIRequests, or with executeExtended after
 * retagRequests. It then compares the probe log, or the cells it handed to the requests, with what
 * it expects.
 */
#include "toolkit/request_executor.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/support/probe_control.h"
#include "toolkit/toolkit.h"
#include "toolkit_test_support.h"

namespace mekalo::test {
namespace {

// InvalidateControl and InvalidateControlAlt make the named probe log the
// origin; FillChildren runs the list held in `nested` with the named control
// as origin, so a request can run a list of its own.
struct ExecutorTest : ::testing::Test {
    Toolkit toolkit;
    std::shared_ptr<ProbeLog> log = std::make_shared<ProbeLog>();
    // Read only when a FillChildren handler runs, so a test may set it after construction and
    // before executing.
    RequestList nested;

    ExecutorTest() {
        UIRequestExecutor& x = toolkit.requests();
        x.setHandler<request::InvalidateControl>([this](const request::InvalidateControl& r, const UIControlID& o) {
            probe(r.control).note("invalidate from #" + std::to_string(o.index()));
        });
        x.setHandler<request::InvalidateControlAlt>(
            [this](const request::InvalidateControlAlt& r, const UIControlID& o) {
                probe(r.control).note("invalidate from #" + std::to_string(o.index()));
            });
        x.setHandler<request::FillChildren>([this](const request::FillChildren& r, const UIControlID&) {
            // The nested list runs to completion inside this call, so its entries log before the
            // outer list's next request.
            toolkit.requests().executeUIRequests(nested, r.control);
        });
    }

    ProbeBehaviour& probe(const UIControlID& id) {
        // The cast holds only for controls made through make, whose behaviour is a probe.
        return static_cast<ProbeBehaviour&>(*toolkit.getControl(id).behaviour);
    }
    UIControlID make(const std::string& label) { return makeProbe(toolkit, log, label).id; }
    static std::string from(const UIControlID& id) { return "invalidate from #" + std::to_string(id.index()); }
};

TEST_F(ExecutorTest, AListRunsInOrderAndANestedListFirst) {
    UIControlID a = make("a"), b = make("b"), c = make("c"), origin = make("origin");
    // An empty list runs nothing and logs nothing.
    toolkit.requests().executeUIRequests({}, origin);
    EXPECT_TRUE(log->entries.empty());

    nested = {request::InvalidateControl{b}, request::InvalidateControlAlt{b}};
    const RequestList list = {request::InvalidateControl{a}, request::FillChildren{c},
                              request::InvalidateControlAlt{c}};
    toolkit.requests().executeUIRequests(list, origin);
    // The two nested entries log c as origin because FillChildren{c} ran them with c. They fall
    // between a's entry and the final c entry.
    const std::vector<std::string> once = {"a: " + from(origin), "b: " + from(c), "b: " + from(c),
                                           "c: " + from(origin)};
    EXPECT_EQ(log->entries, once);

    log->entries.clear();
    // retagRequests converts the same list to the extended kinds, and the log must match entry for
    // entry.
    toolkit.requests().executeExtended(retagRequests(list), origin);
    EXPECT_EQ(log->entries, once) << "the extended form runs the same handlers";
}

TEST_F(ExecutorTest, TheFirstFailureEndsTheListAndEveryListThatRanIt) {
    UIControlID a = make("a"), b = make("b"), c = make("c"), d = make("d"), origin = make("origin");
    UIControlID gone = make("gone");
    UIControlID dead = gone;
    toolkit.destroyControl(gone);
    // The nested list fails on its second entry. So c in the nested list and d in the outer list
    // never log, and ControlDestroyed reaches the caller through both lists.
    nested = {request::InvalidateControl{b}, request::InvalidateControl{dead}, request::InvalidateControl{c}};
    log->entries.clear();
    EXPECT_EQ(failureOf([&] {
                  toolkit.requests().executeUIRequests(
                      {request::InvalidateControl{a}, request::FillChildren{a}, request::InvalidateControl{d}}, origin);
              }),
              "ControlDestroyed");
    EXPECT_EQ(log->entries, (std::vector<std::string>{"a: " + from(origin), "b: " + from(a)}));
}

TEST_F(ExecutorTest, EnqueueValuePutsTheNewestFirst) {
    UIControlID a = make("a"), b = make("b"), old = make("old");
    auto list = std::make_shared<std::vector<UIControlID>>(std::vector<UIControlID>{old});
    const RequestList requests = {request::EnqueueValue{list, a}, request::EnqueueValue{list, b}};
    toolkit.requests().executeUIRequests(requests, UIControlID());
    // Each EnqueueValue inserts at the front, so b, run second, ends first and old stays at the
    // back.
    EXPECT_EQ(*list, (std::vector<UIControlID>{b, a, old}));
    toolkit.requests().executeUIRequests(requests, UIControlID());
    EXPECT_EQ(*list, (std::vector<UIControlID>{b, a, b, a, old})) << "a list run twice does everything twice";
}

TEST_F(ExecutorTest, EditTextKeepsTheCursorAndSelectionInsideTheText) {
    struct Case {
        std::string text;
        std::int32_t cursor, extent;
        std::int32_t wantCursor, wantExtent;
        int notifications;
    };
    // The cursor is clamped to 0 up to the text length, and the extent to 0 up to length minus
    // cursor. Only cells whose value changed notify. For "abcd" with 6 and 2, both change, to 4
    // and 0, giving two notifications. With "abcdef", 4 and 5, only the extent drops, to 6 - 4 =
    // 2.
    const std::vector<Case> cases = {
        {"abcd", 6, 2, 4, 0, 2}, {"abcd", 2, 5, 2, 2, 1},   {"abcd", 1, 3, 1, 3, 0}, {"abcd", 4, 0, 4, 0, 0},
        {"ab", 5, 0, 2, 0, 1},   {"abcdef", 4, 5, 4, 2, 1}, {"", 0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        request::EditText r{std::make_shared<StringCell>(c.text), std::make_shared<IntCell>(c.cursor),
                            std::make_shared<IntCell>(c.extent)};
        int notified = 0;
        for (const auto& cell : {r.cursor, r.extent})
            cell->addAfterObserver([&](const std::int32_t&, const UIControlID&) { ++notified; });
        toolkit.requests().executeUIRequests({r}, UIControlID());
        EXPECT_EQ(r.cursor->get(), c.wantCursor) << c.text << " " << c.cursor << " " << c.extent;
        EXPECT_EQ(r.extent->get(), c.wantExtent) << c.text << " " << c.cursor << " " << c.extent;
        EXPECT_EQ(notified, c.notifications) << c.text << " " << c.cursor << " " << c.extent;
    }
}

TEST_F(ExecutorTest, RetaggingKeepsOrderAndPayloadsAndRenumbers) {
    UIControlID a = make("a");
    auto table = [&] { return RequestTable(toolkit.controls().callbacks(), {}); };
    const RequestList plain = {
        request::EnqueueValue{},
        request::InvalidateControl{a},
        request::SelectControl{},
        request::SyncFlagList{},
        request::SelectFirstChild{},
        request::ClearAndSendChannel3{table(), {}},
        request::RecordPathAndSendChannel2{table(), {}},
        request::SendChannel1{table()},
        request::SendChannel0{table()},
        request::FitFirstChild{},
        request::ChildPassWithValue{},
        request::InvalidateControlAlt{a},
        request::FillChildren{a},
        request::SelectControlAlt{},
        request::EditText{},
        request::Convert{},
    };
    ASSERT_EQ(plain.size(), 16u);
    const ExtendedRequestList extended = retagRequests(plain);
    ASSERT_EQ(extended.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) {
        // Plain kinds number 0 to 15 in list order. The extended form keeps every name, keeps
        // numbers below 7 and adds 3 to the rest, so FillChildren goes from 12 to 15.
        EXPECT_EQ(plain[k].kindNumber(), static_cast<std::int32_t>(k));
        EXPECT_STREQ(extended[k].kindName(), plain[k].kindName());
        EXPECT_EQ(extended[k].kindNumber(), k < 7 ? static_cast<std::int32_t>(k) : static_cast<std::int32_t>(k) + 3);
    }
    // Retagging keeps payloads: the FillChildren at position 12 still names a.
    EXPECT_EQ(std::get<request::FillChildren>(extended[12].kind).control, a);
    EXPECT_STREQ(ExtendedRequest(request::DeselectIfCurrent{}).kindName(), "DeselectIfCurrent");
    // Kinds that exist only in the extended form take numbers inside that gap, 8 and 9 here.
    EXPECT_EQ(ExtendedRequest(request::InvalidateOrigin{}).kindNumber(), 8);
    EXPECT_EQ(ExtendedRequest(request::ObserveOrigin{}).kindNumber(), 9);
}

TEST_F(ExecutorTest, AKindWithoutAHandlerIsAProgramError) {
    UIControlID a = make("a");
    EXPECT_EQ(failureOf([&] {
                  // No handler is registered for SelectControl in this fixture. So the first
                  // request runs and logs once, and then the second fails with the message below.
                  toolkit.requests().executeUIRequests({request::InvalidateControl{a}, request::SelectControl{}}, a);
              }),
              "bug: No handler for the UI request SelectControl in UIRequestExecutor.run!");
    EXPECT_EQ(log->entries.size(), 1u);

    int observed = 0;
    toolkit.requests().setHandler<request::ObserveOrigin>(
        [&](const request::ObserveOrigin&, const UIControlID& origin) { observed += origin.index(); });
    // An extended-only kind works once given a handler, which sees a as origin.
    toolkit.requests().executeExtended({request::ObserveOrigin{}}, a);
    EXPECT_EQ(observed, a.index());
}

}  // namespace
}  // namespace mekalo::test
