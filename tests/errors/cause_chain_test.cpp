/*
 * Checks how a failure is reported together with the exception that caused it. The context text is
 * joined to the cause's text under a header picked by the cause's kind, and the raised severity is
 * the larger of the base and the cause's own, where the cause has one. The cell's target kind
 * decides whether the chain is raised, shown in a dialog, or written as a line and flushed. Each
 * table case runs through the harness's deliver, which gathers what was raised, the stream events
 * and the dialog texts into one Delivered value for a single comparison. Nested withCause calls
 * show how the chain grows per layer.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/report.h"
#include "report_harness.h"

using namespace mekalo;
using namespace mekalo::test;

namespace {

// The cases pick one of these three headers from the kind of the cause: kErrorHeader for an Error,
// kBugHeader for a Bug, and kOtherHeader for everything else, including PlainError, Subscript,
// EGeneric and SyntaxError.
const std::string kErrorHeader = "\nThe error which caused this:\n";
const std::string kBugHeader = "\nThe bug which caused this:\n";
const std::string kOtherHeader = "\nThe exception which caused this:\n";

// The expected text for an exception that has no message of its own, where the type name also
// stands in as the message; general("Subscript") ends in "message: Subscript".
std::string general(const std::string& name) {
    return "Software bug: Unanticipated exception of type: " + name + " raised with the following message: " + name;
}

TEST(CauseChain, ReportWithCause) {
    // A NaN severity on the cause never wins: with a base of 0.5 the case expects Error(0.5,...).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string c = "Could not get field faces";
    // One report: the cause is handed to reportWithCause, base is the severity asked for, and kind
    // picks the cell's target. events, dialogs and raised are what deliver must find; raised
    // renders an Error as Error(severity,message), so 1.0 prints as 1.
    struct Case {
        const char* what;
        ExnRef cause;
        Severity base;
        Kind kind;
        std::vector<std::string> events;
        std::vector<std::string> dialogs;
        std::string raised;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"larger base wins", std::make_shared<Error>(0.25, "x"), 1.0, Kind::RaiseError, {}, {},
         "Error(1," + c + kErrorHeader + "x)"},
        {"larger cause wins", std::make_shared<Error>(0.9, "x"), 0.5, Kind::RaiseError, {}, {},
         "Error(0.9," + c + kErrorHeader + "x)"},
        {"NaN cause gives base", std::make_shared<Error>(nan, "x"), 0.5, Kind::RaiseError, {}, {},
         "Error(0.5," + c + kErrorHeader + "x)"},
        {"NaN bug cause gives base", std::make_shared<Bug>(nan, "x"), 0.5, Kind::RaiseBug, {}, {},
         "Bug(0.5," + c + kBugHeader + "x)"},
        {"bug cause, bug target", std::make_shared<Bug>(0.25, "x"), 0.5, Kind::RaiseBug, {}, {},
         "Bug(0.5," + c + kBugHeader + "x)"},
        {"bug cause, error target", std::make_shared<Bug>(1.0, "x"), 1.0, Kind::RaiseError, {}, {},
         "Error(1," + c + kBugHeader + "x)"},
        {"error cause, bug target", std::make_shared<Error>(1.0, "x"), 1.0, Kind::RaiseBug, {}, {},
         "Bug(1," + c + kErrorHeader + "x)"},
        {"other cause keeps the base", std::make_shared<Subscript>(), 0.5, Kind::RaiseError, {}, {},
         "Error(0.5," + c + kOtherHeader + general("Subscript") + ")"},
        {"dialog: chain shown, context raised", std::make_shared<Error>(1.0, "x"), 0.5, Kind::Dialog,
         {}, {c + kErrorHeader + "x"}, "Error(0.5," + c + ")"},
        {"dialog alt", std::make_shared<Error>(1.0, "x"), 0.5, Kind::DialogAlt, {},
         {c + kErrorHeader + "x"}, "Error(0.5," + c + ")"},
        {"line", std::make_shared<Subscript>(), 1.0, Kind::Line,
         {c + kOtherHeader + general("Subscript") + "\n", "<flush>"}, {}, "Error(1," + c + ")"},
        {"EGeneric cause leaves an empty line",
         std::make_shared<EGeneric>(EGeneric::of("IndexOutOfRange", "readAt")), 1.0, Kind::Line,
         {c + kOtherHeader + "Generic exception of type IndexOutOfRange raised: readAt\n\n",
          "<flush>"},
         {}, "Error(1," + c + ")"},
        {"text without line end", std::make_shared<Error>(0.25, "x"), 1.0, Kind::ToStream,
         {c + kErrorHeader + "x", "<flush>"}, {}, "Error(1," + c + ")"},
        {"line then plain Error", std::make_shared<Error>(0.25, "x"), 1.0, Kind::LineRaiseError,
         {c + kErrorHeader + "x\n", "<flush>"}, {}, "plain Error"},
        {"line then plain Bug", std::make_shared<Error>(0.25, "x"), 1.0, Kind::LineRaiseBug,
         {c + kErrorHeader + "x\n", "<flush>"}, {}, "plain Bug"},
        {"plain Error is an other cause", std::make_shared<PlainError>(), 1.0, Kind::RaiseError, {},
         {}, "Error(1," + c + kOtherHeader + general("Error") + ")"},
        {"reader SyntaxError is an other cause, told as a syntax error",
         std::make_shared<SyntaxError>("Bad", 4), 1.0, Kind::RaiseError, {}, {},
         "Error(1," + c + kOtherHeader + "Syntax error: Bad\n)"},
    };
    // clang-format on
    for (const auto& k : cases) {
        // The type raised follows the target kind while the header follows the cause: a Bug cause
        // under a RaiseError target gives Error(1,...) with kBugHeader. Dialog targets show the
        // whole chain but raise only the context, at the base severity.
        EXPECT_EQ(deliver(k.kind, [&](TargetCell& cell) { reportWithCause(cell, k.base, c, *k.cause); }),
                  (Delivered{k.raised, k.events, k.dialogs}))
            << k.what;
    }
}

// An empty context still gets the header, so the message starts with kErrorHeader's line end. A
// context that already ends in a line end is kept as it is, which leaves a blank line before the
// header.
TEST(CauseChain, EmptyContextAndContextEndingInALineEnd) {
    TargetCell cell(target::RaiseError{});
    EXPECT_EQ(raisedBy([&] { reportWithCause(cell, 1.0, "", Error(1.0, "x")); }), "Error(1," + kErrorHeader + "x)");
    EXPECT_EQ(raisedBy([&] {
                  reportWithCause(cell, 1.0, "Error: Could not read input file a.lwo\n",
                                  Error(1.0, "Error in getXYZF coord z"));
              }),
              "Error(1,Error: Could not read input file a.lwo\n\nThe error which caused this:\n"
              "Error in getXYZF coord z)");
}

// Two chain sites, the outer around the inner, each holding a cell of the same
// kind; the innermost step raises Subscript.
TEST(CauseChain, NestedSitesUnderEachTargetKind) {
    // The innermost step throws Subscript, so the inner layer reports inner with a general
    // Subscript text, which is innerChain.
    const std::string inner = "Error in getXYZF coord z";
    const std::string outer = "Error: Could not read input file a.lwo\n";
    const std::string innerChain = inner + kOtherHeader + general("Subscript");
    struct Case {
        Kind kind;
        std::vector<std::string> events;
        std::vector<std::string> dialogs;
        std::string raised;
    };
    // In Dialog and Line the inner layer shows innerChain and raises Error(1, inner), so the outer
    // layer sees only inner as its cause. In LineRaiseError the inner layer raises plain Error,
    // and the outer layer reports that as a general Error.
    const std::vector<Case> cases = {
        // Nothing shown; the message grows by one level per layer.
        {Kind::RaiseError, {}, {}, "Error(1," + outer + kErrorHeader + innerChain + ")"},
        // One report per layer; the outer shows the inner context only.
        {Kind::Dialog, {}, {innerChain, outer + kErrorHeader + inner}, "Error(1," + outer + ")"},
        {Kind::Line,
         {innerChain + "\n", "<flush>", outer + kErrorHeader + inner + "\n", "<flush>"},
         {},
         "Error(1," + outer + ")"},
        // Before the GUI: the inner layer raises plain Error, an other cause for the outer.
        {Kind::LineRaiseError,
         {innerChain + "\n", "<flush>", outer + kOtherHeader + general("Error") + "\n", "<flush>"},
         {},
         "plain Error"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(deliver(k.kind,
                          [&](TargetCell& cell) {
                              // The inner withCause turns Subscript into its report, and what that
                              // report raises becomes the cause caught by the outer withCause.
                              withCause(cell, 1.0, outer,
                                        [&] { withCause(cell, 1.0, inner, [] { throw Subscript(); }); });
                          }),
                  (Delivered{k.raised, k.events, k.dialogs}))
            << kindName(k.kind);
    }
}

// Both layers ask for 0.5 and the innermost Error carries 0.9. Each layer keeps the larger of its
// base and its cause's severity, so 0.9 survives both layers, and the message nests c, b and a
// with an error header between each.
TEST(CauseChain, ThreeLevelsRaiseTheLargestSeverity) {
    TargetCell cell(target::RaiseError{});
    std::string raised = raisedBy(
        [&] { withCause(cell, 0.5, "c", [&] { withCause(cell, 0.5, "b", [&] { throw Error(0.9, "a"); }); }); });
    EXPECT_EQ(raised, "Error(0.9,c" + kErrorHeader + "b" + kErrorHeader + "a)");
}

// The context can be passed as a callable, and the expected counts show it is called only when the
// step fails. On success the step's return value comes back unchanged.
TEST(CauseChain, GuardedStepPassesItsResultAndBuildsItsContextOnlyOnFailure) {
    TargetCell cell(target::RaiseError{});
    int built = 0;
    auto context = [&] {
        ++built;
        return std::string("Could not get field ") + "faces";
    };
    // Success: 7 passes straight through and built stays 0.
    EXPECT_EQ(withCause(cell, 1.0, context, [] { return 7; }), 7);
    EXPECT_EQ(built, 0);
    // Match carries no severity and is an other cause, so the base 1 is raised and the context is
    // built once.
    EXPECT_EQ(raisedBy([&] { withCause(cell, 1.0, context, []() -> int { throw Match(); }); }),
              "Error(1,Could not get field faces" + kOtherHeader + general("Match") + ")");
    EXPECT_EQ(built, 1);
    // A foreign exception from the step is chained as the program's own.
    EXPECT_EQ(raisedBy([&] { withCause(cell, 1.0, "ctx", [] { (void)std::vector<int>().at(1); }); }),
              "Error(1,ctx" + kOtherHeader + general("Subscript") + ")");
}

// Unlike reportWithCause, the Dialog and Line targets here also raise the whole chain text, not
// only the context. LineRaiseError still writes the line and then raises plain Error.
TEST(CauseChain, FailureWithCauseRaisesTheWholeReport) {
    const std::string c = "Could not open file a.lwo\n";
    const std::string text = c + kOtherHeader + general("Io");
    struct Case {
        Kind kind;
        std::vector<std::string> events;
        std::vector<std::string> dialogs;
        std::string raised;
    };
    const std::vector<Case> cases = {
        {Kind::RaiseError, {}, {}, "Error(1," + text + ")"},
        {Kind::Dialog, {}, {text}, "Error(1," + text + ")"},
        {Kind::Line, {text + "\n", "<flush>"}, {}, "Error(1," + text + ")"},
        {Kind::LineRaiseError, {text + "\n", "<flush>"}, {}, "plain Error"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(deliver(k.kind, [&](TargetCell& cell) { reportFailureWithCause(cell, 1.0, c, Io()); }),
                  (Delivered{k.raised, k.events, k.dialogs}))
            << kindName(k.kind);
    }
    // With an error cause the raised severity is the larger one.
    RecordingDialogs dialogs;
    // The dialog target still raises, so the check looks only at what is thrown: max(0.5, 0.9)
    // gives 0.9.
    TargetCell dialogCell(target::ToDialog{&dialogs});
    EXPECT_EQ(raisedBy([&] { reportFailureWithCause(dialogCell, 0.5, "c", Error(0.9, "x")); }),
              "Error(0.9,c" + kErrorHeader + "x)");
}

TEST(CauseChain, TextAndSeverityHelpers) {
    // exnToTextOrCause joins the context, the header for the cause's kind, and the cause's text.
    EXPECT_EQ(exnToTextOrCause("c", Bug(1.0, "b")), "c" + kBugHeader + "b");
    // An EGeneric bug's text ends in a line end, and the joined text keeps it.
    EXPECT_EQ(exnToTextOrCause("c", EGeneric::bug("No GUI was created!")),
              "c" + kOtherHeader + "Software bug: No GUI was created!\n");
    // chainSeverity takes the larger of the base and the cause's severity: 1.0 against 0.25 gives
    // 1.0.
    EXPECT_EQ(chainSeverity(1.0, Error(0.25, "x")), 1.0);
    // A Bug cause counts as well: 0.25 against 0.5 gives 0.5.
    EXPECT_EQ(chainSeverity(0.25, Bug(0.5, "x")), 0.5);
    // A NaN on the cause is ignored and the base 0.5 stays.
    EXPECT_EQ(chainSeverity(0.5, Error(std::numeric_limits<double>::quiet_NaN(), "x")), 0.5);
    // Overflow carries no severity, so the base 0.25 is returned.
    EXPECT_EQ(chainSeverity(0.25, Overflow()), 0.25);
}

}  // namespace
