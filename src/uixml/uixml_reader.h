#pragma once
// Reading a UI description file into its items.
//
//   file     = whitespace { item } , and nothing may follow the last item
//   item     = "<" ( comment | control | end tag | alias ) ">"
//   comment  = "!--" comment-text "--"                 -> CommentTag
//   control  = "control" { attribute }                  -> ControlTag
//   end tag  = "/control"                               -> EndControlTag
//   alias    = "alias" { attribute }                    -> AliasTag
//   attribute = name "=" value
//
// (tokens: uixml_text.h). An item that does not match consumes nothing and
// ends the reading; the text from its "<" on is then left over and the file
// fails as a whole. What failed is never shown: the file is reported as
// "Error parsing UIXML file!\n" with severity 0.5. Nesting is not checked
// here; the builder follows it (and checkNestingDepth bounds it).
//
// A file that could not be read or built is reported in the context
// "Error opening file " + name + "!\n", with the failure as its cause
// (withGuiFileContext).

#include <string>
#include <string_view>
#include <utility>

#include "errors/report.h"
#include "uixml/uixml_items.h"

namespace mekalo::UIXML {

// The items of the text, in text order. Any failure is reported through the
// cell as "Error parsing UIXML file!\n" with severity 0.5 and raises
// Error(0.5, that text).
UIXMLItems readUIXMLItems(std::string_view text, TargetCell& errorTarget);

// Opens the file and reads its items (readUIXMLItems), then refuses a file
// nested too deep (checkNestingDepth). A file that cannot be opened or read
// raises the file layer's failure (Io). Adds no context: the caller runs this
// and the building of the items under withGuiFileContext.
UIXMLItems readUIXMLFile(const std::string& fileName, TargetCell& errorTarget);

// "Error opening file " + fileName + "!\n"
std::string guiFileContext(const std::string& fileName);

// Runs step(); when it raises, the failure is reported through the cell as
// guiFileContext(fileName) followed by the cause chain, with severity 0.5 or
// the cause's if larger, and Error is raised (from the RaiseError target:
// that severity and the whole chain text).
template <class Step>
decltype(auto) withGuiFileContext(TargetCell& errorTarget, const std::string& fileName, Step&& step) {
    return withCause(
        errorTarget, kSeverityGuiFile, [&] { return guiFileContext(fileName); }, std::forward<Step>(step));
}

}  // namespace mekalo::UIXML
