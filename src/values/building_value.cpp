/*
 * Implements building values: tagged cells that either hold a Mekl primitive or point to a
 * ref-counted node (a record or list cons chain, a shared array, or a sum node). Constructors
 * store a block in the cell with a reference of its own. Accessors check the tag, throw Match on a
 * mismatch, and hand back a handle that shares the block. The field helpers, list updates and
 * update-path closures all work without mutation: each rebuild prepends a field that hides the
 * older one of the same name. buildingValueToMekl walks the kinds recursively, and records are
 * deduplicated so that each name keeps its newest value.
 */
#include "values/building_value.h"

#include <string>
#include <unordered_set>

#include "values/scene_schema.h"

namespace mekalo {

// ---------------------------------------------------------------------------
// The value.

namespace {

// The cell takes its own reference through retainBlock, so the caller's handle (passed by value)
// can release its reference when it is destroyed without freeing the node. The form is zeroed
// because only primitives use it.
detail::Cell nodeCell(std::uint8_t tag, detail::BlockHeader* block) {
    detail::Cell c;
    c.tag = tag;
    c.form = 0;
    detail::retainBlock(block);
    c.u.node = block;
    return c;
}

// Handle::adopt takes over a reference without counting one, so the block is retained first;
// afterwards the cell and the returned handle each own one reference.
template <class Handle>
Handle shareBlock(const detail::Cell& c) {
    detail::retainBlock(c.u.node);
    return Handle::adopt(c.u.node);
}

}  // namespace

// Only the tag is set, so a default value is a BUILDINGRECORD with no fields.
BLV::BLV() { c_.tag = kRecordTag; }

// Tag 0 means primitive, and each building tag maps to its kind. Any other tag, kRecordTag
// included, falls to BUILDINGRECORD.
BLVKind BLV::kind() const {
    switch (c_.tag) {
        case 0: return BLVKind::Primitive;
        case kListTag: return BLVKind::LIST;
        case kArrayTag: return BLVKind::ARRAY;
        case kSumTag: return BLVKind::SUMVALUE;
        default: return BLVKind::BUILDINGRECORD;
    }
}

BLV BLV::primitive(const MeklPrimitive& p) {
    BLV v;
    v.c_ = p.cell();
    return v;
}
BLV BLV::BUILDINGRECORD(BFields fields) {
    BLV v;
    v.c_ = nodeCell(kRecordTag, fields.block());
    return v;
}
BLV BLV::LIST(BList items) {
    BLV v;
    v.c_ = nodeCell(kListTag, items.block());
    return v;
}
BLV BLV::ARRAY(BArray items) {
    BLV v;
    v.c_ = nodeCell(kArrayTag, items.block());
    return v;
}
BLV BLV::SUMVALUE(std::string_view name, BLV arg) { return SUMVALUE(MeklString(name), std::move(arg)); }
// The sum node is raw pool memory. The name gets its own reference, and the argument is
// placement-constructed into the arg storage, which is why sumArg reads it back through
// std::launder. The node's count comes from allocateNode, so the cell adopts it without retaining.
BLV BLV::SUMVALUE(MeklString name, BLV arg) {
    auto* n = reinterpret_cast<detail::SumNode*>(detail::allocateNode(sizeof(detail::SumNode)));
    detail::retainBlock(name.block());
    n->name = name.block();
    new (n->arg) BLV(std::move(arg));
    BLV v;
    v.c_.tag = kSumTag;
    v.c_.u.node = &n->h;
    return v;
}

MeklPrimitive BLV::primitive() const {
    if (!isPrimitive()) throw Match();
    return MeklPrimitive::fromCell(c_);
}
std::int32_t BLV::asInt() const { return primitive().asInt(); }
double BLV::asReal() const { return primitive().asReal(); }
MeklString BLV::asString() const { return primitive().asString(); }
bool BLV::asBool() const { return primitive().asBool(); }
Point3 BLV::asPoint() const { return primitive().asPoint(); }
MeklRealArray BLV::asColor() const { return primitive().asColor(); }
BFields BLV::asRecord() const {
    if (!isRecord()) throw Match();
    return shareBlock<BFields>(c_);
}
BList BLV::asList() const {
    if (!isList()) throw Match();
    return shareBlock<BList>(c_);
}
BArray BLV::asArray() const {
    if (!isArray()) throw Match();
    return shareBlock<BArray>(c_);
}
// The node keeps its reference to the name, so one is added before adopt gives the returned string
// its own.
MeklString BLV::sumName() const {
    if (!isSumValue()) throw Match();
    auto* n = reinterpret_cast<const detail::SumNode*>(c_.u.node);
    detail::retainBlock(n->name);
    return MeklString::adopt(n->name);
}
// The returned reference lives only as long as this value keeps the sum node alive.
const BLV& BLV::sumArg() const {
    if (!isSumValue()) throw Match();
    auto* n = reinterpret_cast<const detail::SumNode*>(c_.u.node);
    return *std::launder(reinterpret_cast<const BLV*>(n->arg));
}

// ---------------------------------------------------------------------------
// Fields.

BFields addStringField(const BFields& fields, FieldName name, std::string_view s) {
    return addField(fields, name, BLV::STRING(s));
}
BFields addIntField(const BFields& fields, FieldName name, std::int32_t n) {
    return addField(fields, name, BLV::INT(n));
}
BFields addRealField(const BFields& fields, FieldName name, double r) { return addField(fields, name, BLV::REAL(r)); }
BFields addBoolField(const BFields& fields, FieldName name, bool b) { return addField(fields, name, BLV::BOOL(b)); }
BFields addPointField(const BFields& fields, FieldName name, Point3 p) { return addField(fields, name, BLV::POINT(p)); }
BFields addColorField(const BFields& fields, FieldName name, MeklRealArray c) {
    return addField(fields, name, BLV::COLOR(std::move(c)));
}
BFields addListField(const BFields& fields, FieldName name, BList l) {
    return addField(fields, name, BLV::LIST(std::move(l)));
}
BFields addArrayField(const BFields& fields, FieldName name, BArray a) {
    return addField(fields, name, BLV::ARRAY(std::move(a)));
}
BFields addRecordField(const BFields& fields, FieldName name, BFields r) {
    return addField(fields, name, BLV::BUILDINGRECORD(std::move(r)));
}

// Only the fields before the last match are copied; everything after it is shared with the input.
BFields removeBuildingField(const BFields& fields, FieldKey name) {
    // Keep the fields before the last match, then share the tail after it.
    std::vector<const BField*> kept;
    BFields rest = fields;
    BFields tailAfterLast = fields;
    std::size_t keptBeforeLast = 0;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // rest advances once per visited field, so at a match it is exactly the suffix after that
        // field. Example: removing x from [a, x, b, x, c] leaves kept = [a, b, c], keptBeforeLast
        // = 2 and tailAfterLast = [c].
        rest = rest.tail();
        if (name.matches(it->name())) {
            tailAfterLast = rest;
            keptBeforeLast = kept.size();
        } else {
            kept.push_back(&*it);
        }
    }
    // A suffix after any match is never the list itself, so an unchanged tailAfterLast means no
    // field matched. An empty input also returns here.
    if (tailAfterLast.sameStorage(fields)) return fields;  // no field of the name
    BFields out = tailAfterLast;
    // Prepending kept[keptBeforeLast-1] down to kept[0] restores the original order. In the
    // example this prepends b and then a onto [c], giving [a, b, c]; kept entries after the last
    // match are already in the shared tail.
    for (std::size_t i = keptBeforeLast; i > 0; --i) out = out.prepend(*kept[i - 1]);
    return out;
}

