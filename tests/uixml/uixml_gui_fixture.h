#pragma once
// The fixture of the building and writing tests: the GUI's object graph as
// the control tests have it (every class registered over the recording
// binding, the program's resources installed in a working directory of the
// test's own), and ways to build a UI file's text and to describe what it
// built.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/classes_fixture.h"
#include "errors/exceptions.h"
#include "errors/report.h"
#include "support/test_support.h"
#include "toolkit/attribute_text.h"
#include "uixml/uixml_builder.h"
#include "uixml/uixml_writer.h"

namespace mekalo::test {

class UIXMLGuiTest : public ControlClassesTest {
protected:
    // What building a file gave: its windows, or the message and severity of
    // the Error raised.
    struct Built {
        std::vector<UIControlID> windows;
        std::string error;
        Severity severity = 0;
    };

    Built buildFile(const std::string& fileName) {
        try {
            return {UIXML::buildGuiFromFile(fileName, context, raise), {}, 0};
        } catch (const Error& e) {
            return {{}, e.message, e.severity};
        }
    }
    // Builds the text as the file "ui.uixml" of the working directory.
    Built buildText(const std::string& text) {
        writeFileBytes(cwd / "ui.uixml", text);
        return buildFile("ui.uixml");
    }

    // The named controls of every window, oldest window first, one line each,
    // indented by depth: name, class, rectangle, " hidden" when not visible,
    // and the text for a control that has one.
    std::string tree() {
        std::ostringstream s;
        for (const UIControlID& w : UIXML::windowsInCreationOrder(windows)) describe(s, w, 0);
        return s.str();
    }

    // Saves every window as "ui.uixml" and returns the file's text.
    std::string save() {
        EXPECT_TRUE(UIXML::saveGuiToFile(toolkit, UIXML::windowsInCreationOrder(windows), "ui.uixml"));
        return readFileBytes(cwd / "ui.uixml");
    }

    void destroyWindows() {
        for (const UIControlID& w : windows.topLevelWindows()) toolkit.destroyControl(w);
    }

    // The first control of that name below the windows, or none.
    UIControlID named(const std::string& name) {
        for (const UIControlID& w : windows.topLevelWindows())
            if (UIControlID found = findNamed(w, name); !found.isNone()) return found;
        return {};
    }

    UIXML::GuiBuildContext context{toolkit, classes};
    TargetCell raise{target::RaiseError{}};

private:
    void describe(std::ostringstream& s, const UIControlID& id, int depth) {
        const UIControl& c = control(id);
        if (c.name->get().empty()) return;
        s << std::string(2 * depth, ' ') << c.name->get() << ' ' << c.className->get() << ' '
          << rectToText(c.boundingbox->get()) << (c.visible->get() ? "" : " hidden");
        if (c.attributes.find("text")) s << " text=" << c.attributes.readAsString("text");
        s << '\n';
        for (const UIControlID& child : c.children->elements()) describe(s, child, depth + 1);
    }
    UIControlID findNamed(const UIControlID& id, const std::string& name) {
        if (control(id).name->get() == name) return id;
        for (const UIControlID& child : control(id).children->elements())
            if (UIControlID found = findNamed(child, name); !found.isNone()) return found;
        return {};
    }
};

// The rectangle of the windows the tests build.
inline const std::string kWindowRect = "{x = 0, y = 0, w = 400, h = 300}";

// One control element with the four required attributes, then `more` as it
// stands (already in written form), then the children's text and its end tag.
inline std::string element(const std::string& className, const std::string& name, const std::string& rect,
                           const std::string& children = "", const std::string& more = "") {
    return "<control class='\"" + className + "\"' name='\"" + name + "\"' visible='true' boundingbox='" + rect + "'" +
           more + ">\n" + children + "</control>\n";
}

}  // namespace mekalo::test
