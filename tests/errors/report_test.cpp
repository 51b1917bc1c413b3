/*
 * Drives the report entry points against every kind of target and checks what each raised, wrote,
 * flushed and showed. deliver() gives each run a fresh cell, recording stream and dialog route, so
 * nothing carries over between rows. The other tests cover empty messages, shared lines, the GUI
 * switch, a cell changed mid-report, a throwing dialog and a closed stream.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors/out_stream.h"
#include "errors/report.h"
#include "report_harness.h"
#include "support/test_support.h"

using namespace mekalo;
using namespace mekalo::test;

namespace {

// Expected stream events per target: nothing, the bare message then a flush, the message with its
// line end then a flush, or one dialog.
const std::vector<std::string> kNothing;
const std::vector<std::string> kWritten = {"m", "<flush>"};
const std::vector<std::string> kLine = {"m\n", "<flush>"};  // one write with its line end
const std::vector<std::string> kDialog = {"m"};

// Every target under every entry point: message "m", severity 0.25; the
// prebuilt site raises Error(1.0, "Error in getIEEEReal") after its report.
TEST(Reporter, EveryTargetUnderEveryEntryPoint) {
    // The four strings are what deliver() describes for reportMessage (both forms), reportFailure,
    // reportBug and reportThenRaise; severity 1 prints as "1".
    struct Case {
        Kind kind;
        std::vector<std::string> events;
        std::vector<std::string> dialogs;
        std::string byMessage, byFailure, byBug, byPrebuilt;
    };
    // Targets that only report leave the raise to reportThenRaise, which throws the Error it was
    // handed, not one built from "m".
    const std::string prebuilt = "Error(1,Error in getIEEEReal)";
    // Raising targets use 0.25 except under reportBug and reportThenRaise, where the severity is
    // 1; both line-and-raise targets raise their plain exception under every entry point.
    const std::vector<Case> cases = {
        {Kind::RaiseError, kNothing, kNothing, "Error(0.25,m)", "Error(0.25,m)", "Error(1,m)", "Error(1,m)"},
        {Kind::RaiseBug, kNothing, kNothing, "Bug(0.25,m)", "Bug(0.25,m)", "Bug(1,m)", "Bug(1,m)"},
        {Kind::ToStream, kWritten, kNothing, "none", "Error(0.25,m)", "Bug(1,m)", prebuilt},
        {Kind::LineRaiseError, kLine, kNothing, "plain Error", "plain Error", "plain Error", "plain Error"},
        {Kind::LineRaiseBug, kLine, kNothing, "plain Bug", "plain Bug", "plain Bug", "plain Bug"},
        {Kind::Line, kLine, kNothing, "none", "Error(0.25,m)", "Bug(1,m)", prebuilt},
        {Kind::Dialog, kNothing, kDialog, "none", "Error(0.25,m)", "Bug(1,m)", prebuilt},
        {Kind::DialogAlt, kNothing, kDialog, "none", "Error(0.25,m)", "Bug(1,m)", prebuilt},
    };
    for (const auto& c : cases) {
        const std::vector<std::pair<std::string, std::function<void(TargetCell&)>>> entries = {
            {c.byMessage, [](TargetCell& cell) { reportMessage(0.25, cell, "m"); }},
            {c.byMessage,
             [](TargetCell& cell) {
                 reportMessageWith({0.25, &cell}, "m");
             }},
            {c.byFailure, [](TargetCell& cell) { reportFailure(0.25, cell, "m"); }},
            {c.byBug, [](TargetCell& cell) { reportBug(cell, "m"); }},
            {c.byPrebuilt, [](TargetCell& cell) { reportThenRaise(cell, "m", Error(1.0, "Error in getIEEEReal")); }},
        };
        int entry = 0;
        for (const auto& [expected, run] : entries) {
            EXPECT_EQ(deliver(c.kind, run), (Delivered{expected, c.events, c.dialogs}))
                << kindName(c.kind) << " entry " << entry++;
        }
    }
}

TEST(Reporter, EmptyMessages) {
    struct Case {
        Kind kind;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {Kind::Line, {"\n", "<flush>"}},
        {Kind::LineRaiseError, {"\n", "<flush>"}},
        {Kind::ToStream, {"", "<flush>"}},  // nothing written, still flushed
    };
    // An empty message still makes a write: "\n" for line targets, an empty write for ToStream,
    // each followed by a flush.
    for (const auto& c : cases) {
        EXPECT_EQ(deliver(c.kind, [](TargetCell& cell) { reportMessage(0.25, cell, ""); }).events, c.events)
            << kindName(c.kind);
    }
}

// Text-target reports write without a line end; the line target adds "\n" even to a message that
// already ends with one.
TEST(Reporter, ConsecutiveTextReportsShareALine) {
    StringOutput out;
    ReportCells cells(out);
    reportMessage(0.25, cells.textTarget, "Reading ");
    reportMessage(0.25, cells.textTarget, "a.lwo");
    reportMessage(0.25, cells.lineTarget, "Done!\n");
    EXPECT_EQ(out.text(), "Reading a.lwoDone!\n\n");  // a message ending in "\n" leaves an empty line
    EXPECT_EQ(out.flushes(), 3);
}

TEST(Reporter, CellsSwitchOnceForTheGui) {
    StringOutput out;
    RecordingDialogs dialogs;
    ReportCells cells(out);

    // Before the GUI: reports go to standard output; the error cell raises plain Error.
    EXPECT_EQ(raisedBy([&] { reportFailure(1.0, cells.errorTarget, "bad"); }), "plain Error");
    EXPECT_EQ(raisedBy([&] { reportFailure(1.0, cells.bugTarget, "odd"); }), "plain Bug");
    EXPECT_EQ(raisedBy([&] { reportMessage(0.25, cells.textTarget, "t"); }), "none");
    // Before the switch the error and bug cells write their line before raising, and the text
    // target adds no line end.
    EXPECT_EQ(out.text(), "bad\nodd\nt");

    switchToGuiTargets(cells, dialogs);
    out.clear();
    EXPECT_EQ(raisedBy([&] { reportMessage(0.25, cells.textTarget, "a"); }), "none");
    EXPECT_EQ(raisedBy([&] { reportMessage(0.25, cells.lineTarget, "b"); }), "none");
    EXPECT_EQ(raisedBy([&] { reportFailure(1.0, cells.errorTarget, "bad"); }), "Error(1,bad)");
    EXPECT_EQ(raisedBy([&] { reportFailure(0.5, cells.bugTarget, "odd"); }), "Bug(0.5,odd)");
    // After the switch nothing reaches the stream: text and line go to dialogs, and error and bug
    // raise with the report's own severity.
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(out.flushes(), 0);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(std::holds_alternative<target::ToDialogAlt>(cells.textTarget.get()));
    EXPECT_TRUE(std::holds_alternative<target::ToDialog>(cells.lineTarget.get()));
}

TEST(Reporter, AReportKeepsTheTargetItReadAtItsStart) {
    StringOutput out;
    RecordingDialogs dialogs;
    TargetCell cell(target::ToDialog{&dialogs});
    // The dialog switches the cell while the report is under way.
    dialogs.onDialog = [&](const std::string&) { setReportTarget(cell, target::RaiseError{}); };
    // The first report finishes through the dialog it read at its start and raises nothing; only
    // the second sees RaiseError.
    EXPECT_EQ(raisedBy([&] { reportMessage(0.25, cell, "first"); }), "none");
    EXPECT_EQ(raisedBy([&] { reportMessage(0.25, cell, "second"); }), "Error(0.25,second)");
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"first"}));
}

TEST(Reporter, AFailingDialogRouteSkipsTheEntryPointsRaise) {
    RecordingDialogs dialogs;
    // The thrown EGeneric propagates in place of the Error or Bug that reportFailure and reportBug
    // would otherwise raise.
    dialogs.onDialog = [](const std::string&) {
        throw EGeneric::of("UIXMLBuild", "Cannot find control class QorOKDialog");
    };
    TargetCell cell(target::ToDialog{&dialogs});
    EXPECT_EQ(raisedBy([&] { reportFailure(1.0, cell, "m"); }), "EGeneric");
    EXPECT_EQ(raisedBy([&] { reportBug(cell, "m"); }), "EGeneric");
}

TEST(Reporter, AClosedStreamRaisesIoAndWritesNothing) {
    TempDir dir;
    auto stream = OutStream::openFile((dir / "out.txt").string());
    stream->close();
    // Each stream-based kind raises Io on the closed stream instead of anything the target would
    // raise, and the file stays empty.
    for (Kind k : {Kind::ToStream, Kind::Line, Kind::LineRaiseError, Kind::LineRaiseBug}) {
        RecordingDialogs dialogs;
        TargetCell cell(makeTarget(k, *stream, dialogs));
        EXPECT_EQ(raisedBy([&] { reportFailure(1.0, cell, "m"); }), "Io") << kindName(k);
    }
    EXPECT_EQ(readFileBytes(dir / "out.txt"), "");
}

}  // namespace
