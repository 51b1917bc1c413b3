// Building the GUI from a UI description file: the tree it makes, the
// attributes it sets, and every way a file fails, with the texts the user
// would be shown.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uixml/uixml_gui_fixture.h"

namespace mekalo {
namespace {

using test::element;
using test::kWindowRect;
using UIXMLBuilder = test::UIXMLGuiTest;

// The rectangle used for children and for windows that need no special size.
const std::string kRect = "{x = 0, y = 0, w = 120, h = 80}";

std::string mainWindow(const std::string& children) {
    return element("QorNoBackgroundWindow", "main", kWindowRect, children);
}

// n control elements, each inside the one before: a window, then labels.
std::string nestedLabels(std::size_t n) {
    // All opening tags come first, then all closing tags. Labels start at depth 2 below the
    // window, so n = 1001 makes 1001 nested levels.
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += "<control class='\"" + std::string(i == 0 ? "QorNoBackgroundWindow" : "QorTextLabel") +
                "\"' name='\"l" + std::to_string(i) +
                "\"' visible='true' boundingbox='{x = 1, y = 1, w = 300, h = 200}'>";
    for (std::size_t i = 0; i < n; ++i) text += "</control>";
    return text;
}

// The message for a control element that lacks any of the four required attributes.
const std::string kMustSpecify =
    "The attributes class, name, visible and boundingbox must always be specified for UI-controls!";

TEST_F(UIXMLBuilder, WholeFileFailuresAndTheirTexts) {
    const std::string context = "Error opening file ui.uixml!\n\n";
    const std::string exception = context + "The exception which caused this:\n";
    const std::string generic = exception + "Generic exception of type UIXMLBuild raised: ";
    // The texts for exceptions outside the expected kinds. The exception's name is repeated as its
    // message.
    auto softwareBug = [&](const std::string& name) {
        return exception + "Software bug: Unanticipated exception of type: " + name +
               " raised with the following message: " + name;
    };
    struct Case {
        std::string text;
        std::string error;
    };
    // Each case pairs a file text with the exact message the user sees. Parse errors show "The
    // error which caused this", while build failures show the exception.
    const Case cases[] = {
        {"<control a='1'", context + "The error which caused this:\nError parsing UIXML file!\n"},
        {"", generic + "No window was created from the file\n"},
        {" <!-- only a comment --> <alias name='x'>", generic + "No window was created from the file\n"},
        {"<control>", generic + kMustSpecify + "\n"},
        {"<control class='\"QorWindow\"' visible='true' boundingbox='" + kRect + "'>",
         generic + kMustSpecify + " This is not done for a control with class QorWindow\n"},
        {"<control name='\"main\"' class='\"QorWindow\"' boundingbox='" + kRect + "'>",
         generic + kMustSpecify + " This is not done for the control main\n"},
        {"<control name='\"main\"' visible='true'>",
         generic + kMustSpecify + " This is not done for the control main\n"},
        {element("QorTextLabel", "label", kRect), generic + "Cannot find toplevel-control class QorTextLabel\n"},
        {mainWindow(element("QorWindow", "inner", kRect)), generic + "Cannot find control class QorWindow\n"},
        {mainWindow(element("qorTextLabel", "inner", kRect)), generic + "Cannot find control class qorTextLabel\n"},
        {element("QorWindow", "main", "{x = 0, y = 0, w = 1, h = }"),
         generic + "Could not parse rectangle attribute\n"},
        {element("QorWindow", "main", "x = 0, y = 0, w = 1, h = 1"), generic + "Could not parse rectangle attribute\n"},
        // The rectangle fails where it stands, before the missing class is seen.
        {"<control boundingbox='{}'>", generic + "Could not parse rectangle attribute\n"},
        {"<control class='x' name='\"main\"' visible='true' boundingbox='" + kRect + "'>", softwareBug("Subscript")},
        {"<control class='\"QorWindow\"' name='' visible='true' boundingbox='" + kRect + "'>",
         softwareBug("Subscript")},
        {"</control>", softwareBug("ControlDestroyed")},
        {mainWindow("") + "</control>", softwareBug("ControlDestroyed")},
        // A visible window needs a screen of at least one pixel.
        {element("QorNoBackgroundWindow", "main", "{x = 0, y = 0, w = 0, h = 10}"), softwareBug("BackendError")},
        {nestedLabels(1001), generic + "Controls are nested deeper than 1000 levels\n"},
    };
    // SCOPED_TRACE names the failing file text in the output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Built built = buildText(c.text);
        EXPECT_EQ(built.error, c.error);
        // Every failure, whatever its kind, carries severity 0.5.
        EXPECT_EQ(built.severity, 0.5);
        // Any windows a case made are destroyed, so the next case starts with none.
        destroyWindows();
    }

