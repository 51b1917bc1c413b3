/*
 * Implements the typed field readers and updaters of Mekl records, all of which go through a few
 * shared paths. The get and forceGet accessors go through getOfKind or forceGetOfKind, which
 * differ only in what a missing field gives. A wrong kind goes through getKindMismatch, which
 * raises the bug report and chains it under "Could not get field" to errorTarget. findIntegerField
 * and findListField report a mismatch to bugTarget without that chain. The update family builds on
 * updateField, and setRecordField adds an append for a missing name.
 */
#include "values/field_access.h"

#include <string>

#include "values/mekl_print.h"
#include "values/scene_schema.h"

namespace mekalo {

// Only references are kept, so the cells must outlive this object, and each report reads whatever
// target the cell holds when the report is made.
FieldAccess::FieldAccess(TargetCell& bug, TargetCell& error) : bugTarget(bug), errorTarget(error) {}

// The presets pass *this as the access, so their failures use this object's targets, and a kind
// mismatch carries the function text of forceGetIntegerField or forceGetListField, not the
// preset's name.
std::int32_t FieldAccess::forceGetVertex(const MeklFields& fields) const {
    return forceGetIntegerField(*this, fields, MeklScene::kVertex);
}
std::int32_t FieldAccess::forceGetSurface(const MeklFields& fields) const {
    return forceGetIntegerField(*this, fields, MeklScene::kSurface);
}
MeklList FieldAccess::forceGetCorners(const MeklFields& fields) const {
    return forceGetListField(*this, fields, MeklScene::kCorners);
}
MeklList FieldAccess::forceGetFaces(const MeklFields& fields) const {
    return forceGetListField(*this, fields, MeklScene::kFaces);
}
MeklList FieldAccess::forceGetVertices(const MeklFields& fields) const {
    return forceGetListField(*this, fields, MeklScene::kVertices);
}

// ---------------------------------------------------------------------------
// Kind checks.

namespace {

// The empty fallback after the switch is returned only for a value outside the listed enumerators.
const char* kindPrefix(detail::FieldKind k) {
    switch (k) {
        case detail::FieldKind::Int: return "int match error: ";
        case detail::FieldKind::Real: return "real match error: ";
        case detail::FieldKind::String: return "string match error: ";
        case detail::FieldKind::Bool: return "bool match error: ";
        case detail::FieldKind::Color: return "color match error: ";
        case detail::FieldKind::List: return "list match error: ";
        case detail::FieldKind::Array: return "array match error: ";
        case detail::FieldKind::Record: return "record match error: ";
    }
    return "";
}

// Example: Real with "function getRealField" gives "real match error: function getRealField". The
// noreturn mark means control must leave through what reportBug raises.
[[noreturn]] void kindMismatch(TargetCell& target, detail::FieldKind k, std::string_view functionText) {
    std::string message(kindPrefix(k));
    message.append(functionText);
    reportBug(target, message);
}

// view() gives the text of an interned or a plain-text key alike, so both kinds of key print the
// same name.
std::string couldNotGetField(FieldKey name) {
    std::string s("Could not get field ");
    s.append(name.view());
    return s;
}

// Runs a failing step and chains what it raises under "Could not get field ".
template <class Step>
[[noreturn]] void chainUnderGetField(const FieldAccess& access, FieldKey name, Step&& step) {
    // catch (...) takes whatever the step raises, including the reportBug raised inside it, and
    // makes it the cause of a single Error sent to errorTarget.
    try {
        step();
    } catch (...) {
        ExnRef cause = currentException();
        reportWithCause(access.errorTarget, kSeverityError, couldNotGetField(name), *cause);
    }
    // A failing step always raises; this line is never reached.
    reportWithCause(access.errorTarget, kSeverityError, couldNotGetField(name), Match());
}

}  // namespace

namespace detail {

// Example: getStringField on a field x that holds an INT first raises "string match error:
// function getStringField" at bugTarget, then chains that as the cause of "Could not get field x"
// at errorTarget.
void getKindMismatch(const FieldAccess& access, FieldKey name, FieldKind kind, const char* functionText) {
    chainUnderGetField(access, name, [&] { kindMismatch(access.bugTarget, kind, functionText); });
}

// The text ends " in forceGetField" whichever forceGet accessor or preset failed; it goes to
// bugTarget and is then chained like a kind mismatch.
void forceGetMissing(const FieldAccess& access, FieldKey name) {
    chainUnderGetField(access, name, [&] {
        std::string message("Could not find field ");
        message.append(name.view());
        message.append(" in forceGetField");
        reportBug(access.bugTarget, message);
    });
}

}  // namespace detail

// Reached with the same text for a missing name and for a name that occurs twice or more. Example:
// fields x, y and the name z give "Expected field z not found in Mekl record!\n{x, y}\n".
void updateCountFailure(TargetCell& target, const MeklFields& fields, FieldKey name) {
    std::string message("Expected field ");
    message.append(name.view());
    message.append(" not found in Mekl record!\n");
    message.append(printFieldNames(fields));
    reportBug(target, message);
}

// Each matcher checks the kind before touching the payload, and kindMismatch does not return, so
// the union member is read only when the kind names it.
std::int32_t intMatch(const MatchContext& ctx, const MeklValue& v) {
    if (!v.isInt()) kindMismatch(ctx.target, detail::FieldKind::Int, ctx.functionText);
    return v.cell().u.i;
}
double realMatch(const MatchContext& ctx, const MeklValue& v) {
    if (!v.isReal()) kindMismatch(ctx.target, detail::FieldKind::Real, ctx.functionText);
    return v.cell().u.r;
}
MeklList listMatch(const MatchContext& ctx, const MeklValue& v) {
    if (!v.isList()) kindMismatch(ctx.target, detail::FieldKind::List, ctx.functionText);
    return v.asList();
}
MeklArray arrayMatch(const MatchContext& ctx, const MeklValue& v) {
    if (!v.isArray()) kindMismatch(ctx.target, detail::FieldKind::Array, ctx.functionText);
    return v.asArray();
}
MeklFields matchRECORD(const MatchContext& ctx, const MeklValue& v) {
    if (!v.isRecord()) kindMismatch(ctx.target, detail::FieldKind::Record, ctx.functionText);
    return v.asRecord();
}

// ---------------------------------------------------------------------------
// Lookup and the find family.

std::optional<MeklField> findField(const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) return std::nullopt;
    return *f;
}

