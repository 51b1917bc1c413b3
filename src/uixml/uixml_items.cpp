/*
 * Writes items back to text and bounds their nesting. uixmlItemsText gives every element the same
 * line shape through appendElement, and checkNestingDepth keeps a running depth that control tags
 * raise and end tags lower.
 */
#include "uixml/uixml_items.h"

#include "errors/exceptions.h"
#include "errors/number_text.h"
#include "errors/overloaded.h"
#include "uixml/uixml_text.h"

namespace mekalo::UIXML {

namespace {

// Each escaped value sits between apostrophes, and escaping keeps an apostrophe inside it from
// ending it early; the name is written as given.
void appendElement(std::string& out, const char* opening, const UIXMLAttributes& attributes) {
    out += opening;
    for (const UIXMLAttribute& a : attributes) {
        out += ' ';
        out += a.name;
        out += "='";
        out += escapeUIXMLString(a.value);
        out += '\'';
    }
    out += ">\n";
}

}  // namespace

std::string uixmlItemsText(const UIXMLItems& items) {
    std::string out;
    for (const UIXMLItem& item : items) {
        std::visit(Overloaded{
                       [&](const ControlTag& c) { appendElement(out, "<control", c.attributes); },
                       [&](const AliasTag& a) { appendElement(out, "<alias", a.attributes); },
                       [&](const CommentTag& c) {
                           if (isCommentText(c.text)) out += "<!-- " + c.text + " -->\n";
                       },
                       [&](const EndControlTag&) { out += "</control>\n"; },
                   },
                   item);
    }
    return out;
}

void raiseNestingTooDeep() {
    throw EGeneric::of("UIXMLBuild", "Controls are nested deeper than " +
                                         intToString(static_cast<std::int64_t>(kMaxNestingDepth)) + " levels");
}

void checkNestingDepth(const UIXMLItems& items) {
    std::size_t depth = 0;
    for (const UIXMLItem& item : items) {
        if (std::holds_alternative<ControlTag>(item)) {
            // Only the current depth counts, not the number of controls: siblings closed in turn
            // stay at depth 1, while 1001 control tags with no end tag between them raise at the
            // last one.
            if (++depth > kMaxNestingDepth) raiseNestingTooDeep();
        } else if (std::holds_alternative<EndControlTag>(item)) {
            if (depth == 0) return;
            --depth;
        }
    }
}

}  // namespace mekalo::UIXML
