// The UI description reader on any bytes. Every input ends in its items or in
// the reader's one failure, Error(0.5, "Error parsing UIXML file!\n"); any
// other end is a finding. Items that were read are written back and must read
// back to the same items.
#include <cstdio>
#include <cstdlib>

#include "errors/overloaded.h"
#include "fuzz_support.h"
#include "uixml/uixml_reader.h"

using namespace mekalo;
using namespace mekalo::UIXML;

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The items as reading their written form gives them: a comment's text gains
// the blank written before " -->" (an empty one stays empty: both blanks are
// whitespace after "!--").
UIXMLItems asReadBack(UIXMLItems items) {
    for (UIXMLItem& item : items) {
        auto* c = std::get_if<CommentTag>(&item);
        if (c && !c->text.empty()) c->text += ' ';
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TargetCell* raise = new TargetCell(target::RaiseError{});
    UIXMLItems items;
    try {
        items = readUIXMLItems(fuzz::asText(data, size), *raise);
    } catch (const Error& e) {
        if (e.message != "Error parsing UIXML file!\n" || e.severity != kSeverityGuiFile)
            finding("the reader failed with another message or severity");
        return 0;
    }
    try {
        checkNestingDepth(items);
    } catch (const EGeneric& e) {
        if (e.value.typeName != "UIXMLBuild") finding("the depth check raised another kind");
    }
    UIXMLItems again;
    try {
        again = readUIXMLItems(uixmlItemsText(items), *raise);
    } catch (const Error&) {
        finding("written items do not read back");
    }
    if (again != asReadBack(items)) finding("written items read back changed");
    return 0;
}
