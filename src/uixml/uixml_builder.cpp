/*
 * Turns parsed items into live controls. buildGuiFromFile runs the reading and the walk under the
 * file's error context. For each control tag, the walk uses readControlElement to split the tag
 * into its four required attributes and the rest, then makeControl to choose the control or
 * top-level registry by whether an element is open. The only state carried from item to item is
 * the open element, which end tags move back up through the parents held in the toolkit.
 */
#include "uixml/uixml_builder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/exceptions.h"
#include "errors/overloaded.h"
#include "toolkit/attribute_text.h"
#include "toolkit/control_builder.h"
#include "toolkit/ui_attributes.h"
#include "uixml/uixml_reader.h"

namespace mekalo::UIXML {

namespace {

// The four attributes every control element must give.
struct RequiredControlAttributes {
    // Each field stays empty until its attribute is seen; readControlElement raises if any is
    // still empty, so later code dereferences all four without checks.
    std::optional<std::string> className;
    std::optional<std::string> name;
    std::optional<bool> visible;
    std::optional<IRect2D> boundingbox;
};

// A string value as written holds its double quotes; they are dropped
// unexamined.
std::string withoutEnds(const std::string& value) {
    // A two-character value gives an empty string, and "\"OK\"" gives OK.
    if (value.size() < 2) throw Subscript();
    return value.substr(1, value.size() - 2);
}

[[noreturn]] void raiseBuild(std::string message) { throw EGeneric::of("UIXMLBuild", std::move(message)); }

struct ControlElement {
    RequiredControlAttributes required;
    std::vector<AttributeText> others;  // reverse file order
};

ControlElement readControlElement(const ControlTag& tag) {
    ControlElement e;
    for (const UIXMLAttribute& a : tag.attributes) {
        if (a.name == "class") {
            e.required.className = withoutEnds(a.value);
        } else if (a.name == "name") {
            e.required.name = withoutEnds(a.value);
        } else if (a.name == "visible") {
            // Any other text, "false" or a misspelling alike, gives false without an error.
            e.required.visible = a.value == "true";
        } else if (a.name == "boundingbox") {
            e.required.boundingbox = attributeRectFromText(a.value);
            if (!e.required.boundingbox) raiseBuild("Could not parse rectangle attribute");
        } else {
            e.others.push_back(AttributeText{a.name, a.value});
        }
    }
    // The other attributes were collected in file order; this reversal is what hands
    // applyAttributeTexts the reverse order, so its last write comes from the first occurrence in
    // the file.
    std::reverse(e.others.begin(), e.others.end());
    const RequiredControlAttributes& r = e.required;
    if (!r.className || !r.name || !r.visible || !r.boundingbox) {
        std::string message =
            "The attributes class, name, visible and boundingbox must always be specified for UI-controls!";
        // The name is preferred over the class: with class Button given and no name, the suffix is
        // " This is not done for a control with class Button"; with neither given, only the base
        // message is raised.
        if (r.name) {
            message += " This is not done for the control " + *r.name;
        } else if (r.className) {
            message += " This is not done for a control with class " + *r.className;
        }
        raiseBuild(std::move(message));
    }
    return e;
}

// An open element decides the registry. A child is built by a control class that receives the
// parent handle. A top-level window is built by a top-level class that gets only the visibility
// and the rectangle. The class text is looked up exactly as dequoted.
UIControlID makeControl(const RequiredControlAttributes& r, const UIControlID& parent, const GuiBuildContext& context) {
    if (!parent.isNone()) {
        const ControlClass* c = findControlClass(context.classes.controls, *r.className);
        if (!c) raiseBuild("Cannot find control class " + *r.className);
        return (*c)(ControlArgs{*r.visible, parent, *r.boundingbox});
    }
    const TopLevelClass* c = findTopLevelClass(context.classes.topLevel, *r.className);
    if (!c) raiseBuild("Cannot find toplevel-control class " + *r.className);
    return (*c)(*r.visible, *r.boundingbox);
}

}  // namespace

std::vector<UIControlID> buildControlsFromItems(const UIXMLItems& items, const GuiBuildContext& context) {
    // The depth is checked here as well as in readUIXMLFile, so items passed in directly are also
    // bounded before anything is made.
    checkNestingDepth(items);
    Toolkit& toolkit = context.toolkit;
    std::vector<UIControlID> windows;
    UIControlID open;  // none: the next element makes a window
    for (const UIXMLItem& item : items) {
        // Example: control A, control B, end, end, control C makes A a window and B its child. The
        // first end reopens A, the second sets the open element to A's parent (none), so C is a
        // second window and the result is [A, C]. An element never closed stays open, and what
        // follows becomes its child.
        std::visit(Overloaded{
                       [](const CommentTag&) {},
                       [](const AliasTag&) {},
                       [&](const EndControlTag&) { open = toolkit.getControl(open).parent; },
                       [&](const ControlTag& tag) {
                           const ControlElement e = readControlElement(tag);
                           const UIControlID id = makeControl(e.required, open, context);
                           UIControl& made = toolkit.getControl(id);
                           made.name->set(*e.required.name);
                           made.className->set(*e.required.className);
                           applyAttributeTexts(toolkit.getControl(id).attributes, e.others);
                           if (open.isNone()) windows.push_back(id);
                           open = id;
                       },
                   },
                   item);
    }
    return windows;
}

std::vector<UIControlID> buildGuiFromFile(const std::string& fileName, const GuiBuildContext& context,
                                          TargetCell& errorTarget) {
    return withGuiFileContext(errorTarget, fileName, [&] {
        std::vector<UIControlID> windows = buildControlsFromItems(readUIXMLFile(fileName, errorTarget), context);
        // A file holding only comments and aliases gets here; raising inside the wrapper reports
        // this under the same file context as every other failure.
        if (windows.empty()) raiseBuild("No window was created from the file");
        return windows;
    });
}

}  // namespace mekalo::UIXML
