#include "uixml/uixml_reader.h"

#include <string>
#include <utility>

#include "importers/binary_input.h"
#include "uixml/uixml_text.h"

namespace mekalo::UIXML {

namespace {

using TextParsers::Parser;

Parsed<UIXMLAttribute> attribute(const TextInput& in) {
    Parsed<std::string> name = scanName(in);
    Parsed<std::string> value = scanValue(matchKeyword("=", name.rest));
    return {{std::move(name.value), std::move(value.value)}, value.rest};
}

// Attributes as long as they read; the attempt that fails consumes nothing.
// A list mostly ends at ">", where no name can start: that end is seen
// without a failure raised, which keeps a long file cheap to read.
Parsed<UIXMLAttributes> attributes(TextInput in) {
    UIXMLAttributes list;
    while (!in.atEnd() && isLetter(in.peek())) {
        try {
            Parsed<UIXMLAttribute> a = attribute(in);
            list.push_back(std::move(a.value));
            in = a.rest;
        } catch (const TextSyntaxError&) {
            break;
        }
    }
    return {std::move(list), in};
}

Parsed<UIXMLItem> comment(const TextInput& in) {
    Parsed<std::string> text = scanCommentText(in);
    return {CommentTag{std::move(text.value)}, matchKeyword("--", text.rest)};
}

Parsed<UIXMLItem> controlElement(const TextInput& in) {
    Parsed<UIXMLAttributes> a = attributes(in);
    return {ControlTag{std::move(a.value)}, a.rest};
}

Parsed<UIXMLItem> endTag(const TextInput& in) { return {EndControlTag{}, in}; }

Parsed<UIXMLItem> aliasElement(const TextInput& in) {
    Parsed<UIXMLAttributes> a = attributes(in);
    return {AliasTag{std::move(a.value)}, a.rest};
}

// The four kinds of item after "<", each after its own keyword. No keyword is
// a prefix of another, so the kind is known from the keyword alone: trying
// the others as well could only fail at their first token.
struct ItemKind {
    std::string_view keyword;
    Parsed<UIXMLItem> (*afterKeyword)(const TextInput&);
};
constexpr ItemKind kItemKinds[] = {
    {"!--", comment}, {"control", controlElement}, {"/control", endTag}, {"alias", aliasElement}};

Parsed<UIXMLItem> item(const TextInput& in) {
    const TextInput afterOpening = matchKeyword("<", in);
    for (const ItemKind& kind : kItemKinds) {
        if (afterOpening.rest().starts_with(kind.keyword)) {
            Parsed<UIXMLItem> body = kind.afterKeyword(matchKeyword(kind.keyword, afterOpening));
            return {std::move(body.value), matchKeyword(">", body.rest)};
        }
    }
    TextParsers::raiseSyntax("No item starts here", afterOpening);
}

}  // namespace

UIXMLItems readUIXMLItems(std::string_view text, TargetCell& errorTarget) {
    static const Parser<UIXMLItems> items = TextParsers::many(Parser<UIXMLItem>(item));
    try {
        Parsed<UIXMLItems> read = items(skipWhiteSpace(TextInput(text)));
        if (!read.rest.atEnd()) TextParsers::raiseSyntax("Unparsed text after the last item", read.rest);
        return std::move(read.value);
    } catch (...) {
        // Whatever failed, the report is the same and names nothing of it.
    }
    reportFailure(kSeverityGuiFile, errorTarget, "Error parsing UIXML file!\n");
}

UIXMLItems readUIXMLFile(const std::string& fileName, TargetCell& errorTarget) {
    UIXMLItems items = readUIXMLItems(readWholeFile(fileName), errorTarget);
    checkNestingDepth(items);
    return items;
}

std::string guiFileContext(const std::string& fileName) { return "Error opening file " + fileName + "!\n"; }

}  // namespace mekalo::UIXML
