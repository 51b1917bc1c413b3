// The OK dialog: its parts and their places, how it follows its message and
// the pointer, the dialog route of the error reporter, and closing by OK.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "controls/ok_dialog.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

using OKDialog = test::ControlClassesTest;

// The panel's 150 rows split as a margin of 4, the label's 106, a gap of 4, the button's 32 and 4
// below; the button is centred, (650 - 140) / 2 = 255.
TEST_F(OKDialog, APanelHoldsTheOKButtonThenTheMessage) {
    const UIControlID w = window({0, 0, 800, 600});
    const UIControlID dialog = create("QorOKDialog", {true, w, {0, 0, 650, 150}});
    ASSERT_EQ(control(dialog).children->count(), 2);
    const UIControlID button = child(dialog, 0), label = child(dialog, 1);
    EXPECT_EQ(rectOf(dialog), (IRect2D{0, 0, 650, 150}));
    EXPECT_EQ(rectOf(button), (IRect2D{255, 114, 140, 32}));
    EXPECT_EQ(rectOf(label), (IRect2D{4, 4, 642, 106}));
    EXPECT_EQ(attr(button, "text"), "\"OK\"");
    // The dialog's text cell and the label's are the same object, so setting the dialog's text
    // changes what the label shows.
    EXPECT_EQ(castNString(control(dialog).attributes.get("text")), castNString(control(label).attributes.get("text")));
}

TEST_F(OKDialog, TheDialogTakesTheHeightOfItsMessageAndGoesUnderThePointer) {
    struct Case {
        int mouseX, mouseY;
        int x, y;
    };
    for (const Case& c : {Case{400, 300, 75, 216}, Case{10, 10, 0, 0}, Case{790, 590, 150, 496}}) {
        const UIControlID w = window({0, 0, 800, 600});
        const UIControlID dialog = create("QorOKDialog", {true, w, {0, 0, 650, 150}});
        sdl.mouseX = c.mouseX;
        sdl.mouseY = c.mouseY;
        // A 60-high label makes the panel 4 + 60 + 4 + 32 + 4 = 104 high, with the button at y =
        // 68 and its centre 325 right and 84 down of the panel's corner; the panel is put so that
        // centre lies on the pointer, (400, 300) giving (75, 216), and kept inside the window, so
        // (10, 10) is held at (0, 0) and (790, 590) at (800 - 650, 600 - 104).
        setControlRect(*control(child(dialog, 1)).boundingbox, {4, 4, 642, 60});
        EXPECT_EQ(rectOf(child(dialog, 0)), (IRect2D{255, 68, 140, 32}));
        EXPECT_EQ(rectOf(dialog), (IRect2D{c.x, c.y, 650, 104})) << c.mouseX << ", " << c.mouseY;
        toolkit.destroyControl(w);
    }
}

TEST_F(OKDialog, TheRouteOpensAWindowWhenNoneIsOpenAndShowsTheMessage) {
    OKDialogRoute route(services, classes);
    sdl.mouseX = 400;
    sdl.mouseY = 300;
    route.reportInDialog("Could not read input file wall.lwo\nThe error which caused this:\nSyntax error");
    // With no window open, the route opens one of 800 x 600 through SetVideoMode, makes it visible
    // and puts the dialog in it as its only child.
    const std::vector<UIControlID> open = windows.topLevelWindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(rectOf(open[0]), (IRect2D{0, 0, 800, 600}));
    EXPECT_TRUE(control(open[0]).visible->get());
    EXPECT_EQ(sdl.callsTo("SetVideoMode"), std::vector<std::string>{"SetVideoMode(800, 600, 32, 0) = screen"});
    ASSERT_EQ(control(open[0]).children->count(), 1);
    const UIControlID dialog = child(open[0], 0);
    EXPECT_EQ(attr(dialog, "text"),
              "\"Could not read input file wall.lwo\nThe error which caused this:\nSyntax error\"");
    // Three lines of 17: the panel is 51 + 44 high, its OK button under the pointer.
    EXPECT_EQ(rectOf(dialog), (IRect2D{400 - 325, 300 - (51 + 24), 650, 95}));

    route.reportInDialog("second");  // into the newest window, beside the first
    EXPECT_EQ(windows.topLevelWindows().size(), 1u);
    EXPECT_EQ(control(open[0]).children->count(), 2);
}

TEST_F(OKDialog, TheRouteNamesAMissingClassAndMakesNothing) {
    // Each half leaves out one of the two classes the route needs: the route reports the missing
    // one under its own category and opens no window.
    ControlClasses onlyWindows;
    registerTopLevelClass(onlyWindows.topLevel, "QorNoBackgroundWindow",
                          *findTopLevelClass(classes.topLevel, "QorNoBackgroundWindow"));
    test::expectGenericError([&] { OKDialogRoute(services, onlyWindows).reportInDialog("m"); }, false, "UIXMLBuild",
                             "Cannot find control class QorOKDialog");
    EXPECT_EQ(windows.topLevelWindows(), std::vector<UIControlID>{});

    ControlClasses noWindows;
    registerControlClass(noWindows.controls, "QorOKDialog", *findControlClass(classes.controls, "QorOKDialog"));
    test::expectGenericError([&] { OKDialogRoute(services, noWindows).reportInDialog("m"); }, false, "Ressource",
                             "Cannot find toplevel-control class QorNoBackgroundWindow");
    EXPECT_EQ(windows.topLevelWindows(), std::vector<UIControlID>{});
}

TEST_F(OKDialog, AClickOnOKClosesTheDialogAfterTheClickAndTheWindowStays) {
    OKDialogRoute route(services, classes);
    route.reportInDialog("Done");
    const UIControlID w = windows.topLevelWindows().front();
    const UIControlID dialog = child(w, 0);
    const UIControlID button = child(dialog, 0), label = child(dialog, 1);
    ASSERT_EQ(rectOf(dialog), (IRect2D{0, 0, 650, 61}));  // one line, the pointer at (0, 0)
    // One line of 17 gives a panel of 17 + 44 = 61 rows, with the button at 4 + 17 + 4 = 25.
    ASSERT_EQ(rectOf(button), (IRect2D{255, 25, 140, 32}));

    handle(test::mouseButtonDown(1, 300, 40));
    handle(test::mouseButtonUp(1, 500, 40));  // released away from the button: no click
    EXPECT_FALSE(dialog.isNone());
    // A press and release both on the button destroys the dialog with its button and label, leaves
    // the window open with no children, and records nothing in dialogs.shown.
    click(300, 40);
    EXPECT_TRUE(dialog.isNone());
    EXPECT_TRUE(button.isNone());
    EXPECT_TRUE(label.isNone());
    EXPECT_EQ(windows.topLevelWindows(), std::vector<UIControlID>{w});
    EXPECT_EQ(control(w).children->count(), 0);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
}

}  // namespace
}  // namespace mekalo