// Takes no FieldAccess, so there is no target to report to.
std::optional<MeklString> findStringField(const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) return std::nullopt;
    return f->value().asString();  // Match for another kind
}

std::optional<std::int32_t> findIntegerField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) return std::nullopt;
    // A present field of another kind is reported to bugTarget as "int match error: function
    // findIntegerField", with no "Could not get field" chain, while a missing field is simply
    // none.
    return intMatch(MatchContext{access.bugTarget, "function findIntegerField"}, f->value());
}

std::optional<MeklList> findListField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) return std::nullopt;
    return listMatch(MatchContext{access.bugTarget, "function findListField"}, f->value());
}

std::optional<MeklFields> findRecordField(const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) return std::nullopt;
    return f->value().asRecord();  // Match for another kind
}

std::optional<double> findRealField(const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) return std::nullopt;
    return f->value().asReal();  // Match for another kind
}

// ---------------------------------------------------------------------------
// Get and forceGet families: one walk each, differing per accessor only in the
// kind that is accepted and in how its payload is taken.

namespace {

// The payload of the field when it has the kind (isKind), through payload; a
// field of another kind fails as the get family does.
template <class T, class IsKind, class Payload>
T checkedPayload(const FieldAccess& access, const MeklField& f, FieldKey name, detail::FieldKind kind,
                 const char* functionText, IsKind isKind, Payload payload) {
    // isKind and payload are pointers to MeklValue member functions, such as &MeklValue::isColor
    // and &MeklValue::asColor. The payload is taken only after the check passes, because
    // getKindMismatch does not return.
    if (!(f.value().*isKind)()) detail::getKindMismatch(access, name, kind, functionText);
    return (f.value().*payload)();
}

// T is deduced from dflt, so the caller's default fixes the result type (bool for
// getBooleanField). A missing field returns a copy of dflt and reports nothing.
template <class T, class IsKind, class Payload>
T getOfKind(const FieldAccess& access, const MeklFields& fields, FieldKey name, const T& dflt, detail::FieldKind kind,
            const char* functionText, IsKind isKind, Payload payload) {
    const MeklField* f = fields.find(name);
    if (!f) return dflt;
    return checkedPayload<T>(access, *f, name, kind, functionText, isKind, payload);
}

// No argument carries T, so callers name it explicitly. The dereference of f is reached only for a
// found field, since forceGetMissing does not return.
template <class T, class IsKind, class Payload>
T forceGetOfKind(const FieldAccess& access, const MeklFields& fields, FieldKey name, detail::FieldKind kind,
                 const char* functionText, IsKind isKind, Payload payload) {
    const MeklField* f = fields.find(name);
    if (!f) detail::forceGetMissing(access, name);
    return checkedPayload<T>(access, *f, name, kind, functionText, isKind, payload);
}

}  // namespace

