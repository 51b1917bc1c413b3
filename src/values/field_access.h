#pragma once
// Typed field access: reading and updating the fields of a RECORD by name.
//
// Usage:
//   FieldAccess access(cells);       // once at start-up, over the program's ReportCells
//   double x = getRealField(access, pointFields, "x", 0.0);
//   std::optional<std::int32_t> f = findIntegerField(access, fields, "frequency");
//   MeklList faces = access.forceGetFaces(meshFields);           // a preset
//   MeklFields moved = updateRealField(pointFields, "x", 2.0, access.bugTarget);
//
// Four families, differing only in what a missing field or a field of the
// wrong kind gives:
//   find      an option; a field of another kind fails;
//   get       the caller's default ("" for strings, the empty list for lists)
//             for a missing field; a field of another kind fails;
//   forceGet  a missing field fails;
//   update    a new field array with one named field replaced; fails unless
//             the name occurs exactly once (the given array is unchanged).
// A kind check never converts (an INT is not a REAL, a LIST is not an ARRAY).
//
// Failures, with the texts users see:
//   wrong kind:  kind prefix + function text, e.g. "string match error: " +
//                "function getStringField", by reportBug to bugTarget;
//   forceGet of a missing field: "Could not find field " + name +
//                " in forceGetField", by reportBug to bugTarget;
//   get / forceGet: any failure inside is chained under "Could not get field "
//                + name to errorTarget (so the caller sees one Error);
//   update count: "Expected field " + name + " not found in Mekl record!\n" +
//                printFieldNames(fields), by reportBug to the update's target;
//   findStringField, findRealField, findRecordField and updateListField on a
//                field of another kind raise Match without a report.
// No text is built unless a failure happens.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/report.h"
#include "values/mekl_value.h"

namespace mekalo {

// The report cells the accessors work with, and the preset accessors bound to
// them. Built once at start-up; when the cells are switched (GUI start) every
// accessor reports through the new targets.
struct FieldAccess {
    FieldAccess(TargetCell& bug, TargetCell& error);
    explicit FieldAccess(ReportCells& cells) : FieldAccess(cells.bugTarget, cells.errorTarget) {}

    TargetCell& bugTarget;    // kind mismatches and forceGet's not-found report
    TargetCell& errorTarget;  // the "Could not get field " chains

    // forceGetIntegerField of "vertex" / "surface"; forceGetListField of
    // "corners" / "faces" / "vertices".
    std::int32_t forceGetVertex(const MeklFields& fields) const;
    std::int32_t forceGetSurface(const MeklFields& fields) const;
    MeklList forceGetCorners(const MeklFields& fields) const;
    MeklList forceGetFaces(const MeklFields& fields) const;
    MeklList forceGetVertices(const MeklFields& fields) const;
};

// A kind check's context: where its mismatch is reported and the function
// text that ends the message ("function getRealField", "in function wrapInRECORD").
struct MatchContext {
    TargetCell& target;
    std::string_view functionText;
};

// The matchers: the payload of one kind, or reportBug of the kind prefix +
// the function text to the context's target.
std::int32_t intMatch(const MatchContext& ctx, const MeklValue& v);   // "int match error: "
double realMatch(const MatchContext& ctx, const MeklValue& v);        // "real match error: "
MeklList listMatch(const MatchContext& ctx, const MeklValue& v);      // "list match error: "
MeklArray arrayMatch(const MatchContext& ctx, const MeklValue& v);    // "array match error: "
MeklFields matchRECORD(const MatchContext& ctx, const MeklValue& v);  // "record match error: "

// ---------------------------------------------------------------------------
// Generic lookup.

// The first field whose name equals `name` byte for byte, or none.
std::optional<MeklField> findField(const MeklFields& fields, FieldKey name);
// True when some field has the name, whatever it holds; reports nothing.
inline bool hasField(const MeklFields& fields, FieldKey name) { return fields.find(name) != nullptr; }

// ---------------------------------------------------------------------------
// Find family.

std::optional<MeklString> findStringField(const MeklFields& fields, FieldKey name);  // Match
std::optional<std::int32_t> findIntegerField(const FieldAccess& access, const MeklFields& fields, FieldKey name);
std::optional<MeklList> findListField(const FieldAccess& access, const MeklFields& fields, FieldKey name);
std::optional<MeklFields> findRecordField(const MeklFields& fields, FieldKey name);  // Match
std::optional<double> findRealField(const MeklFields& fields, FieldKey name);        // Match

// ---------------------------------------------------------------------------
// Get family.

namespace detail {
enum class FieldKind : std::uint8_t { Int, Real, String, Bool, Color, List, Array, Record };
// The failure of a get accessor whose field has the wrong kind: the mismatch
// report chained under "Could not get field " + name.
[[noreturn]] void getKindMismatch(const FieldAccess& access, FieldKey name, FieldKind kind, const char* functionText);
// The failure of a forceGet accessor whose field is missing.
[[noreturn]] void forceGetMissing(const FieldAccess& access, FieldKey name);
}  // namespace detail

MeklString getStringField(const FieldAccess& access, const MeklFields& fields, FieldKey name);
MeklList getListField(const FieldAccess& access, const MeklFields& fields, FieldKey name);
MeklArray getArrayField(const FieldAccess& access, const MeklFields& fields, FieldKey name, const MeklArray& dflt);
MeklFields getRecordField(const FieldAccess& access, const MeklFields& fields, FieldKey name, const MeklFields& dflt);
MeklRealArray getColorField(const FieldAccess& access, const MeklFields& fields, FieldKey name,
                            const MeklRealArray& dflt);
bool getBooleanField(const FieldAccess& access, const MeklFields& fields, FieldKey name, bool dflt);

inline double getRealField(const FieldAccess& access, const MeklFields& fields, FieldKey name, double dflt) {
    const MeklField* f = fields.find(name);
    if (!f) return dflt;
    if (f->value().isReal()) return f->value().cell().u.r;
    detail::getKindMismatch(access, name, detail::FieldKind::Real, "function getRealField");
}

// ---------------------------------------------------------------------------
// ForceGet family.

inline std::int32_t forceGetIntegerField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) detail::forceGetMissing(access, name);
    if (f->value().isInt()) return f->value().cell().u.i;
    detail::getKindMismatch(access, name, detail::FieldKind::Int, "function forceGetIntegerField");
}

