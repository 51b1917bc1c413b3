// Every class the program registers, by name, in the order it registers
// them: the attributes its controls carry, with their types, first values
// (as text) and whether they are saved in the UI file.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

// "name type first-value-text", with " state" for a saved attribute; "S"
// stands for the five standard attributes, "S*" for the same with
// "transparent" true.
using Attributes = std::vector<std::string>;

// Turns a shorthand row into the full expected list. Each "S" or "S*" entry is replaced in place
// by the five standard attribute lines, so its position in the row shows where the standard
// attributes fall among the class's own. For example, {"text NString \"\" state", "S*"} becomes
// six entries: text first, then boundingbox, visible, transparent true, name and class.
Attributes expand(const Attributes& row) {
    Attributes out;
    for (const std::string& a : row) {
        // Any other entry is copied as it stands and keeps its order.
        if (a != "S" && a != "S*") {
            out.push_back(a);
            continue;
        }
        // The boundingbox text matches the 120 x 80 rectangle that every control and window in the
        // tests below is created with. Between "S" and "S*" only the transparent value differs.
        out.insert(out.end(), {"boundingbox NIRect2D {x = 0, y = 0, w = 120, h = 80} state", "visible NBool true state",
                               std::string("transparent NBool ") + (a == "S*" ? "true" : "false") + " state",
                               "name NString \"\" state", "class NString \"\" state"});
    }
    return out;
}

// Builds the same "name type value[ state]" text from a live control, in the order its attribute
// table gives the names, so the comparison checks that order as well as the content.
Attributes attributesOf(const UIControl& c) {
    Attributes out;
    for (const std::string& name : c.attributes.names()) {
        const AttributeEntry* e = c.attributes.find(name);
        // The value text can be empty, as for a NUIControlID or ControlNotify. The expected rows
        // then keep a trailing space ("scrollbar NUIControlID ") or two spaces before " state".
        out.push_back(name + " " + std::string(typeName(e->value)) + " " + c.attributes.readAsString(name) +
                      (e->isState ? " state" : ""));
    }
    return out;
}

// One class name with its expected attributes in the shorthand of expand.
struct Row {
    const char* className;
    Attributes attributes;
};