// The scan runs newest first, so the first match is the field that hides the others. The pointer
// points into a list node and is valid only while that node is referenced.
const BField* findBuildingField(const BFields& fields, FieldKey name) {
    for (const BField& f : fields)
        if (name.matches(f.name())) return &f;
    return nullptr;
}

// A missing field gives the empty list, while a field of another kind makes asList throw Match.
// setBuildingField relies on both.
BList buildingListField(const BFields& fields, FieldKey name) {
    const BField* f = findBuildingField(fields, name);
    return f ? f->value().asList() : BList();
}
BFields buildingRecordField(const BFields& fields, FieldKey name, const BFields& dflt) {
    const BField* f = findBuildingField(fields, name);
    return f ? f->value().asRecord() : dflt;
}
double buildingRealField(const BFields& fields, FieldKey name, double dflt) {
    const BField* f = findBuildingField(fields, name);
    return f ? f->value().asReal() : dflt;
}
Point3 buildingPointField(const BFields& fields, FieldKey name) {
    const BField* f = findBuildingField(fields, name);
    return f ? f->value().asPoint() : Point3{};
}
std::int32_t buildingIntField(const BFields& fields, FieldKey name, std::int32_t dflt) {
    const BField* f = findBuildingField(fields, name);
    return f ? f->value().asInt() : dflt;
}
MeklString buildingStringField(const BFields& fields, FieldKey name, std::string_view dflt) {
    const BField* f = findBuildingField(fields, name);
    // The default string is built only when the field is missing.
    return f ? f->value().asString() : MeklString(dflt);
}
bool buildingBoolField(const BFields& fields, FieldKey name, bool dflt) {
    const BField* f = findBuildingField(fields, name);
    return f ? f->value().asBool() : dflt;
}

