/*
 * Tests for reading UIXML text into a flat list of control, alias, comment and end items, and for
 * the single fixed Error that every parse failure raises. Results are compared as one-line strings
 * built by describe(), so each grammar case is just a pair of strings; readText() turns any parse
 * failure into FAILS after checking its severity and message. The file tests write real files into
 * a temporary directory and read them through withGuiFileContext, which puts the file name in
 * front of the cause. Nesting depth is not checked by reading itself but by checkNestingDepth on
 * the items read.
 */
#include "uixml/uixml_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "errors/exceptions.h"
#include "errors/overloaded.h"
#include "importers/binary_input.h"
#include "support/recording_dialogs.h"
#include "support/test_support.h"

using namespace mekalo;
using namespace mekalo::UIXML;

namespace {

// The one message every parse failure carries, whatever went wrong in the text, so the grammar
// cases can only tell success from failure.
const std::string kParseFailure = "Error parsing UIXML file!\n";

// One line per item: "control a=v b=w", "alias ...", "comment [text]", "end".
std::string describe(const UIXMLItems& items) {
    std::ostringstream s;
    // Writes each attribute as a blank and name=value, in stored order, so duplicate names and
    // empty values stay visible in the description.
    auto attributes = [&](const UIXMLAttributes& list) {
        for (const UIXMLAttribute& a : list) s << ' ' << a.name << '=' << a.value;
    };
    for (const UIXMLItem& item : items) {
        // tellp() is zero only before anything has been written, so the separator goes between
        // items and an empty list describes as the empty string.
        if (s.tellp() > 0) s << " | ";
        // The visitor covers every alternative of the item variant; end tags carry no data, so
        // only their kind is written.
        std::visit(Overloaded{
                       [&](const ControlTag& c) {
                           s << "control";
                           attributes(c.attributes);
                       },
                       [&](const AliasTag& a) {
                           s << "alias";
                           attributes(a.attributes);
                       },
                       [&](const CommentTag& c) { s << "comment [" << c.text << ']'; },
                       [&](const EndControlTag&) { s << "end"; },
                   },
                   item);
    }
    return s.str();
}

// describe() of the items read, or "FAILS" when the reading raised
// Error(0.5, "Error parsing UIXML file!\n").
std::string readText(const std::string& text) {
    // A cell set to raise makes a parse failure arrive here as a thrown Error, which the catch
    // below turns into FAILS.
    TargetCell raise(target::RaiseError{});
    try {
        return describe(readUIXMLItems(text, raise));
    } catch (const Error& e) {
        // Checked inside the catch, so a failure with any other severity or message still fails
        // the test even when the case expects FAILS.
        EXPECT_EQ(e.severity, 0.5);
        EXPECT_EQ(e.message, kParseFailure);
        return "FAILS";
    }
}

// What reading a file under its context gave: the items, or the message and
// severity of the Error raised.
struct FileResult {
    // Only one side is filled: items when reading succeeded, or error with its severity when it
    // threw; severity stays 0 on success.
    std::string items;
    std::string error;
    Severity severity = 0;
};

FileResult readFile(const std::string& name) {
    TargetCell raise(target::RaiseError{});
    try {
        // The reading runs inside withGuiFileContext, so any failure in it, whether a parse error
        // or another exception, reaches the catch already wrapped with the file name.
        return {describe(withGuiFileContext(raise, name, [&] { return readUIXMLFile(name, raise); })), {}, 0};
    } catch (const Error& e) {
        return {{}, e.message, e.severity};
    }
}

// n control elements, each inside the one before.
std::string nested(std::size_t n) {
    std::string text;
    text.reserve(n * 22);
    // All opening tags come first and then all closing ones, so the depth reaches n in the middle;
    // n = 3 gives three <control> tags followed by three </control> tags.
    for (std::size_t i = 0; i < n; ++i) text += "<control>";
    for (std::size_t i = 0; i < n; ++i) text += "</control>";
    return text;
}

// A window holding one text label, each tag on its own line with single-quoted values; MinimalFile
// expects writing the items read from it to reproduce it byte for byte.
const std::string kMinimalFile =
    "<control class='\"QorWindow\"' name='\"main\"' visible='true' boundingbox='{x = 0, y = 0, w = 800, h = 600}'>\n"
    "<control class='\"QorTextLabel\"' name='\"messages\"' visible='true' boundingbox='{x = 10, y = 400, w = 780, h = 190}'>\n"
    "</control>\n"
    "</control>\n";

}  // namespace