// The default is MeklString(), so a missing field reads as the empty string.
MeklString getStringField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    return getOfKind(access, fields, name, MeklString(), detail::FieldKind::String, "function getStringField",
                     &MeklValue::isString, &MeklValue::asString);
}

MeklList getListField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    return getOfKind(access, fields, name, MeklList(), detail::FieldKind::List, "function getListField",
                     &MeklValue::isList, &MeklValue::asList);
}

MeklArray getArrayField(const FieldAccess& access, const MeklFields& fields, FieldKey name, const MeklArray& dflt) {
    return getOfKind(access, fields, name, dflt, detail::FieldKind::Array, "function getArrayField",
                     &MeklValue::isArray, &MeklValue::asArray);
}

MeklFields getRecordField(const FieldAccess& access, const MeklFields& fields, FieldKey name, const MeklFields& dflt) {
    return getOfKind(access, fields, name, dflt, detail::FieldKind::Record, "function getRecordField",
                     &MeklValue::isRecord, &MeklValue::asRecord);
}

MeklRealArray getColorField(const FieldAccess& access, const MeklFields& fields, FieldKey name,
                            const MeklRealArray& dflt) {
    return getOfKind(access, fields, name, dflt, detail::FieldKind::Color, "function getColorField",
                     &MeklValue::isColor, &MeklValue::asColor);
}

bool getBooleanField(const FieldAccess& access, const MeklFields& fields, FieldKey name, bool dflt) {
    return getOfKind(access, fields, name, dflt, detail::FieldKind::Bool, "function getBooleanField",
                     &MeklValue::isBool, &MeklValue::asBool);
}

MeklString forceGetStringField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    return forceGetOfKind<MeklString>(access, fields, name, detail::FieldKind::String, "function forceGetStringField",
                                      &MeklValue::isString, &MeklValue::asString);
}

MeklList forceGetListField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    return forceGetOfKind<MeklList>(access, fields, name, detail::FieldKind::List, "function forceGetListField",
                                    &MeklValue::isList, &MeklValue::asList);
}

MeklArray forceGetArrayField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    return forceGetOfKind<MeklArray>(access, fields, name, detail::FieldKind::Array, "function forceGetArrayField",
                                     &MeklValue::isArray, &MeklValue::asArray);
}

// There is no kind check here, so the only failure is the missing-field one.
MeklValue forceGetField(const FieldAccess& access, const MeklFields& fields, FieldKey name) {
    const MeklField* f = fields.find(name);
    if (!f) detail::forceGetMissing(access, name);
    return f->value();
}

// ---------------------------------------------------------------------------
// Update family.

MeklFields updateRealField(const MeklFields& fields, FieldKey name, double r, TargetCell& target) {
    // The lambda ignores the old value, so a field of any kind becomes REAL r, while updateField's
    // exactly-once count still applies.
    return updateField(fields, name, target, [&](const MeklValue&) { return MeklValue::REAL(r); });
}

MeklFields updateRecordField(const MeklFields& fields, FieldKey name, const MeklFields& record, TargetCell& target) {
    // The RECORD value is built once, outside the lambda, and each matching field gets a copy of
    // it.
    const MeklValue v = MeklValue::RECORD(record);
    return updateField(fields, name, target, [&](const MeklValue&) { return v; });
}

MeklFields setRecordField(const MeklFields& fields, FieldKey name, const MeklFields& record, TargetCell& target) {
    // A name that is present at all takes the update path, so a duplicated name still fails the
    // exactly-once rule.
    if (fields.find(name)) return updateRecordField(fields, name, record, target);
    // For a missing name the fields are copied in order with the new one last, so {x, y} and z
    // give {x, y, z}; target is unused on this path.
    MeklFieldsBuilder out(fields.size() + 1);
    for (const MeklField& f : fields) out.add(f);
    // name.name() interns a plain-text key, so the stored field compares by id like every other
    // field.
    out.add(name.name(), MeklValue::RECORD(record));
    return out.finish();
}

}  // namespace mekalo