// ---------------------------------------------------------------------------
// List updates.

BListUpdate reverseUpdate() {
    return [](const BList& l) { return l.reversed(); };
}
BListUpdate prependUpdate(BLV v) {
    // v is moved into the closure once; each call prepends a copy of it onto the given list, which
    // stays shared and unchanged.
    return [v = std::move(v)](const BList& l) { return l.prepend(v); };
}
BListUpdate prependRecordUpdate(BFields r) {
    return [v = BLV::BUILDINGRECORD(std::move(r))](const BList& l) { return l.prepend(v); };
}
BListUpdate mapUpdate(std::function<BLV(const BLV&)> f) {
    return [f = std::move(f)](const BList& l) {
        std::vector<BLV> out;
        // The results are collected in list order and fromVector prepends from the back, so the
        // mapped list keeps the original order.
        for (const BLV& v : l) out.push_back(f(v));
        return BList::fromVector(out);
    };
}

BList updateFirstTextureF(TargetCell& target, const BList& textures,
                          const std::function<BFields(const BFields&)>& setter) {
    // The warning is reported and the empty list is returned as it was; setter is not called.
    if (textures.empty()) {
        reportMessage(kSeverityWarning, target, "Warning: No TEX chunk met in function updateFirstTextureF!\n");
        return textures;
    }
    const BLV& first = textures.head();
    if (!first.isRecord())
        reportFailure(kSeverityError, target,
                      "Internal Error: Expected BUILDINGRECORD type not found in texture list!\n");
    // Only the head is rebuilt: setter gets the first record's fields, and its result is prepended
    // onto the shared tail.
    return textures.tail().prepend(BLV::BUILDINGRECORD(setter(first.asRecord())));
}

// ---------------------------------------------------------------------------
// Update paths.

BUpdatePath fieldUpdatePath(FieldName name, BListUpdate update) {
    // The name is captured by value and the update is moved in, so the path can be applied any
    // number of times.
    return [name, update = std::move(update)](const BFields& fields) { return setBuildingField(fields, name, update); };
}

BUpdatePath nestedPath(FieldName name, BUpdatePath path) {
    return [name, path = std::move(path)](const BFields& fields) {
        // A missing nested record starts out empty. The rebuilt record is prepended, and the older
        // field of the name stays in the list but hidden.
        BFields inner = buildingRecordField(fields, name, BFields());
        return addRecordField(fields, name, path(inner));
    };
}

BUpdatePath imageReferencePath(TernaryStringMap<std::int32_t> images, TargetCell& target) {
    // The map is moved into the closure, but target is captured by reference, so it must outlive
    // every use of the returned path.
    return [images = std::move(images), &target](const BFields& fields) {
        const MeklString file = buildingStringField(fields, "file", "");
        const std::int32_t* index = images.find(file.view());
        if (!index)
            reportFailure(kSeverityError, target,
                          "Internal error: Filename " + file.str() + " not in table as expected!\n");
        // Every "file" field is removed before the kImage index is added, so the converted record
        // keeps no file name.
        return addIntField(removeBuildingField(fields, "file"), MeklScene::kImage, *index);
    };
}

BUpdatePath stIndexReferencePath(TernaryStringMap<std::int32_t> stIndices, TargetCell& target) {
    return [stIndices = std::move(stIndices), &target](const BFields& fields) {
        const MeklString vmap = buildingStringField(fields, MeklScene::kStIndex, "");
        const std::int32_t* index = stIndices.find(vmap.view());
        if (!index)
            reportFailure(kSeverityError, target,
                          "Internal error: VMAP name " + vmap.str() + " not found in VMAP->stIndex table!");
        // The INT is added under the same kStIndex name, so it hides the STRING it was looked up
        // from; the string stays in the list, older.
        return addIntField(fields, MeklScene::kStIndex, *index);
    };
}