TEST(UIXMLReader, Grammar) {
    struct Case {
        std::string text;
        std::string items;
    };
    // Passing cases show that white space between tokens may be absent, as in controlname='x',
    // that duplicate attributes are both kept in order, and that &39;&60;&38; decode to '<&.
    // Failing cases show the reader is case-sensitive, takes only single-quoted values and numeric
    // escapes, does not treat vertical tab as white space, and rejects any text outside tags.
    const Case cases[] = {
        {"", ""},
        {" \t\r\n ", ""},
        {"<control>", "control"},
        {"<  \n control>", "control"},
        {"\n<control a='1'>\n\n</control>\n", "control a=1 | end"},
        {"<controlname='x'>", "control name=x"},
        {"<control a='1'b='2'>", "control a=1 b=2"},
        {"<control a = \n'1'\t>", "control a=1"},
        {"<control a='x' a='y'>", "control a=x a=y"},
        {"<control a=''>", "control a="},
        {"<control a='two\nlines'>", "control a=two\nlines"},
        {"<control a='&39;&60;&38;'>", "control a='<&"},
        {"</control></control>", "end | end"},
        {"< /control >", "end"},
        {"<alias name='x' of='y'>", "alias name=x of=y"},
        {"<!-- main window 2 -->", "comment [main window 2 ]"},
        {"<!---->", "comment []"},
        {"<!--x-- >", "comment [x]"},
        {"<control><!-- c --><alias></control>", "control | comment [c ] | alias | end"},
        // Everything below fails as a whole, whatever was read before.
        {"<CONTROL>", "FAILS"},
        {"<control a='1'></control><Control>", "FAILS"},
        {"x<control>", "FAILS"},
        {"<control>x", "FAILS"},
        {"<control>\v", "FAILS"},
        {"<control 1a='x'>", "FAILS"},
        {"<control a='x'", "FAILS"},
        {"<control a='x>", "FAILS"},
        {"<control a='x<y'>", "FAILS"},
        {"<control a=\"x\">", "FAILS"},
        {"<control a='&7;'>", "FAILS"},
        {"<control a='&300;'>", "FAILS"},
        {"<control a='&amp;'>", "FAILS"},
        {"<control\va='1'>", "FAILS"},
        {"</control x='1'>", "FAILS"},
        {"</controlled>", "FAILS"},
        {"<!-- a, b -->", "FAILS"},
        {"<!-- a-b -->", "FAILS"},
        {"<!-- a\nb -->", "FAILS"},
        {"<!-- a -> ", "FAILS"},
        {"<", "FAILS"},
        {"<>", "FAILS"},
    };
    for (const Case& c : cases) {
        // Prints the input next to any failed expectation, so a failing case can be told apart
        // from the others in the list.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readText(c.text), c.items);
    }
}

TEST(UIXMLReader, MinimalFile) {
    TargetCell raise(target::RaiseError{});
    const UIXMLItems items = readUIXMLItems(kMinimalFile, raise);
    const UIXMLItems expected = {
        ControlTag{{{"class", "\"QorWindow\""},
                    {"name", "\"main\""},
                    {"visible", "true"},
                    {"boundingbox", "{x = 0, y = 0, w = 800, h = 600}"}}},
        ControlTag{{{"class", "\"QorTextLabel\""},
                    {"name", "\"messages\""},
                    {"visible", "true"},
                    {"boundingbox", "{x = 10, y = 400, w = 780, h = 190}"}}},
        EndControlTag{},
        EndControlTag{},
    };
    EXPECT_EQ(items, expected);
    // uixmlItemsText puts each item on its own line ending in a newline, and the input already has
    // that layout, so writing it back gives exactly the same text.
    EXPECT_EQ(uixmlItemsText(items), kMinimalFile);
}