    // An unreadable file reports the operating system's text for the error.
    const Built missing = buildFile("missing.uixml");
    EXPECT_EQ(missing.error,
              "Error opening file missing.uixml!\n\nThe exception which caused this:\n"
              "No such file or directory\n");
    EXPECT_EQ(missing.severity, 0.5);
}

TEST_F(UIXMLBuilder, AFailureLeavesTheControlsMadeBeforeIt) {
    // second lacks its required attributes, so building stops after first is made.
    const Built built = buildText(mainWindow(element("QorTextLabel", "first", kRect) + "<control name='\"second\"'>"));
    EXPECT_NE(built.error, "");
    // main and first stay in the tree; nothing built before the failure is removed.
    EXPECT_EQ(tree(), "main QorNoBackgroundWindow " + kWindowRect + "\n  first QorTextLabel " + kRect + " text=\"\"\n");
}

TEST_F(UIXMLBuilder, AFileNestedAHundredThousandLevelsMakesNoControl) {
    // The depth limit rejects this file before any control remains, unlike the partial failure
    // above.
    const Built built = buildText(nestedLabels(100000));
    EXPECT_EQ(built.error,
              "Error opening file ui.uixml!\n\nThe exception which caused this:\n"
              "Generic exception of type UIXMLBuild raised: Controls are nested deeper than 1000 levels\n");
    EXPECT_TRUE(windows.topLevelWindows().empty());
}

// A file as deep as it may be builds, draws, writes, reads back and goes
// away again: every walk over the tree stays within the stack.
TEST_F(UIXMLBuilder, AFileNestedAThousandLevelsIsBuiltDrawnWrittenAndDestroyed) {
    // Exactly 1000 levels is accepted.
    const Built built = buildText(nestedLabels(1000));
    ASSERT_EQ(built.error, "");
    flush();
    EXPECT_TRUE(jobFailures.empty());
    const std::string text = save();
    // The saved text has 3000 line breaks for the 1000 controls.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3000);
    destroyWindows();
    // Reads back the file that save() just wrote.
    ASSERT_EQ(buildFile("ui.uixml").error, "");
    UIControlID deepest = named("l999");
    ASSERT_FALSE(deepest.isNone());
    // The path runs from l999 to the window and counts 1000 controls.
    EXPECT_EQ(toolkit.controls().pathToRoot(deepest).size(), 1000u);
    // Reading back and writing again gives the same text.
    EXPECT_EQ(save(), text);
}

TEST_F(UIXMLBuilder, EveryClassBuildsItsPlaceInTheTree) {
    // clang-format off
    const std::vector<std::string> controlClasses = {
        "QorFrameForChild", "QorVertScrollBar", "QorFramedVertScrollBar", "QorVertScrollArea",
        "QorSelectionStrings", "QorListBox", "QorFramedListBox", "QorFileBrowseListBox", "QorFieldTabulator",
        "QorTabBookPage", "QorTabBook", "QorTabIndex", "QorMultilineTextLabel", "QorScrollingMultilineTextLabel",
        "QorFramedScrollingMultilineTextLabel", "QorHorizScrollBar", "QorFramedHorizScrollBar", "QorPushAction",
        "QorButtonView", "QorPushButton", "QorFramedPushButton", "QorImageButton", "QorFramedButtonView",
        "QorCheckBoxView", "QorTextEdit", "QorFramedTextEdit", "QorImportantTextLabel", "QorTextLabel",
        "QorControlFrame", "QorPopupWindow", "QorOKDialog"};
    // clang-format on
    ASSERT_EQ(controlClasses, classes.controls.names());

    // Every element also gives a text; the classes that have none pass it over.
    std::string children, expected = "main QorWindow {x = 0, y = 0, w = 800, h = 600}\n";
    // Two classes settle their own rectangle: a multiline label takes the
    // height of its lines, the OK dialog its place in the window.
    const std::map<std::string, std::string> settled = {{"QorMultilineTextLabel", "{x = 12, y = 2, w = 120, h = 34}"},
                                                        {"QorOKDialog", "{x = 0, y = 0, w = 120, h = 78}"}};
    // A scratch window used only to create one instance of each class and see whether it has a
    // text attribute.
    const UIControlID scratch = window();
    int i = 0;
    for (const std::string& c : controlClasses) {
        // Each child gets a different x, from 0 up, so its line in the tree is unique.
        const std::string rect = "{x = " + std::to_string(i) + ", y = 2, w = 120, h = 80}";
        children += element(c, c, rect, "", " text='\"" + c + " text\"'");
        expected += "  " + c + " " + c + " " + (settled.count(c) ? settled.at(c) : rect);
        // Only classes whose instance has a text attribute show it in the tree.
        if (control(create(c, {true, scratch, {0, 0, 10, 10}})).attributes.find("text"))
            expected += " text=\"" + c + " text\"";
        expected += "\n";
        ++i;
    }
    // Destroys the scratch window and its controls, so tree() sees only what the file builds.
    destroyWindows();
    const std::string second = element(
        "QorNoBackgroundWindow", "second", kWindowRect,
        element("QorPopupWindow", "popup", kRect, element("QorTextLabel", "deep", kRect)), " caption='\"Second\"'");
    expected += "second QorNoBackgroundWindow " + kWindowRect + "\n  popup QorPopupWindow " + kRect +
                "\n    deep QorTextLabel " + kRect + " text=\"\"\n";

    const Built built = buildText(element("QorWindow", "main", "{x = 0, y = 0, w = 800, h = 600}", children) + second);
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(tree(), expected);
    // built.windows is in the order the file gives them, oldest first.
    ASSERT_EQ(built.windows.size(), 2u);
    EXPECT_EQ(built.windows[0], named("main"));
    EXPECT_EQ(built.windows[1], named("second"));
    EXPECT_EQ(attr(named("second"), "caption"), "\"Second\"");
    // The window made last is the newest in the window list.
    EXPECT_EQ(windows.topLevelWindows(), (std::vector<UIControlID>{named("second"), named("main")}));
}

TEST_F(UIXMLBuilder, AttributesAsTheFileGivesThem) {
    // The file mixes comments, aliases, repeated and misspelt attributes, an upper-case TRUE and
    // '1' for visible, a repeated boundingbox, '&39;' and negative numbers written with '~'.
    const std::string text =
        "<!-- the main window --><alias name='x' of='y'>\n" +
        mainWindow(
            "<control class='\"QorTextLabel\"' name='\"a\"' name='\"label\"' visible='TRUE' boundingbox='" + kRect +
            "' text='\"first\"' txet='\"misspelt\"' text='\"second\"' transparent='false'>"
            "<alias><!-- x --></control>" +
            element(
                "QorCheckBoxView", "check", "{x = ~5, y = ~7, w = 100, h = 20}", "",
                " visible='1' ischecked='true' text='\"it&39;s\"' boundingbox='{x = ~5, y = ~7, w = 100, h = 20}'") +
            element("QorTabIndex", "tabs", kRect, "", " tabs='[|\"one\", \"two, three\"|]' selectedtabindex='~1'"));
    ASSERT_EQ(buildText(text).error, "");
    // The later name 'label' is the one kept, and the first text is the one kept. Both controls
    // given TRUE and '1' come out hidden, and "it&39;s" reads as "it's".
    EXPECT_EQ(tree(), "main QorNoBackgroundWindow " + kWindowRect + "\n  label QorTextLabel " + kRect +
                          " hidden text=\"first\"\n  check QorCheckBoxView {x = ~5, y = ~7, w = 100, h = 20} hidden"
                          " text=\"it's\"\n  tabs QorTabIndex " +
                          kRect + "\n");
    EXPECT_EQ(attr(named("label"), "transparent"), "false");
    EXPECT_EQ(attr(named("check"), "ischecked"), "true");
    EXPECT_EQ(attr(named("tabs"), "tabs"), "[|\"one\", \"two, three\"|]");
    EXPECT_EQ(attr(named("tabs"), "selectedtabindex"), "~1");
}

TEST_F(UIXMLBuilder, ThePartsMinimalFile) {
    const std::string minimal =
        "<control class='\"QorWindow\"' name='\"main\"' visible='true' boundingbox='{x = 0, y = 0, w = 800, h = 600}'>\n"
        "<control class='\"QorTextLabel\"' name='\"messages\"' visible='true' "
        "boundingbox='{x = 10, y = 400, w = 780, h = 190}'>\n"
        "</control>\n"
        "</control>\n";
    const Built built = buildText(minimal);
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(tree(),
              "main QorWindow {x = 0, y = 0, w = 800, h = 600}\n"
              "  messages QorTextLabel {x = 10, y = 400, w = 780, h = 190} text=\"\"\n");
    // The windows the build returns are the ones the window system lists.
    EXPECT_EQ(built.windows, windows.topLevelWindows());
    // The file's only window owns the screen.
    EXPECT_EQ(windows.screenOwner(), named("main"));
}

}  // namespace
}  // namespace mekalo
