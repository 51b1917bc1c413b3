/*
 * Turns controls into UIXML items and writes them out. appendControl walks each window's tree
 * depth-first, giving a control tag, the items of its children, an end tag and, when the name
 * allows, a comment holding the name. guiToUIXMLItems chains this over the windows into one list.
 * saveGuiToFile checks that list for a control tag before it opens the file and writes the text.
 */
#include "uixml/uixml_writer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "errors/out_stream.h"
#include "errors/output_file.h"
#include "toolkit/ui_attributes.h"
#include "uixml/uixml_text.h"

namespace mekalo::UIXML {

namespace {

void appendControl(const Toolkit& toolkit, const UIControlID& id, std::size_t depth, UIXMLItems& items) {
    const UIControl& control = toolkit.getControl(id);
    const std::string name = control.name->get();
    // The name test comes before the depth test, so an unnamed subtree is dropped without any
    // depth failure, however deep it reaches.
    if (name.empty()) return;
    if (depth > kMaxNestingDepth) raiseNestingTooDeep();

    ControlTag tag;
    for (AttributeText& a : collectStateAttributes(control.attributes, control.attributes.names()))
        tag.attributes.push_back({std::move(a.name), std::move(a.text)});
    items.emplace_back(std::move(tag));
    // The list is copied: nothing here changes the tree, but the record is
    // fetched again for each child as everywhere else.
    const std::vector<UIControlID> children = toolkit.getControl(id).children->elements();
    // Each child is one level deeper and the first control given is depth 1: were kMaxNestingDepth
    // 3, a named great-grandchild (depth 4) would raise.
    for (const UIControlID& child : children) appendControl(toolkit, child, depth + 1, items);
    items.emplace_back(EndControlTag{});
    // The comment comes after the end tag, so it follows the items of every descendant.
    if (isCommentText(name)) items.emplace_back(CommentTag{name});
}

bool holdsControl(const UIXMLItems& items) {
    return std::any_of(items.begin(), items.end(),
                       [](const UIXMLItem& item) { return std::holds_alternative<ControlTag>(item); });
}

}  // namespace

void controlToUIXMLItems(const Toolkit& toolkit, const UIControlID& control, UIXMLItems& items) {
    appendControl(toolkit, control, 1, items);
}

UIXMLItems guiToUIXMLItems(const Toolkit& toolkit, const std::vector<UIControlID>& windows) {
    UIXMLItems items;
    for (const UIControlID& w : windows) controlToUIXMLItems(toolkit, w, items);
    return items;
}

void writeUIXMLItems(TextOutput& out, const UIXMLItems& items) { out.write(uixmlItemsText(items)); }

std::vector<UIControlID> windowsInCreationOrder(const WindowSystem& windows) {
    std::vector<UIControlID> list = windows.topLevelWindows();
    std::reverse(list.begin(), list.end());
    return list;
}

bool saveGuiToFile(const Toolkit& toolkit, const std::vector<UIControlID>& windows, const std::string& fileName) {
    const UIXMLItems items = guiToUIXMLItems(toolkit, windows);
    // No windows, or windows whose controls are all unnamed, give no ControlTag, so the file is
    // never opened.
    if (!holdsControl(items)) return false;
    std::unique_ptr<OutStream> out = openOutputFile(fileName);
    writeUIXMLItems(*out, items);
    out->close();
    return true;
}

}  // namespace mekalo::UIXML
