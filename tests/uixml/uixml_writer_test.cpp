// Writing the GUI back to its UI file: what is written, that every written
// file builds the same GUI and writes the same bytes again, and that a save
// that cannot be made leaves the older file as it was.

#include <algorithm>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uixml/uixml_gui_fixture.h"
#include "uixml/uixml_text.h"

namespace mekalo {
namespace {

using test::element;
using test::kWindowRect;
using UIXMLWriter = test::UIXMLGuiTest;

const std::string kRect = "{x = 10, y = 20, w = 120, h = 30}";

// The files in the working directory, by name.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(UIXMLWriter, AWindowWithOneLabelIsSixLines) {
    ASSERT_EQ(buildText(element("QorNoBackgroundWindow", "W", kWindowRect, element("QorTextLabel", "L", kRect))).error,
              "");
    EXPECT_EQ(save(),
              "<control class='\"QorNoBackgroundWindow\"' name='\"W\"' transparent='false' visible='true' "
              "boundingbox='{x = 0, y = 0, w = 400, h = 300}' caption='\"Untitled\"'>\n"
              "<control class='\"QorTextLabel\"' name='\"L\"' transparent='true' visible='true' "
              "boundingbox='{x = 10, y = 20, w = 120, h = 30}' text='\"\"'>\n"
              "</control>\n"
              "<!-- L -->\n"
              "</control>\n"
              "<!-- W -->\n");
}

TEST_F(UIXMLWriter, ThePartsMinimalFileIsWrittenBackWithEveryStateAttribute) {
    ASSERT_EQ(buildText("<control class='\"QorWindow\"' name='\"main\"' visible='true' "
                        "boundingbox='{x = 0, y = 0, w = 800, h = 600}'>\n"
                        "<control class='\"QorTextLabel\"' name='\"messages\"' visible='true' "
                        "boundingbox='{x = 10, y = 400, w = 780, h = 190}'>\n"
                        "</control>\n"
                        "</control>\n")
                  .error,
              "");
    EXPECT_EQ(save(),
              "<control class='\"QorWindow\"' name='\"main\"' transparent='false' visible='true' "
              "boundingbox='{x = 0, y = 0, w = 800, h = 600}' caption='\"Untitled\"'>\n"
              "<control class='\"QorTextLabel\"' name='\"messages\"' transparent='true' visible='true' "
              "boundingbox='{x = 10, y = 400, w = 780, h = 190}' text='\"\"'>\n"
              "</control>\n"
              "<!-- messages -->\n"
              "</control>\n"
              "<!-- main -->\n");
}

// What a user can type or a conversion can log, saved and read back: every
// value comes back, and the file written from the rebuilt GUI is the same.
TEST_F(UIXMLWriter, WrittenReadAndWrittenAgainIsTheSame) {
    const std::string oddName = "it's <main> & co, \"2\"";
    ASSERT_EQ(buildText(element("QorNoBackgroundWindow", "main", kWindowRect,
                                element("QorFramedTextEdit", "edit", kRect) + element("QorListBox", "list", kRect) +
                                    element("QorTextLabel", "label", kRect) +
                                    element("QorCheckBoxView", "check", kRect)))
                  .error,
              "");
    const std::string text = "It's <b> & c, \"quoted\"\nline two\r\nthree\ttab \x01\x1f end &38; &x41;";
    setAttr(named("edit"), "text", "\"" + text + "\"");
    setAttr(named("list"), "strings", R"([|"a, b", "'c'", "<&>", "say \"hi\"", "back\\slash"|])");
    setAttr(named("list"), "selectableitems", "[|true, false, true, false, true|]");
    setAttr(named("label"), "boundingbox", "{x = ~5, y = ~7, w = 100, h = 20}");
    setAttr(named("check"), "name", "\"" + oddName + "\"");
    setAttr(named("main"), "caption", "\"Mekalo's <converter>\"");