// The order of the rows is part of the expectation: the first test compares it with the order of
// the registry's names.
const std::vector<Row> kControlClasses = {
    {"QorFrameForChild", {"S"}},
    {"QorVertScrollBar", {"barsize NInt 80 state", "barpos NInt 0 state", "barrange NInt 80", "S"}},
    {"QorFramedVertScrollBar", {"S", "barsize NInt 80 state", "barpos NInt 0 state", "barrange NInt 80"}},
    {"QorVertScrollArea", {"scrollbar NUIControlID ", "S"}},
    {"QorSelectionStrings",
     {"strings NStrings [||] state", "selectableitems NBools [||] state", "multiselect NBool false state",
      "selectedindex NInt ~1 state", "keyboardHighlightIndex NInt 0 state", "S"}},
    {"QorListBox",
     {"scrollbar NUIControlID ", "S", "strings NStrings [||] state", "selectableitems NBools [||] state",
      "multiselect NBool false state", "selectedindex NInt ~1 state", "keyboardHighlightIndex NInt 0 state"}},
    {"QorFramedListBox",
     {"S", "scrollbar NUIControlID ", "strings NStrings [||] state", "selectableitems NBools [||] state",
      "multiselect NBool false state", "selectedindex NInt ~1 state", "keyboardHighlightIndex NInt 0 state"}},
    {"QorFileBrowseListBox",
     {"S", "scrollbar NUIControlID ", "strings NStrings [||] state", "selectableitems NBools [||] state",
      "multiselect NBool false state", "selectedindex NInt ~1 state", "keyboardHighlightIndex NInt 0 state",
      "directory NString \"\" state"}},
    {"QorFieldTabulator", {"controlnames NStrings [||] state", "S*"}},
    {"QorTabBookPage", {"tabindex NInt 0 state", "S"}},
    {"QorTabBook", {"selectedtabindex NInt 0 state", "S*"}},
    {"QorTabIndex", {"tabs NStrings [||] state", "selectedtabindex NInt 0 state", "S*"}},
    {"QorMultilineTextLabel", {"text NString \"\" state", "S*"}},
    {"QorScrollingMultilineTextLabel", {"scrollbar NUIControlID ", "S", "text NString \"\" state"}},
    {"QorFramedScrollingMultilineTextLabel", {"S", "scrollbar NUIControlID ", "text NString \"\" state"}},
    {"QorHorizScrollBar", {"barsize NInt 120 state", "barpos NInt 0 state", "barrange NInt 120", "S"}},
    {"QorFramedHorizScrollBar", {"S", "barsize NInt 120 state", "barpos NInt 0 state", "barrange NInt 120"}},
    {"QorPushAction", {"onclick ControlNotify  state", "control NUIControlID  state", "S"}},
    {"QorButtonView", {"text NString \"\" state", "ispressed NBool false", "S*"}},
    {"QorPushButton", {"text NString \"\" state", "ispressed NBool false", "S*", "onclick ControlNotify  state"}},
    {"QorFramedPushButton", {"S", "text NString \"\" state", "ispressed NBool false", "onclick ControlNotify  state"}},
    {"QorImageButton",
     {"text NString \"\" state", "ispressed NBool false", "imageup NString \"\" state", "imagedown NString \"\" state",
      "S*"}},
    {"QorFramedButtonView", {"S", "text NString \"\" state", "ispressed NBool false"}},
    {"QorCheckBoxView", {"text NString \"\" state", "ischecked NBool false state", "S*"}},
    {"QorTextEdit", {"text NString \"\" state", "cursorchar NInt 0 state", "cursorcharextent NInt 0 state", "S"}},
    {"QorFramedTextEdit", {"S", "text NString \"\" state", "cursorchar NInt 0 state", "cursorcharextent NInt 0 state"}},
    {"QorImportantTextLabel", {"text NString \"\" state", "S*"}},
    {"QorTextLabel", {"text NString \"\" state", "S*"}},
    {"QorControlFrame", {"control NUIControlID  state", "S"}},
    {"QorPopupWindow", {"S"}},
    {"QorOKDialog", {"S", "text NString \"\" state"}},
};

using ClassTable = test::ControlClassesTest;

// Checks the registry's names and order first, then creates one control of each class and compares
// its attribute list with the expanded row.
TEST_F(ClassTable, EveryControlClassMakesItsAttributes) {
    std::vector<std::string> names;
    for (const Row& row : kControlClasses) names.push_back(row.className);
    EXPECT_EQ(classes.controls.names(), names);

    // Every control becomes a child of one 400 x 300 window. The leading true in the arguments
    // makes the control visible, which is why "visible NBool true" appears in the standard
    // attributes.
    const UIControlID w = window({0, 0, 400, 300});
    for (const Row& row : kControlClasses) {
        // Every class gets the same 120 x 80 rectangle, so the boundingbox line in expand holds
        // for all rows.
        const UIControlID id = create(row.className, {true, w, {0, 0, 120, 80}});
        // The class name goes into the failure message, so a mismatch tells which row differs.
        EXPECT_EQ(attributesOf(control(id)), expand(row.attributes)) << row.className;
    }
}

TEST_F(ClassTable, EveryTopLevelClassMakesAWindowWithACaption) {
    // The top-level registry holds exactly these two names, in this order.
    EXPECT_EQ(classes.topLevel.names(), (std::vector<std::string>{"QorNoBackgroundWindow", "QorWindow"}));
    for (const std::string& name : classes.topLevel.names()) {
        // The 120 x 80 rectangle matches the boundingbox text that expand writes.
        const UIControlID w = window({0, 0, 120, 80}, name);
        // Each top-level class puts a saved caption with the text "Untitled" before the standard
        // attributes.
        EXPECT_EQ(attributesOf(control(w)), expand({"caption NString \"Untitled\" state", "S"})) << name;
        EXPECT_TRUE(control(w).parent.isNone());
        // Each window is destroyed inside the loop, so the second class is checked on a fresh
        // window.
        toolkit.destroyControl(w);
    }
}

}  // namespace
}  // namespace mekalo
