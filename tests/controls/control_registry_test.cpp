// The class registries, the common creation and the framed variant.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "controls/control_registry.h"
#include "controls/frames.h"
#include "toolkit/ui_attributes.h"

namespace mekalo {
namespace {

using Registry = test::ControlClassesTest;

TEST_F(Registry, TheTwoRegistriesAreDisjointAndExact) {
    EXPECT_EQ(findControlClass(classes.controls, "QorWindow"), nullptr);
    EXPECT_EQ(findControlClass(classes.controls, "QorNoBackgroundWindow"), nullptr);
    EXPECT_EQ(findTopLevelClass(classes.topLevel, "QorFrameForChild"), nullptr);
    EXPECT_NE(findControlClass(classes.controls, "QorFrameForChild"), nullptr);
    EXPECT_NE(findTopLevelClass(classes.topLevel, "QorWindow"), nullptr);
    // Lookup matches names exactly: another case, a trailing space, a prefix or an empty name all
    // fail.
    for (const char* name : {"qorframeforchild", "QorFrameForchild", "QorFrameForChild ", "QorFrame", ""})
        EXPECT_EQ(findControlClass(classes.controls, name), nullptr) << name;
    EXPECT_EQ(classes.topLevel.names(), (std::vector<std::string>{"QorNoBackgroundWindow", "QorWindow"}));
}

TEST_F(Registry, RegisteringANameAgainReplacesItsClassInItsPlace) {
    ControlClassRegistry r;
    int made = 0;
    // The comma operator counts the call and then yields an empty control id.
    registerControlClass(r, "A", [&](const ControlArgs&) { return ++made, UIControlID(); });
    registerControlClass(r, "B", [&](const ControlArgs&) { return made += 10, UIControlID(); });
    // Registering "A" a second time replaces its class, and "A" keeps its first place before "B".
    registerControlClass(r, "A", [&](const ControlArgs&) { return made += 100, UIControlID(); });
    (*findControlClass(r, "A"))({});
    // Only the replacement ran, giving 100. A count of 1 would mean the old class ran; "B" was
    // never called.
    EXPECT_EQ(made, 100);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"A", "B"}));
}

// A small inner class for the framed variant: one attribute of its own.
UIControlID createNote(ControlServices& s, const ControlArgs& args) {
    // The builder adds one string attribute and returns nullptr. createControl then appends the
    // standard attributes after it.
    return createControl(s.toolkit, args, [](ControlBuilder& b) {
        b.addString("note", "");
        return nullptr;
    });
}

TEST_F(Registry, CreateControlMakesAChildOfTheParentWithTheStandardAttributesLast) {
    const UIControlID w = window();
    // Passing false as the first argument makes the control invisible, as the check of "visible"
    // shows.
    const UIControlID note = createNote(services, {false, w, {1, 2, 3, 4}});
    EXPECT_EQ(control(w).children->elements(), std::vector<UIControlID>{note});
    EXPECT_EQ(control(note).attributes.names(),
              (std::vector<std::string>{"note", "boundingbox", "visible", "transparent", "name", "class"}));
    EXPECT_EQ(attr(note, "boundingbox"), "{x = 1, y = 2, w = 3, h = 4}");
    EXPECT_EQ(attr(note, "visible"), "false");
}

TEST_F(Registry, AFramedControlSitsInsideItsFrameAndSharesItsAttributes) {
    const UIControlID w = window();
    // controlClass turns createNote into a class that createFramed can create inside the frame.
    const UIControlID frame = createFramed(services, {true, w, {10, 20, 100, 40}}, controlClass(services, createNote));
    ASSERT_EQ(control(frame).children->count(), 1);
    const UIControlID inner = child(frame, 0);
    EXPECT_EQ(rectOf(frame), (IRect2D{10, 20, 100, 40}));
    // The inner control sits 2 pixels inside the frame on every side: 100 - 4 = 96 and 40 - 4 =
    // 36, at (2, 2) relative to the frame.
    EXPECT_EQ(rectOf(inner), (IRect2D{2, 2, 96, 36}));
    // The inner control's auxiliary list holds its frame.
    EXPECT_EQ(control(inner).auxiliaryList->elements(), std::vector<UIControlID>{frame});

    // Writing the inner control's own attribute through the frame reaches the inner control.
    setAttr(frame, "note", "\"through the frame\"");
    EXPECT_EQ(attr(inner, "note"), "\"through the frame\"");
    // The frame keeps its own standard attributes.
    setAttr(frame, "name", "\"framed\"");
    EXPECT_EQ(attr(inner, "name"), "\"\"");
    // The frame's list ends with the inner control's attribute, after the frame's own standard
    // attributes.
    EXPECT_EQ(control(frame).attributes.names().back(), "note");
}

TEST_F(Registry, AFramePlacesAFirstChildThatComesLater) {
    struct Case {
        IRect2D frame;
        IRect2D placed;
    };
    // In the second case the 4 x 4 frame leaves exactly 4 - 2 * 2 = 0 for the placed child's width
    // and height.
    for (const Case& c : {Case{{0, 0, 100, 40}, {2, 2, 96, 36}}, Case{{5, 5, 4, 4}, {2, 2, 0, 0}}}) {
        const UIControlID w = window();
        const UIControlID frame = create("QorFrameForChild", {true, w, c.frame});
        // The child's own rectangle {50, 50, 1, 1} is replaced by the frame's placement, because
        // it is the frame's first child.
        const UIControlID first = createNote(services, {true, frame, {50, 50, 1, 1}});
        EXPECT_EQ(rectOf(first), c.placed);
        const UIControlID second = createNote(services, {true, frame, {50, 50, 1, 1}});
        EXPECT_EQ(rectOf(second), (IRect2D{50, 50, 1, 1}));  // only the first child is framed
        // The window is destroyed at the end of each case, so the next case starts with a fresh
        // window and frame.
        toolkit.destroyControl(w);
    }
}

}  // namespace
}  // namespace mekalo