    const std::string first = save();
    EXPECT_NE(first.find("text='\"It&39;s &60;b> &38; c, \"quoted\"\nline two\r\nthree\ttab \x01\x1f end &38;38; "
                         "&38;x41;\"'"),
              std::string::npos);
    EXPECT_EQ(first.find("<!-- it"), std::string::npos);  // the odd name goes into no comment
    EXPECT_NE(first.find("<!-- label -->"), std::string::npos);
    const std::string before = tree();

    destroyWindows();
    ASSERT_EQ(buildFile("ui.uixml").error, "");
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(attr(named("edit"), "text"), "\"" + text + "\"");
    EXPECT_EQ(attr(named("list"), "strings"), R"([|"a, b", "'c'", "<&>", "say \"hi\"", "back\\slash"|])");
    EXPECT_EQ(attr(named("list"), "selectableitems"), "[|true, false, true, false, true|]");
    EXPECT_EQ(rectOf(named("label")), (IRect2D{-5, -7, 100, 20}));
    EXPECT_FALSE(named(oddName).isNone());
    EXPECT_EQ(attr(named("main"), "caption"), "\"Mekalo's <converter>\"");
    EXPECT_EQ(save(), first);
}

TEST_F(UIXMLWriter, OnlyNamedControlsAndTheirStateAttributes) {
    ASSERT_EQ(buildText(element("QorNoBackgroundWindow", "main", kWindowRect,
                                element("QorPopupWindow", "", kRect, element("QorTextLabel", "below", kRect)) +
                                    element("QorVertScrollBar", "bar", kRect, "", " barrange='5'") +
                                    element("QorPushButton", "button", kRect, "", " text='\"Go\"'")))
                  .error,
              "");
    setAttr(named("button"), "ispressed", "true");
    const std::string text = save();
    EXPECT_EQ(text.find("below"), std::string::npos);  // below a control without a name
    EXPECT_EQ(text.find("barrange"), std::string::npos);
    EXPECT_EQ(text.find("ispressed"), std::string::npos);
    EXPECT_NE(text.find("<control class='\"QorVertScrollBar\"' name='\"bar\"' transparent='false' visible='true' "
                        "boundingbox='{x = 10, y = 20, w = 120, h = 30}' barpos='0' barsize='30'>\n"),
              std::string::npos);
    // The push button's notification and the push action's control have no
    // text: written empty, and passed over when read.
    EXPECT_NE(text.find("onclick=''"), std::string::npos);
    destroyWindows();
    ASSERT_EQ(buildFile("ui.uixml").error, "");
    EXPECT_EQ(tree(), "main QorNoBackgroundWindow " + kWindowRect + "\n  bar QorVertScrollBar " + kRect +
                          "\n  button QorPushButton " + kRect + " text=\"Go\"\n");
}

TEST_F(UIXMLWriter, WindowsComeBackInTheOrderTheyWereMade) {
    ASSERT_EQ(buildText(element("QorNoBackgroundWindow", "first", kWindowRect) +
                        element("QorNoBackgroundWindow", "second", kWindowRect) +
                        element("QorWindow", "third", kWindowRect))
                  .error,
              "");
    const auto namesInList = [&] {
        std::string names;
        for (const UIControlID& w : windows.topLevelWindows()) names += control(w).name->get() + " ";
        return names;
    };
    EXPECT_EQ(namesInList(), "third second first ");
    const std::string text = save();
    EXPECT_LT(text.find("first"), text.find("second"));
    destroyWindows();
    ASSERT_EQ(buildFile("ui.uixml").error, "");
    EXPECT_EQ(namesInList(), "third second first ");
    EXPECT_EQ(save(), text);
}