TEST(UIXMLReader, ParseFailureGoesThroughTheCellWithSeverityOneHalf) {
    test::RecordingDialogs dialogs;
    TargetCell toDialog(target::ToDialog{&dialogs});
    try {
        // The tag is never closed, so reading fails.
        readUIXMLItems("<control", toDialog);
        // Reached only if reading returned instead of throwing.
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(e.severity, 0.5);
        EXPECT_EQ(e.message, kParseFailure);
    }
    // The dialog cell shows the message once and still throws, so the caller gets the same Error
    // that a raising cell would give.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kParseFailure});
}

TEST(UIXMLReader, WholeFileFailuresCarryTheFileContext) {
    test::TempDir dir;
    const std::string good = (dir / "good.uixml").string();
    const std::string bad = (dir / "bad.uixml").string();
    const std::string deep = (dir / "deep.uixml").string();
    const std::string missing = (dir / "missing.uixml").string();
    test::writeFileBytes(good, kMinimalFile);
    test::writeFileBytes(bad, kMinimalFile + "<control");
    // One level past kMaxNestingDepth, so the text parses but the depth check refuses it.
    test::writeFileBytes(deep, nested(kMaxNestingDepth + 1));

    // A good file gives the same items as reading its text directly.
    EXPECT_EQ(readFile(good).items, readText(kMinimalFile));

    FileResult r = readFile(bad);
    // A parse failure under the file context becomes the file line followed by the parse message
    // as the error that caused it; the severity stays 0.5.
    EXPECT_EQ(r.error, "Error opening file " + bad + "!\n\nThe error which caused this:\nError parsing UIXML file!\n");
    EXPECT_EQ(r.severity, 0.5);

    r = readFile(deep);
    // A failure that is not a parse Error is reported as an exception cause, with its type name
    // and its message.
    EXPECT_EQ(r.error,
              "Error opening file " + deep +
                  "!\n\nThe exception which caused this:\n"
                  "Generic exception of type UIXMLBuild raised: Controls are nested deeper than 1000 levels\n");
    EXPECT_EQ(r.severity, 0.5);

    // Whatever the file layer raises for a file that is not there, it is the
    // cause, after the context.
    std::string cause;
    // The expected cause is taken from readWholeFile itself, so the check holds whatever message
    // the platform gives for a missing file.
    try {
        readWholeFile(missing);
    } catch (const Exn& e) {
        cause = exnToText(e);
    }
    // Makes sure readWholeFile really threw for the missing file before the wrapped form is
    // compared.
    ASSERT_FALSE(cause.empty());
    r = readFile(missing);
    EXPECT_EQ(r.error, "Error opening file " + missing + "!\n\nThe exception which caused this:\n" + cause);
    EXPECT_EQ(r.severity, 0.5);
}

TEST(UIXMLReader, TheFileContextShownInADialogRaisesTheContextAlone) {
    test::RecordingDialogs dialogs;
    TargetCell toDialog(target::ToDialog{&dialogs});
    try {
        withGuiFileContext(toDialog, "ui.uixml",
                           [] { throw EGeneric::of("UIXMLBuild", "Could not parse rectangle attribute"); });
        FAIL() << "no failure";
    } catch (const Error& e) {
        // The Error raised holds only the context line, while the dialog shows the context
        // together with the cause.
        EXPECT_EQ(e.severity, 0.5);
        EXPECT_EQ(e.message, "Error opening file ui.uixml!\n");
    }
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{
                                 "Error opening file ui.uixml!\n\nThe exception which caused this:\n"
                                 "Generic exception of type UIXMLBuild raised: Could not parse rectangle attribute\n"});
}

