/*
 * Tests the accessors that read, update and wrap MeklFields records, and the matchers under them.
 * One table of AccessCase rows is run twice: under raising targets, where each failure surfaces as
 * an Outcome, and under the stream targets, where reports are written to the output text and plain
 * exceptions are raised. Each row's Failure form fixes the expected result for both settings. A
 * mismatch can raise a bare Match, be reported as a bug directly, or be chained under "Could not
 * get field". Update, set and wrap helpers are checked for persistence, shared storage and their
 * error texts.
 */
#include "values/field_access.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "support/recording_dialogs.h"
#include "values/mekl_print.h"
#include "values_test_support.h"

namespace mekalo {
namespace {

using test::Cells;
using test::Outcome;
using test::outcomeOf;

// The record every lookup case reads. "dup" occurs twice; "I" differs from
// "i" only in case.
MeklFields sample() {
    // Lookups that take the first field of a name read "dup" as 1.0. Keeping "I" next to "i" shows
    // that names are compared case-sensitively.
    return MeklFields{
        {"i", MeklValue::INT(7)},
        {"r", MeklValue::REAL(2.5)},
        {"s", MeklValue::STRING("abc")},
        {"b", MeklValue::BOOL(true)},
        {"c", MeklValue::COLOR({1.0, 0.5, 0.25})},
        {"l", MeklValue::LIST({MeklValue::INT(1), MeklValue::INT(2)})},
        {"a", MeklValue::ARRAY({MeklValue::REAL(3.0)})},
        {"rec", MeklValue::RECORD({{"x", MeklValue::REAL(1.0)}})},
        {"dup", MeklValue::REAL(1.0)},
        {"dup", MeklValue::REAL(2.0)},
        {"I", MeklValue::INT(8)},
    };
}

// The show overloads render every accessor result as a string, so one table can hold cases of any
// result type.
std::string show(std::int32_t n) { return "int " + std::to_string(n); }
// The stream's default formatting drops a trailing ".0", so 1.0 shows as "real 1" here while
// printMeklValue prints it as "1.0".
std::string show(double r) {
    std::ostringstream os;
    os << "real " << r;
    return os.str();
}
std::string show(bool b) { return b ? "true" : "false"; }
std::string show(const MeklString& s) { return std::string(1, '"').append(s.view()).append(1, '"'); }
std::string show(const MeklSeq& s) {
    std::string out = "seq(";
    // printMeklValue ends each value with a newline, which substr removes before a ';' is
    // appended. A list of INT 1 and INT 2 becomes "seq(1;2;)".
    for (const MeklValue& v : s) out += printMeklValue(v).substr(0, printMeklValue(v).size() - 1) + ";";
    return out + ")";
}
// printFieldNames gives "{x}\n", shown as "{x}".
std::string show(const MeklFields& f) { return printFieldNames(f).substr(0, printFieldNames(f).size() - 1); }
std::string show(const MeklRealArray& a) {
    std::ostringstream os;
    os << "(";
    for (double r : a) os << r << ";";
    os << ")";
    return os.str();
}
// The printed value keeps its trailing newline, which is why the findField cases expect "some
// dup=1.0\n".
std::string show(const MeklField& f) { return f.name().str() + "=" + printMeklValue(f.value()); }
template <class T>
std::string show(const std::optional<T>& o) {
    return o ? "some " + show(*o) : "none";
}

// How a case ends: with a result, with Match, with a bug reported directly,
// or with a bug reported and chained under "Could not get field " + name.
struct Failure {
    // The form decides which outcome each run expects. name and cause are used only by Chained,
    // and cause also by Direct.
    enum Form { None, MatchRaised, Direct, Chained } form = None;
    std::string name;
    std::string cause;
};
Failure ok() { return {}; }
Failure match() { return {Failure::MatchRaised, "", ""}; }
Failure direct(std::string cause) { return {Failure::Direct, "", std::move(cause)}; }
Failure chained(std::string name, std::string cause) { return {Failure::Chained, std::move(name), std::move(cause)}; }

// run gets the accessor and the record and returns the shown result. result is compared only when
// the failure form is None.
struct AccessCase {
    const char* label;
    std::function<std::string(const FieldAccess&, const MeklFields&)> run;
    std::string result;  // when the case succeeds
    Failure failure;
};

// The fixed line written last when a chained failure happens under stream targets. It names the
// type Bug, not the cause, which has already been written on a line of its own.
const std::string kPlainBugText =
    "Software bug: Unanticipated exception of type: Bug raised with the following message: Bug";

std::vector<AccessCase> accessCases() {
    // These defaults are captured by copy ([=]) because the lambdas are called after accessCases
    // has returned.
    const MeklArray defaultArray{MeklValue::STRING("default")};
    const MeklFields defaultRecord{{"default", MeklValue::INT(0)}};
    const MeklRealArray defaultColor{1.0, 1.0, 1.0};
    using FA = const FieldAccess&;
    using MF = const MeklFields&;
    // findStringField, findRecordField and findRealField raise a bare Match on a mismatch, while
    // findIntegerField and findListField take the accessor and report a direct bug. The get family
    // returns its default (an empty string or seq for some) when a field is missing, and chains
    // mismatches. The forceGet family chains both a missing field and a mismatch.
    return {
        // findField and the find family
        {"findField first of two", [](FA, MF f) { return show(findField(f, "dup")); }, "some dup=1.0\n", ok()},
        {"findField missing", [](FA, MF f) { return show(findField(f, "zz")); }, "none", ok()},
        {"findField empty name", [](FA, MF f) { return show(findField(f, "")); }, "none", ok()},
        {"findStringField", [](FA, MF f) { return show(findStringField(f, "s")); }, "some \"abc\"", ok()},
        {"findStringField missing", [](FA, MF f) { return show(findStringField(f, "zz")); }, "none", ok()},
        {"findStringField of INT", [](FA, MF f) { return show(findStringField(f, "i")); }, "", match()},
        {"findIntegerField", [](FA a, MF f) { return show(findIntegerField(a, f, "i")); }, "some int 7", ok()},
        {"findIntegerField case", [](FA a, MF f) { return show(findIntegerField(a, f, "I")); }, "some int 8", ok()},
        {"findIntegerField missing", [](FA a, MF f) { return show(findIntegerField(a, f, "zz")); }, "none", ok()},
        {"findIntegerField of REAL", [](FA a, MF f) { return show(findIntegerField(a, f, "r")); }, "",
         direct("int match error: function findIntegerField")},
        {"findListField", [](FA a, MF f) { return show(findListField(a, f, "l")); }, "some seq(1;2;)", ok()},
        {"findListField missing", [](FA a, MF f) { return show(findListField(a, f, "zz")); }, "none", ok()},
        {"findListField of ARRAY", [](FA a, MF f) { return show(findListField(a, f, "a")); }, "",
         direct("list match error: function findListField")},
        {"findRecordField", [](FA, MF f) { return show(findRecordField(f, "rec")); }, "some {x}", ok()},
        {"findRecordField missing", [](FA, MF f) { return show(findRecordField(f, "zz")); }, "none", ok()},
        {"findRecordField of LIST", [](FA, MF f) { return show(findRecordField(f, "l")); }, "", match()},
        {"findRealField", [](FA, MF f) { return show(findRealField(f, "r")); }, "some real 2.5", ok()},
        {"findRealField missing", [](FA, MF f) { return show(findRealField(f, "zz")); }, "none", ok()},
        {"findRealField of INT", [](FA, MF f) { return show(findRealField(f, "i")); }, "", match()},

        // get family
        {"getStringField", [](FA a, MF f) { return show(getStringField(a, f, "s")); }, "\"abc\"", ok()},
        {"getStringField missing", [](FA a, MF f) { return show(getStringField(a, f, "zz")); }, "\"\"", ok()},
        {"getStringField of INT", [](FA a, MF f) { return show(getStringField(a, f, "i")); }, "",
         chained("i", "string match error: function getStringField")},
        {"getListField", [](FA a, MF f) { return show(getListField(a, f, "l")); }, "seq(1;2;)", ok()},
        {"getListField missing", [](FA a, MF f) { return show(getListField(a, f, "zz")); }, "seq()", ok()},
        {"getListField of ARRAY", [](FA a, MF f) { return show(getListField(a, f, "a")); }, "",
         chained("a", "list match error: function getListField")},
        {"getArrayField", [=](FA a, MF f) { return show(getArrayField(a, f, "a", defaultArray)); }, "seq(3.0;)", ok()},
        {"getArrayField missing", [=](FA a, MF f) { return show(getArrayField(a, f, "zz", defaultArray)); },
         "seq(\"default\";)", ok()},
        {"getArrayField of LIST", [=](FA a, MF f) { return show(getArrayField(a, f, "l", defaultArray)); }, "",
         chained("l", "array match error: function getArrayField")},
        {"getRecordField", [=](FA a, MF f) { return show(getRecordField(a, f, "rec", defaultRecord)); }, "{x}", ok()},
        {"getRecordField missing", [=](FA a, MF f) { return show(getRecordField(a, f, "zz", defaultRecord)); },
         "{default}", ok()},
        {"getRecordField of INT", [=](FA a, MF f) { return show(getRecordField(a, f, "i", defaultRecord)); }, "",
         chained("i", "record match error: function getRecordField")},
        {"getRealField", [](FA a, MF f) { return show(getRealField(a, f, "r", 9.5)); }, "real 2.5", ok()},
        {"getRealField first of two", [](FA a, MF f) { return show(getRealField(a, f, "dup", 9.5)); }, "real 1", ok()},
        {"getRealField missing", [](FA a, MF f) { return show(getRealField(a, f, "zz", 9.5)); }, "real 9.5", ok()},
        {"getRealField of INT", [](FA a, MF f) { return show(getRealField(a, f, "i", 9.5)); }, "",
         chained("i", "real match error: function getRealField")},
        {"getColorField", [=](FA a, MF f) { return show(getColorField(a, f, "c", defaultColor)); }, "(1;0.5;0.25;)",
         ok()},
        {"getColorField missing", [=](FA a, MF f) { return show(getColorField(a, f, "zz", defaultColor)); }, "(1;1;1;)",
         ok()},
        {"getColorField of REAL", [=](FA a, MF f) { return show(getColorField(a, f, "r", defaultColor)); }, "",
         chained("r", "color match error: function getColorField")},
        {"getBooleanField", [](FA a, MF f) { return show(getBooleanField(a, f, "b", false)); }, "true", ok()},
        {"getBooleanField missing", [](FA a, MF f) { return show(getBooleanField(a, f, "zz", false)); }, "false", ok()},
        {"getBooleanField of STRING", [](FA a, MF f) { return show(getBooleanField(a, f, "s", false)); }, "",
         chained("s", "bool match error: function getBooleanField")},

        // forceGet family
        {"forceGetIntegerField", [](FA a, MF f) { return show(forceGetIntegerField(a, f, "i")); }, "int 7", ok()},
        {"forceGetIntegerField missing", [](FA a, MF f) { return show(forceGetIntegerField(a, f, "zz")); }, "",
         chained("zz", "Could not find field zz in forceGetField")},
        {"forceGetIntegerField of REAL", [](FA a, MF f) { return show(forceGetIntegerField(a, f, "r")); }, "",
         chained("r", "int match error: function forceGetIntegerField")},
        {"forceGetRealField", [](FA a, MF f) { return show(forceGetRealField(a, f, "r")); }, "real 2.5", ok()},
        {"forceGetRealField missing", [](FA a, MF f) { return show(forceGetRealField(a, f, "t")); }, "",
         chained("t", "Could not find field t in forceGetField")},
        {"forceGetRealField of INT", [](FA a, MF f) { return show(forceGetRealField(a, f, "i")); }, "",
         chained("i", "real match error: function forceGetRealField")},
        {"forceGetStringField", [](FA a, MF f) { return show(forceGetStringField(a, f, "s")); }, "\"abc\"", ok()},
        {"forceGetStringField missing", [](FA a, MF f) { return show(forceGetStringField(a, f, "S")); }, "",
         chained("S", "Could not find field S in forceGetField")},
        {"forceGetStringField of BOOL", [](FA a, MF f) { return show(forceGetStringField(a, f, "b")); }, "",
         chained("b", "string match error: function forceGetStringField")},
        {"forceGetListField", [](FA a, MF f) { return show(forceGetListField(a, f, "l")); }, "seq(1;2;)", ok()},
        {"forceGetListField missing", [](FA a, MF f) { return show(forceGetListField(a, f, "zz")); }, "",
         chained("zz", "Could not find field zz in forceGetField")},
        {"forceGetListField of RECORD", [](FA a, MF f) { return show(forceGetListField(a, f, "rec")); }, "",
         chained("rec", "list match error: function forceGetListField")},
        {"forceGetArrayField", [](FA a, MF f) { return show(forceGetArrayField(a, f, "a")); }, "seq(3.0;)", ok()},
        {"forceGetArrayField missing", [](FA a, MF f) { return show(forceGetArrayField(a, f, "sts")); }, "",
         chained("sts", "Could not find field sts in forceGetField")},
        {"forceGetArrayField of LIST", [](FA a, MF f) { return show(forceGetArrayField(a, f, "l")); }, "",
         chained("l", "array match error: function forceGetArrayField")},
        {"forceGetField of any kind", [](FA a, MF f) { return show(forceGetField(a, f, "l").asList()); }, "seq(1;2;)",
         ok()},
        {"forceGetField missing", [](FA a, MF f) { return show(forceGetField(a, f, "zz").asList()); }, "",
         chained("zz", "Could not find field zz in forceGetField")},
    };
}

// Under the raising targets of the running GUI.
TEST(FieldAccess, FamiliesWithRaisingTargets) {
    const MeklFields fields = sample();
    for (const AccessCase& c : accessCases()) {
        SCOPED_TRACE(c.label);
        // Fresh Cells for each case, so no target setting or output text carries over from one
        // case to the next.
        Cells t;
        t.raising();
        std::string result;
        // result is assigned only if run returns, so on failure it stays empty and is not checked.
        const Outcome o = outcomeOf([&] { result = c.run(t.access, fields); });
        switch (c.failure.form) {
            case Failure::None:
                EXPECT_EQ(o, (Outcome{"none", "", 0.0}));
                EXPECT_EQ(result, c.result);
                break;
            case Failure::MatchRaised: EXPECT_EQ(o, (Outcome{"Match", "", 0.0})); break;
            case Failure::Direct: EXPECT_EQ(o, (Outcome{"Bug", c.failure.cause, 1.0})); break;
            case Failure::Chained:
                // The chained message places the cause under the "Could not get field" line.
                EXPECT_EQ(o, (Outcome{"Error",
                                      "Could not get field " + c.failure.name + "\nThe bug which caused this:\n" +
                                          c.failure.cause,
                                      1.0}));
                break;
        }
        // Under raising targets no form writes to the output text.
        EXPECT_EQ(t.out.text(), "");
    }
}

// Under the stream targets in force before the GUI exists: each report is
// written with a line end and the plain exceptions are raised.
TEST(FieldAccess, FamiliesWithStreamTargets) {
    const MeklFields fields = sample();
    for (const AccessCase& c : accessCases()) {
        SCOPED_TRACE(c.label);
        // Without raising(), Cells keep the stream targets.
        Cells t;
        std::string result;
        const Outcome o = outcomeOf([&] { result = c.run(t.access, fields); });
        switch (c.failure.form) {
            case Failure::None:
                EXPECT_EQ(o.raised, "none");
                EXPECT_EQ(result, c.result);
                EXPECT_EQ(t.out.text(), "");
                break;
            case Failure::MatchRaised:
                EXPECT_EQ(o.raised, "Match");
                EXPECT_EQ(t.out.text(), "");
                break;
            case Failure::Direct:
                // A direct bug writes its cause with a line end, then raises the plain bug
                // exception.
                EXPECT_EQ(o.raised, "PlainBug");
                EXPECT_EQ(t.out.text(), c.failure.cause + "\n");
                break;
            case Failure::Chained:
                EXPECT_EQ(o.raised, "PlainError");
                // Three things are written in order: the cause, the chain line with "The exception
                // which caused this:", and kPlainBugText. Then PlainError is raised.
                EXPECT_EQ(t.out.text(), c.failure.cause + "\n" + "Could not get field " + c.failure.name +
                                            "\nThe exception which caused this:\n" + kPlainBugText + "\n");
                break;
        }
    }
}

TEST(FieldAccess, WholeMessagesOfTheTwoSettings) {
    const MeklFields fields{{"x", MeklValue::REAL(1.0)}};
    {
        Cells t;
        t.raising();
        EXPECT_EQ(outcomeOf([&] { forceGetRealField(t.access, fields, "s"); }),
                  (Outcome{"Error",
                           "Could not get field s\nThe bug which caused this:\n"
                           "Could not find field s in forceGetField",
                           1.0}));
        // Even an empty default color does not stop a REAL from failing as a color.
        EXPECT_EQ(outcomeOf([&] { getColorField(t.access, fields, "x", MeklRealArray{}); }),
                  (Outcome{"Error",
                           "Could not get field x\nThe bug which caused this:\n"
                           "color match error: function getColorField",
                           1.0}));
    }
    {
        Cells t;
        // getStringField on a REAL chains under raising targets too. Here the stream setting shows
        // the full written text.
        EXPECT_EQ(outcomeOf([&] { getStringField(t.access, fields, "x"); }).raised, "PlainError");
        EXPECT_EQ(t.out.text(),
                  "string match error: function getStringField\n"
                  "Could not get field x\n"
                  "The exception which caused this:\n"
                  "Software bug: Unanticipated exception of type: Bug raised with the following message: Bug\n");
    }
}

// A bug target holding a dialog route shows the mismatch and the accessor
// still fails: the chain is raised by the error target.
TEST(FieldAccess, DialogBugTargetShowsThenTheChainRaises) {
    test::RecordingDialogs dialogs;
    Cells t;
    t.raising();
    // The bug target is pointed at the recording dialogs, while the error target stays raising.
    t.cells.bugTarget.set(target::ToDialog{&dialogs});
    const MeklFields fields{{"n", MeklValue::STRING("x")}};
    EXPECT_EQ(outcomeOf([&] { forceGetIntegerField(t.access, fields, "n"); }),
              (Outcome{"Error",
                       "Could not get field n\nThe bug which caused this:\n"
                       "int match error: function forceGetIntegerField",
                       1.0}));
    // The mismatch is shown exactly once, as the bare cause without the chain.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"int match error: function forceGetIntegerField"});
}

TEST(FieldAccess, PresetsReadTheSceneFields) {
    Cells t;
    t.raising();
    const MeklFields corner{{"vertex", MeklValue::INT(3)}};
    const MeklFields face{{"corners", MeklValue::LIST({MeklValue::RECORD(corner)})}, {"surface", MeklValue::INT(-1)}};
    const MeklFields mesh{{"vertices", MeklValue::LIST({})}, {"faces", MeklValue::LIST({MeklValue::RECORD(face)})}};
    // Each preset reads a fixed field name from the record it is given.
    EXPECT_EQ(t.access.forceGetVertex(corner), 3);
    EXPECT_EQ(t.access.forceGetSurface(face), -1);
    EXPECT_EQ(t.access.forceGetCorners(face).size(), 1u);
    EXPECT_EQ(t.access.forceGetFaces(mesh).size(), 1u);
    EXPECT_EQ(t.access.forceGetVertices(mesh).size(), 0u);

    // face has no "vertex" field, so the preset fails as a forceGet of a missing field.
    EXPECT_EQ(outcomeOf([&] { t.access.forceGetVertex(face); }),
              (Outcome{"Error",
                       "Could not get field vertex\nThe bug which caused this:\n"
                       "Could not find field vertex in forceGetField",
                       1.0}));
    const MeklFields arrayFaces{{"faces", MeklValue::ARRAY({})}};
    // An ARRAY under "faces" fails with forceGetListField's text, which shows that the preset
    // reads through it.
    EXPECT_EQ(outcomeOf([&] { t.access.forceGetFaces(arrayFaces); }),
              (Outcome{"Error",
                       "Could not get field faces\nThe bug which caused this:\n"
                       "list match error: function forceGetListField",
                       1.0}));
}

TEST(FieldAccess, ReadFieldOfEach) {
    Cells t;
    t.raising();
    const MeklList corners{MeklValue::RECORD({{"vertex", MeklValue::INT(4)}}),
                           MeklValue::RECORD({{"vertex", MeklValue::INT(2)}})};
    auto vertexOf = [&](const MeklFields& f) { return t.access.forceGetVertex(f); };
    // The reader is applied to each element in list order, giving 4 then 2.
    EXPECT_EQ(readFieldOfEach(t.cells.bugTarget, vertexOf, corners), (std::vector<std::int32_t>{4, 2}));

    const MeklList mixed{MeklValue::RECORD({{"vertex", MeklValue::INT(4)}}), MeklValue::INT(2)};
    // A non-record element is reported to the bug target with wrapInRECORD's name, so each element
    // is unwrapped through wrapInRECORD.
    EXPECT_EQ(outcomeOf([&] { readFieldOfEach(t.cells.bugTarget, vertexOf, mixed); }),
              (Outcome{"Bug", "record match error: in function wrapInRECORD", 1.0}));
}

// ---------------------------------------------------------------------------
// Updates.

TEST(FieldAccess, UpdateReplacesTheOneFieldAndSharesTheRest) {
    Cells t;
    t.raising();
    const MeklFields point{{"x", MeklValue::REAL(1.0)}, {"name", MeklValue::STRING("p")}, {"z", MeklValue::REAL(3.0)}};
    // The updated copy gets the new x, while point itself still prints x: 1.0.
    const MeklFields moved = updateRealField(point, "x", 5.0, t.cells.bugTarget);
    EXPECT_EQ(printRecord(moved), "{\n  x: 5.0\n  name: \"p\"\n  z: 3.0\n}\n");
    EXPECT_EQ(printRecord(point), "{\n  x: 1.0\n  name: \"p\"\n  z: 3.0\n}\n");
    // The untouched "name" field keeps the identical payload, yet the field sequence itself is new
    // storage.
    EXPECT_EQ(moved[1].value().identity(), point[1].value().identity());
    EXPECT_FALSE(moved.sameStorage(point));

    const MeklFields inner{{"w", MeklValue::REAL(2.0)}};
    const MeklFields image{{"resolution", MeklValue::RECORD({})}};
    const MeklFields replaced = updateRecordField(image, "resolution", inner, t.cells.bugTarget);
    // The replacement record is stored as given, sharing inner's storage.
    EXPECT_TRUE(replaced[0].value().asRecord().sameStorage(inner));

    const MeklFields counted{{"frequency", MeklValue::INT(2)}};
    auto twice = [](std::int32_t n) { return n * 2; };
    // The function receives the current value, so 2 becomes 4.
    EXPECT_EQ(updateIntegerField(t.access, counted, "frequency", twice, t.cells.bugTarget)[0].value().asInt(), 4);

    const MeklFields corner{{"sts", MeklValue::ARRAY({})}, {"list", MeklValue::LIST({})}};
    // Builds a new array one element longer, leaving the input array unchanged.
    auto addOne = [](const MeklArray& a) {
        std::vector<MeklValue> v(a.begin(), a.end());
        v.push_back(MeklValue::INT(1));
        return MeklArray(v);
    };
    EXPECT_EQ(updateArrayField(t.access, corner, "sts", addOne, t.cells.bugTarget)[0].value().asArray().size(), 1u);
    auto addToList = [](const MeklList& l) {
        std::vector<MeklValue> v(l.begin(), l.end());
        v.push_back(MeklValue::INT(1));
        return MeklList(v);
    };
    // Only the field named "list" changes; it sits at index 1.
    EXPECT_EQ(updateListField(corner, "list", addToList, t.cells.bugTarget)[1].value().asList().size(), 1u);
}

TEST(FieldAccess, UpdateFailures) {
    const MeklFields xz{{"x", MeklValue::REAL(1.0)}, {"z", MeklValue::REAL(3.0)}};
    const MeklFields x0x{{"x", MeklValue::REAL(1.0)}, {"y", MeklValue::REAL(2.0)}, {"x", MeklValue::REAL(3.0)}};
    // Generic, so the same identity serves both the integer and the array update.
    auto ident = [](auto v) { return v; };
    struct UpdateCase {
        const char* label;
        std::function<void(Cells&)> run;
        std::string message;
    };
    // An update needs exactly one field of the name. A missing, repeated or case-different name,
    // or an empty record, is reported with the record's field names listed. setRecordField on a
    // repeated name fails the same way.
    const std::vector<UpdateCase> cases = {
        {"missing name", [&](Cells& t) { updateRealField(xz, "y", 0.0, t.cells.bugTarget); },
         "Expected field y not found in Mekl record!\n{x, z}\n"},
        {"repeated name", [&](Cells& t) { updateRealField(x0x, "x", 0.0, t.cells.bugTarget); },
         "Expected field x not found in Mekl record!\n{x, y, x}\n"},
        {"no fields", [&](Cells& t) { updateRealField(MeklFields(), "x", 0.0, t.cells.bugTarget); },
         "Expected field x not found in Mekl record!\n{}\n"},
        {"case differs", [&](Cells& t) { updateRecordField(xz, "X", MeklFields(), t.cells.bugTarget); },
         "Expected field X not found in Mekl record!\n{x, z}\n"},
        {"set of a repeated name", [&](Cells& t) { setRecordField(x0x, "x", MeklFields(), t.cells.bugTarget); },
         "Expected field x not found in Mekl record!\n{x, y, x}\n"},
        {"integer update of a REAL", [&](Cells& t) { updateIntegerField(t.access, xz, "x", ident, t.cells.bugTarget); },
         "int match error: function updateIntegerField"},
        {"array update of a REAL", [&](Cells& t) { updateArrayField(t.access, xz, "z", ident, t.cells.bugTarget); },
         "array match error: function updateArrayField"},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.label);
        Cells raising;
        raising.raising();
        // Under raising targets each failure is a Bug carrying the message.
        EXPECT_EQ(outcomeOf([&] { c.run(raising); }), (Outcome{"Bug", c.message, 1.0}));
        Cells stream;
        // Under stream targets the message is written with a line end, and the plain bug exception
        // is raised.
        EXPECT_EQ(outcomeOf([&] { c.run(stream); }).raised, "PlainBug");
        EXPECT_EQ(stream.out.text(), c.message + "\n");
    }
    Cells t;
    // updateListField on a REAL raises a bare Match, writes nothing, and leaves xz unchanged.
    EXPECT_EQ(outcomeOf([&] { updateListField(xz, "x", ident, t.cells.bugTarget); }).raised, "Match");
    EXPECT_EQ(t.out.text(), "");
    EXPECT_EQ(printRecord(xz), "{\n  x: 1.0\n  z: 3.0\n}\n");
}

TEST(FieldAccess, SetRecordFieldAppendsOrReplaces) {
    Cells t;
    t.raising();
    const MeklFields res{{"w", MeklValue::REAL(512.0)}, {"h", MeklValue::REAL(256.0)}};
    const MeklFields image{{"fileName", MeklValue::STRING("a.bmp")}};
    // A missing name is appended after the existing fields. The input record keeps only fileName.
    const MeklFields added = setRecordField(image, "resolution", res, t.cells.bugTarget);
    EXPECT_EQ(printFieldNames(added), "{fileName, resolution}\n");
    EXPECT_EQ(printFieldNames(image), "{fileName}\n");
    // A name present once is replaced in place, so the order stays fileName, resolution.
    const MeklFields again = setRecordField(added, "resolution", MeklFields(), t.cells.bugTarget);
    EXPECT_EQ(printRecord(again), "{\n  fileName: \"a.bmp\"\n  resolution: {}\n}\n");
}

TEST(FieldAccess, WrapRecord) {
    Cells t;
    t.raising();
    const MeklValue list = MeklValue::ARRAY({});
    // The mismatch is reported to whichever target is passed: the bug target gives a Bug, and the
    // error target gives an Error.
    EXPECT_EQ(outcomeOf([&] { wrapInRECORD(t.cells.bugTarget, list, [](const MeklFields&) { return 0; }); }),
              (Outcome{"Bug", "record match error: in function wrapInRECORD", 1.0}));
    EXPECT_EQ(outcomeOf([&] { wrapRECORD(t.cells.errorTarget, list, [](const MeklFields& f) { return f; }); }),
              (Outcome{"Error", "record match error: in function wrapRECORD", 1.0}));

    const MeklValue rec = MeklValue::RECORD({{"x", MeklValue::REAL(1.0)}});
    // wrapInRECORD returns the function's own result, here the field count 1.
    EXPECT_EQ(wrapInRECORD(t.cells.bugTarget, rec, [](const MeklFields& f) { return f.size(); }), 1u);
    // wrapRECORD wraps the returned fields back into a RECORD value.
    const MeklValue out = wrapRECORD(t.cells.bugTarget, rec, [&](const MeklFields& f) {
        return updateRealField(f, "x", 2.0, t.cells.bugTarget);
    });
    EXPECT_EQ(printMeklValue(out), "{\n  x: 2.0\n}\n");
    // A failure inside the function propagates out unchanged, and rec still prints x: 1.0
    // afterwards.
    EXPECT_EQ(outcomeOf([&] {
                  wrapRECORD(t.cells.bugTarget, rec,
                             [&](const MeklFields& f) { return updateRealField(f, "y", 2.0, t.cells.bugTarget); });
              }),
              (Outcome{"Bug", "Expected field y not found in Mekl record!\n{x}\n", 1.0}));
    EXPECT_EQ(printMeklValue(rec), "{\n  x: 1.0\n}\n");
}

TEST(FieldAccess, MatchersReportToTheirContext) {
    Cells t;
    t.raising();
    // The message is the kind's name, then " match error: ", then this caller text, and it is
    // reported to the error target.
    const MatchContext ctx{t.cells.errorTarget, "function someCaller"};
    EXPECT_EQ(intMatch(ctx, MeklValue::INT(3)), 3);
    EXPECT_EQ(outcomeOf([&] { intMatch(ctx, MeklValue::REAL(3.0)); }),
              (Outcome{"Error", "int match error: function someCaller", 1.0}));
    EXPECT_EQ(outcomeOf([&] { realMatch(ctx, MeklValue::INT(3)); }),
              (Outcome{"Error", "real match error: function someCaller", 1.0}));
    EXPECT_EQ(outcomeOf([&] { listMatch(ctx, MeklValue::ARRAY({})); }),
              (Outcome{"Error", "list match error: function someCaller", 1.0}));
    EXPECT_EQ(outcomeOf([&] { arrayMatch(ctx, MeklValue::LIST({})); }),
              (Outcome{"Error", "array match error: function someCaller", 1.0}));
    // A SUMVALUE is not a record, even though it wraps a value.
    EXPECT_EQ(outcomeOf([&] { matchRECORD(ctx, MeklValue::SUMVALUE("RotateX", MeklValue::REAL(0))); }),
              (Outcome{"Error", "record match error: function someCaller", 1.0}));
}

TEST(FieldAccess, HasFieldAndByteExactNames) {
    // Names are compared byte for byte. The empty name and a name with a byte above 0x7F are found
    // as written, while a trailing space or a change of case does not match.
    const MeklFields f{{"", MeklValue::INT(1)}, {"n\xE9", MeklValue::INT(2)}, {"a b", MeklValue::INT(3)}};
    EXPECT_TRUE(hasField(f, ""));
    EXPECT_TRUE(hasField(f, "n\xE9"));
    EXPECT_TRUE(hasField(f, FieldName("a b")));
    EXPECT_FALSE(hasField(f, "n"));
    EXPECT_FALSE(hasField(f, "a b "));
    EXPECT_FALSE(hasField(f, "A B"));
    EXPECT_FALSE(hasField(MeklFields(), ""));
}

}  // namespace
}  // namespace mekalo