inline double forceGetRealField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) detail::forceGetMissing(access, name);
    if (f->value().isReal()) return f->value().cell().u.r;
    detail::getKindMismatch(access, name, detail::FieldKind::Real, "function forceGetRealField");
}

MeklString forceGetStringField(const FieldAccess& access, const MeklFields& fields, FieldKey name);
MeklList forceGetListField(const FieldAccess& access, const MeklFields& fields, FieldKey name);
MeklArray forceGetArrayField(const FieldAccess& access, const MeklFields& fields, FieldKey name);
// The field's value, whatever its kind; a missing field fails as every
// forceGet does.
MeklValue forceGetField(const FieldAccess& access, const MeklFields& fields, FieldKey name);

// ---------------------------------------------------------------------------
// Update family. Each returns a new field array of the same length in which
// every field of the name holds its new value (untouched fields are shared),
// then insists that there was exactly one such field.

// The failure of an update whose name does not occur exactly once in
// `fields`, for code that replaces several fields in one walk.
[[noreturn]] void updateCountFailure(TargetCell& target, const MeklFields& fields, FieldKey name);

// The named field becomes newValue(old value): the update every other one is
// made of, for a new value of any kind.
template <class NewValue>
MeklFields updateField(const MeklFields& fields, FieldKey name, TargetCell& target, NewValue&& newValue) {
    MeklFieldsBuilder out(fields.size());
    std::size_t count = 0;
    for (const MeklField& f : fields) {
        if (name.matches(f.name())) {
            ++count;
            out.add(MeklField(f.name(), newValue(f.value())));
        } else {
            out.add(f);
        }
    }
    if (count != 1) updateCountFailure(target, fields, name);
    return out.finish();
}

// The named field becomes REAL r (the old value is not inspected).
MeklFields updateRealField(const MeklFields& fields, FieldKey name, double r, TargetCell& target);

// The named field becomes INT f(old integer); the old value must be an INT
// ("int match error: " + "function updateIntegerField" to bugTarget).
template <class F>
MeklFields updateIntegerField(const FieldAccess& access, const MeklFields& fields, FieldKey name, F&& f,
                              TargetCell& target) {
    const MatchContext ctx{access.bugTarget, "function updateIntegerField"};
    return updateField(fields, name, target,
                       [&](const MeklValue& old) { return MeklValue::INT(f(intMatch(ctx, old))); });
}

// The named field becomes ARRAY f(old array); the old value must be an ARRAY
// ("array match error: " + "function updateArrayField" to bugTarget).
template <class F>
MeklFields updateArrayField(const FieldAccess& access, const MeklFields& fields, FieldKey name, F&& f,
                            TargetCell& target) {
    const MatchContext ctx{access.bugTarget, "function updateArrayField"};
    return updateField(fields, name, target,
                       [&](const MeklValue& old) { return MeklValue::ARRAY(f(arrayMatch(ctx, old))); });
}

// The named field becomes LIST f(old list); an old value that is not a LIST
// raises Match.
template <class F>
MeklFields updateListField(const MeklFields& fields, FieldKey name, F&& f, TargetCell& target) {
    return updateField(fields, name, target, [&](const MeklValue& old) { return MeklValue::LIST(f(old.asList())); });
}

// The named field becomes RECORD(record) (the old value is not inspected).
MeklFields updateRecordField(const MeklFields& fields, FieldKey name, const MeklFields& record, TargetCell& target);

// As updateRecordField when the name is present; when it is missing, the
// fields followed by the new field {RECORD(record), name}, nothing reported.
MeklFields setRecordField(const MeklFields& fields, FieldKey name, const MeklFields& record, TargetCell& target);

// ---------------------------------------------------------------------------
// Record wrapping.

// f(the field array of value); a value that is not a RECORD fails with
// "record match error: " + "in function wrapInRECORD" by reportBug to target.
template <class F>
decltype(auto) wrapInRECORD(TargetCell& target, const MeklValue& value, F&& f) {
    MeklFields fields = matchRECORD(MatchContext{target, "in function wrapInRECORD"}, value);
    return std::forward<F>(f)(fields);
}

// RECORD(f(the field array of value)); a value that is not a RECORD fails with
// "record match error: " + "in function wrapRECORD".
template <class F>
MeklValue wrapRECORD(TargetCell& target, const MeklValue& value, F&& f) {
    MeklFields fields = matchRECORD(MatchContext{target, "in function wrapRECORD"}, value);
    return MeklValue::RECORD(std::forward<F>(f)(fields));
}

// accessor(fields) for every element of a LIST of records, in list order; an
// element that is not a RECORD fails as wrapInRECORD does.
template <class Accessor>
auto readFieldOfEach(TargetCell& target, Accessor&& accessor, const MeklList& list) {
    using T = std::decay_t<decltype(accessor(std::declval<const MeklFields&>()))>;
    std::vector<T> out;
    out.reserve(list.size());
    for (const MeklValue& v : list)
        out.push_back(wrapInRECORD(target, v, [&](const MeklFields& f) { return accessor(f); }));
    return out;
}

}  // namespace mekalo