TEST(UIXMLReader, NestingIsBoundedAtAThousandLevels) {
    auto depthFailure = [](const UIXMLItems& items) -> std::string {
        try {
            // Works on items already read and throws EGeneric of type UIXMLBuild when the nesting
            // is too deep; an empty result marks a list within the limit.
            checkNestingDepth(items);
            return "";
        } catch (const EGeneric& e) {
            EXPECT_EQ(e.value.typeName, "UIXMLBuild");
            return e.value.message;
        }
    };
    TargetCell raise(target::RaiseError{});
    const std::string tooDeep = "Controls are nested deeper than 1000 levels";
    // Exactly 1000 levels pass and 1001 fail, so the limit itself is allowed.
    EXPECT_EQ(depthFailure(readUIXMLItems(nested(1000), raise)), "");
    EXPECT_EQ(depthFailure(readUIXMLItems(nested(1001), raise)), tooDeep);
    // Depth is what is open at once, not how many elements there are.
    std::string siblings;
    // 5000 pairs of two nested levels each, which is 20000 items but never more than two open at
    // once.
    for (int i = 0; i < 5000; ++i) siblings += "<control><control></control></control>";
    EXPECT_EQ(depthFailure(readUIXMLItems(siblings, raise)), "");
    // Comments and aliases open nothing.
    EXPECT_EQ(depthFailure(readUIXMLItems("<control><alias><!-- x -->" + nested(999), raise)), "");
    // Building stops at an end tag with nothing open, before any deeper
    // nesting after it would be reached.
    EXPECT_EQ(depthFailure(readUIXMLItems("</control>" + nested(1001), raise)), "");
    // An extra end tag after the deep part does not save it, because the depth already passes 1000
    // before that tag is reached.
    EXPECT_EQ(depthFailure(readUIXMLItems(nested(1001) + "</control>", raise)), tooDeep);
}

TEST(UIXMLReader, AFileNestedAHundredThousandLevelsIsRefusedWithoutCrashing) {
    test::TempDir dir;
    const std::string name = (dir / "deep.uixml").string();
    test::writeFileBytes(name, nested(100000));
    TargetCell raise(target::RaiseError{});
    // Reading alone succeeds at this depth: 100000 opening and 100000 closing tags give 200000
    // items, and only the later depth check refuses them.
    EXPECT_EQ(readUIXMLItems(test::readFileBytes(name), raise).size(), 200000u);
    // Reading through the file path reaches the depth check and reports it with the file context.
    EXPECT_EQ(readFile(name).error,
              "Error opening file " + name +
                  "!\n\nThe exception which caused this:\n"
                  "Generic exception of type UIXMLBuild raised: Controls are nested deeper than 1000 levels\n");
}

TEST(UIXMLItemsText, WrittenFormOfEachItem) {
    const UIXMLItems items = {
        ControlTag{{{"class", "\"QorWindow\""}, {"name", "\"W\""}}},
        ControlTag{{{"name", "\"L\""}, {"text", "\"it's <b> & c\""}}},
        EndControlTag{},
        CommentTag{"L"},
        EndControlTag{},
        CommentTag{"W"},
        ControlTag{},
        AliasTag{{{"name", "\"x\""}}},
        CommentTag{"not a-comment"},
        CommentTag{"two\nlines"},
        CommentTag{""},
    };
    // Each item goes on its own line, attributes in the given order, with only ', < and & escaped
    // in values. Comments get a blank on each side of their text, and the comments whose text is
    // not letters, digits and blanks ("not a-comment", "two\nlines") are left out.
    EXPECT_EQ(uixmlItemsText(items),
              "<control class='\"QorWindow\"' name='\"W\"'>\n"
              "<control name='\"L\"' text='\"it&39;s &60;b> &38; c\"'>\n"
              "</control>\n"
              "<!-- L -->\n"
              "</control>\n"
              "<!-- W -->\n"
              "<control>\n"
              "<alias name='\"x\"'>\n"
              "<!--  -->\n");
}

TEST(UIXMLItemsText, WrittenItemsReadBackToTheSameValues) {
    const UIXMLItems items = {
        ControlTag{{{"class", "\"QorWindow\""},
                    {"name", "\"main window\""},
                    {"boundingbox", "{x = ~5, y = ~10, w = 800, h = 600}"}}},
        ControlTag{{{"text", "\"It's <here> & there, \"quoted\"\nline two\r\nthree\""},
                    {"items", "[|\"a, b\", \"'c'\", \"&38;\"|]"},
                    {"raw", std::string("\x01\x1f\x7f\xff\t", 5)},
                    {"empty", ""}}},
        EndControlTag{},
        AliasTag{{{"of", "'<&>'"}}},
        EndControlTag{},
    };
    const std::string text = uixmlItemsText(items);
    TargetCell raise(target::RaiseError{});
    const UIXMLItems read = readUIXMLItems(text, raise);
    // Reading the written text gives back equal items, and writing those again gives the same
    // bytes.
    EXPECT_EQ(read, items);
    EXPECT_EQ(uixmlItemsText(read), text);
}
