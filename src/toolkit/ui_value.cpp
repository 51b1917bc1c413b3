/*
 * Gives each UIValue case a type name and a cast that hands back that case's shared cell, raising
 * a typecast error on a mismatch. Every cast goes through one template that checks a single case.
 */
#include "toolkit/ui_value.h"

#include <iterator>
#include <string>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

template <class Case>
const auto& castTo(const UIValue& v, std::string_view into) {
    // get_if yields null for any other case, so a mismatch falls through to the throw and leaves
    // the variant untouched.
    if (const Case* c = std::get_if<Case>(&v)) return c->cell;
    throw EGeneric::of("TYPECAST", "Cannot typecast an object of type " + std::string(typeName(v)) + " into type " +
                                       std::string(into));
}

}  // namespace

std::string_view typeName(const UIValue& v) {
    static constexpr std::string_view kNames[] = {"NString", "NStrings",     "NInt",     "NBool",
                                                  "NBools",  "NUIControlID", "NIRect2D", "ControlNotify"};
    // The names follow the variant's case order because index() picks the entry; the assert stops
    // the build if a case is added without a name.
    static_assert(std::size(kNames) == std::variant_size_v<UIValue>);
    return kNames[v.index()];
}

const std::shared_ptr<StringCell>& castNString(const UIValue& v) { return castTo<NString>(v, "NString"); }
const std::shared_ptr<StringsCell>& castNStrings(const UIValue& v) { return castTo<NStrings>(v, "NStrings"); }
const std::shared_ptr<IntCell>& castNInt(const UIValue& v) { return castTo<NInt>(v, "NInt"); }
const std::shared_ptr<BoolCell>& castNBool(const UIValue& v) { return castTo<NBool>(v, "NBool"); }
const std::shared_ptr<BoolsCell>& castNBools(const UIValue& v) { return castTo<NBools>(v, "NBools"); }
const std::shared_ptr<ControlIDCell>& castNUIControlID(const UIValue& v) {
    return castTo<NUIControlID>(v, "NUIControlID");
}
const std::shared_ptr<ControlNotifyCell>& castControlNotify(const UIValue& v) {
    return castTo<ControlNotify>(v, "ControlNotify");
}

}  // namespace mekalo