TEST_F(UIXMLWriter, NothingNamedWritesNothing) {
    test::writeFileBytes(cwd / "ui.uixml", "the user's older file");
    EXPECT_FALSE(UIXML::saveGuiToFile(toolkit, {}, "ui.uixml"));
    // The window a dialog opens when there is none has no name.
    const UIControlID unnamed = window();
    create("QorTextLabel", {true, unnamed, {0, 0, 10, 10}});
    EXPECT_FALSE(UIXML::saveGuiToFile(toolkit, {unnamed}, "ui.uixml"));
    EXPECT_EQ(test::readFileBytes(cwd / "ui.uixml"), "the user's older file");
}

TEST_F(UIXMLWriter, ASaveThatFailsLeavesTheOlderFile) {
    test::writeFileBytes(cwd / "ui.uixml", "the user's older file");
    const std::vector<std::string> filesBefore = filesIn(cwd / "");

    // Nested deeper than a file may be: refused before anything is written.
    UIControlID parent = window();
    control(parent).name->set("main");
    const std::vector<UIControlID> deep = {parent};
    for (std::size_t i = 0; i < UIXML::kMaxNestingDepth; ++i) {
        parent = create("QorFrameForChild", {true, parent, {0, 0, 10, 10}});
        control(parent).name->set("f" + std::to_string(i));
    }
    EXPECT_EQ(test::failureOf([&] { UIXML::saveGuiToFile(toolkit, deep, "ui.uixml"); }),
              "UIXMLBuild: Controls are nested deeper than 1000 levels");
    // One level less is written.
    control(parent).name->set("");
    EXPECT_TRUE(UIXML::saveGuiToFile(toolkit, deep, "deep.uixml"));

    // Files that cannot be made.
    std::filesystem::create_directory(cwd / "folder");
    EXPECT_EQ(test::failureOf([&] { UIXML::saveGuiToFile(toolkit, deep, "folder"); }), "Io");
    EXPECT_EQ(test::failureOf([&] { UIXML::saveGuiToFile(toolkit, deep, "missing/ui.uixml"); }), "Io");

    EXPECT_EQ(test::readFileBytes(cwd / "ui.uixml"), "the user's older file");
    std::vector<std::string> filesAfter = filesBefore;
    filesAfter.push_back("deep.uixml");
    std::sort(filesAfter.begin(), filesAfter.end());
    EXPECT_EQ(filesIn(cwd / ""), filesAfter);  // no temporary file left behind
}

// The saved file is a new file that takes the name, not the older one cut
// short and written again: a second name of the older file still holds the
// older bytes after the save, and nothing else is left beside it.
TEST_F(UIXMLWriter, ASaveReplacesTheFileInsteadOfRewritingItInPlace) {
    const std::string older = element("QorNoBackgroundWindow", "main", kWindowRect);
    ASSERT_EQ(buildText(older).error, "");
    std::filesystem::create_hard_link(cwd / "ui.uixml", cwd / "older.uixml");
    const std::vector<std::string> filesBefore = filesIn(cwd / "");
    EXPECT_NE(save(), older);
    EXPECT_EQ(test::readFileBytes(cwd / "older.uixml"), older);
    EXPECT_EQ(filesIn(cwd / ""), filesBefore);
}

// Every attribute a class registers is written under its own name, so each
// name must read back as one.
TEST_F(UIXMLWriter, EveryAttributeNameOfEveryClassReadsBack) {
    std::vector<std::pair<std::string, UIControlID>> made;
    for (const std::string& c : classes.topLevel.names())
        made.emplace_back(c, (*findTopLevelClass(classes.topLevel, c))(false, {0, 0, 50, 50}));
    const UIControlID parent = made.front().second;
    for (const std::string& c : classes.controls.names())
        made.emplace_back(c, create(c, {true, parent, {0, 0, 50, 50}}));
    for (const auto& [className, id] : made)
        for (const std::string& name : control(id).attributes.names())
            EXPECT_TRUE(UIXML::isUIXMLName(name)) << className << " " << name;
}

}  // namespace
}  // namespace mekalo