namespace {

// Both public wrappers share this check and differ only in the function text that goes into the
// report.
BLV wrapChecked(TargetCell& target, const BLV& value, const BUpdatePath& path, const char* functionText) {
    if (!value.isRecord()) reportBug(target, std::string("record match error: ") + functionText);
    return BLV::BUILDINGRECORD(path(value.asRecord()));
}

}  // namespace

BLV wrapBUILDINGRECORD(TargetCell& target, const BLV& value, const BUpdatePath& path) {
    return wrapChecked(target, value, path, "in function wrapBUILDINGRECORD");
}

BLV wrapInBUILDINGRECORD(TargetCell& target, const BLV& value, const BUpdatePath& path) {
    return wrapChecked(target, value, path, "in function wrapInBUILDINGRECORD");
}

// ---------------------------------------------------------------------------
// Conversion.

BList realsToMeklValues(const std::vector<double>& reals) {
    BList l;
    // Prepending builds the list backwards, and the final reversal puts the REALs back in vector
    // order.
    for (double r : reals) l = l.prepend(BLV::REAL(r));
    return l.reversed();
}

namespace {

// Fields to keep, newest first: the first occurrence of each name. Records of
// a few fields (nearly all of them) are handled without a heap allocation.
class KeptFields {
public:
    // The first kSmall distinct names are found by a linear scan of the fixed array. The first
    // field past that copies the array into large_ and seen_, and from then on the hash set does
    // the duplicate test.
    void offer(const BField& f) {
        const std::uint32_t id = f.name().id();
        if (count_ < kSmall) {
            for (std::size_t i = 0; i < count_; ++i)
                if (small_[i]->name().id() == id) return;
            small_[count_++] = &f;
            return;
        }
        if (large_.empty()) {
            large_.assign(small_, small_ + kSmall);
            for (const BField* k : large_) seen_.insert(k->name().id());
        }
        if (seen_.insert(id).second) large_.push_back(&f);
        ++count_;
    }
    // count_ is exact only before the spill; after it, large_ holds the distinct fields.
    std::size_t size() const { return large_.empty() ? count_ : large_.size(); }
    const BField& operator[](std::size_t i) const { return large_.empty() ? *small_[i] : *large_[i]; }

private:
    static constexpr std::size_t kSmall = 16;
    const BField* small_[kSmall] = {};
    std::size_t count_ = 0;
    std::vector<const BField*> large_;
    std::unordered_set<std::uint32_t> seen_;
};

MeklFields recordToMekl(const BFields& fields) {
    KeptFields kept;
    // Fields are offered newest first, so the first field seen for each name is its newest value.
    // Example: fields [c=9, d=4, c=1] keep [c=9, d=4].
    for (const BField& f : fields) kept.offer(f);
    MeklFieldsBuilder out(kept.size());
    // The kept fields are walked backwards, so the record lists names by the time their newest
    // value was set, earliest first; the example gives [d=4, c=9].
    for (std::size_t i = kept.size(); i > 0; --i) out.add(kept[i - 1].name(), buildingValueToMekl(kept[i - 1].value()));
    return out.finish();
}

}  // namespace

MeklValue buildingValueToMekl(const BLV& value) {
    switch (value.kind()) {
        case BLVKind::Primitive: return MeklValue::primitive(value.primitive());
        case BLVKind::BUILDINGRECORD: return MeklValue::RECORD(recordToMekl(value.asRecord()));
        case BLVKind::LIST: {
            const BList l = value.asList();
            // Each builder is sized by counting the elements first; for a list, size() walks the
            // whole chain.
            MeklSeqBuilder out(l.size());
            for (const BLV& v : l) out.add(buildingValueToMekl(v));
            return MeklValue::LIST(out.finish());
        }
        case BLVKind::ARRAY: {
            const BArray a = value.asArray();
            MeklSeqBuilder out(a.size());
            for (const BLV& v : a) out.add(buildingValueToMekl(v));
            return MeklValue::ARRAY(out.finish());
        }
        // The sum name is passed on as shared, and only the argument is converted.
        case BLVKind::SUMVALUE: return MeklValue::SUMVALUE(value.sumName(), buildingValueToMekl(value.sumArg()));
    }
    return MeklValue();
}

}  // namespace mekalo
