#pragma once
// The items of a UI description file and their written form.
//
// A file is a flat sequence of items; nesting is only the order of opening
// and closing items:
//
//   ControlTag     "<control" { " " name "='" value "'" } ">\n"
//   AliasTag       "<alias"   { " " name "='" value "'" } ">\n"
//   CommentTag     "<!-- " text " -->\n"
//   EndControlTag  "</control>\n"
//
// Attribute values hold their text forms (a string value keeps its double
// quotes); the reader has expanded their escapes, the written form escapes
// them again.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace mekalo::UIXML {

struct UIXMLAttribute {
    std::string name;
    std::string value;  // escapes expanded, apostrophes removed
    friend bool operator==(const UIXMLAttribute&, const UIXMLAttribute&) = default;
};

// Attributes in file order; a name may occur more than once.
using UIXMLAttributes = std::vector<UIXMLAttribute>;

struct ControlTag {
    UIXMLAttributes attributes;
    friend bool operator==(const ControlTag&, const ControlTag&) = default;
};

struct AliasTag {
    UIXMLAttributes attributes;
    friend bool operator==(const AliasTag&, const AliasTag&) = default;
};

// What the reader gives is everything from after "<!--" and its whitespace
// up to "--", trailing blanks included: "<!-- main -->" holds "main ".
struct CommentTag {
    std::string text;
    friend bool operator==(const CommentTag&, const CommentTag&) = default;
};

struct EndControlTag {
    friend bool operator==(const EndControlTag&, const EndControlTag&) = default;
};

using UIXMLItem = std::variant<ControlTag, AliasTag, CommentTag, EndControlTag>;
using UIXMLItems = std::vector<UIXMLItem>;

// The written form of the items, one line each. Values are escaped, so every
// value reads back as it was. A comment whose text is not made of letters,
// digits and blanks is left out: it could not be read back, and a comment
// carries nothing the file needs. Attribute names must be names (a letter,
// then letters and digits), as every attribute of a control is.
std::string uixmlItemsText(const UIXMLItems& items);

// The deepest nesting of control elements a file may hold: the first element
// at the outermost level is at depth 1.
inline constexpr std::size_t kMaxNestingDepth = 1000;

// Raises EGeneric of type "UIXMLBuild" with "Controls are nested deeper than
// 1000 levels" when the control elements nest deeper than kMaxNestingDepth,
// so that no walk over the tree built from them can run out of stack. The
// count ends at an end tag with no element open, where building fails.
void checkNestingDepth(const UIXMLItems& items);

// Raises that failure: for the walks over a control tree that is to be
// written, whose nesting must read back.
[[noreturn]] void raiseNestingTooDeep();

}  // namespace mekalo::UIXML
