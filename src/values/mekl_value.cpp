/*
 * Implements the value layer: interning field names in one process-wide pool, allocating
 * reference-counted blocks, building primitive and composite cells, reading payloads back, growing
 * builder blocks, and deep copies. Each constructor fills a detail::Cell: tag 0 plus a form byte
 * for a primitive, or the MeklKind tag for a composite, holding either an inline scalar or a
 * pointer to a block header whose count starts at 1. Readers check tag and form first and throw
 * Match on a mismatch; readers that return a handle retain the block, so the result shares storage
 * with the value. Builders fill blocks in place, and RECORD, LIST and ARRAY adopt the finished
 * block's reference without retaining it again.
 */
#include "values/mekl_value.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "values/block_pool.h"
#include "values/scene_schema.h"

namespace mekalo {

// ---------------------------------------------------------------------------
// Field names.

namespace {

// The process's field names. Interned names are never removed, so a
// FieldName stays valid for as long as the program runs; the pool is never
// destroyed so that names outlive every static value that holds them.
class NamePool {
public:
    // The empty name is interned first, so it gets id 0; the names of MeklScene::kFieldNames then
    // get the next ids in their order, so those ids are the same in every run.
    NamePool() {
        intern("");
        for (std::string_view name : MeklScene::kFieldNames) intern(name);
    }

    // Equal byte strings always get the same id, and ids are indexes into views_. With the empty
    // name and two schema names interned, a new name "w" gets id 3, and interning "w" again finds
    // it in ids_ and returns 3.
    std::uint32_t intern(std::string_view s) {
        auto it = ids_.find(s);
        if (it != ids_.end()) return it->second;
        // A deque keeps existing elements in place when it grows, so the views in views_ and the
        // keys of ids_ stay valid; a vector of strings could move them.
        storage_.emplace_back(s);
        std::string_view stored = storage_.back();
        const auto id = static_cast<std::uint32_t>(views_.size());
        views_.push_back(stored);
        // The key must view the stored copy, not s, because s may point into a caller's temporary.
        ids_.emplace(stored, id);
        return id;
    }
    // No bounds check: id must be one that intern returned.
    std::string_view view(std::uint32_t id) const { return views_[id]; }

private:
    std::deque<std::string> storage_;  // stable addresses for the views
    std::vector<std::string_view> views_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
};

NamePool& namePool() {
    // Built on first use, so a FieldName made during static initialization in another file still
    // finds a constructed pool.
    static NamePool* pool = new NamePool;
    return *pool;
}

}  // namespace

FieldName::FieldName(std::string_view name) : id_(namePool().intern(name)) {}

std::string_view FieldName::view() const { return namePool().view(id_); }

// ---------------------------------------------------------------------------
// Blocks.

namespace detail {

// A failed pool allocation becomes Size. The caller owns the single reference; size starts at 0
// and is raised by whoever fills the elements, and it stays 0 for single nodes such as points and
// sums.
BlockHeader* allocateNode(std::size_t bytes) {
    void* p = poolAllocate(bytes);
    if (!p) throw Size();
    auto* h = static_cast<BlockHeader*>(p);
    h->refs = 1;
    h->size = 0;
    return h;
}

BlockHeader* allocateBlock(std::size_t n, std::size_t elementSize) {
    // The count is checked before the multiplication, so an oversized count fails as Size instead
    // of reaching the pool.
    if (n > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    return allocateNode(sizeof(BlockHeader) + n * elementSize);
}

void freeBlock(BlockHeader* b) noexcept { poolFree(b); }

}  // namespace detail

// ---------------------------------------------------------------------------
// Names of forms and kinds.

const char* primFormName(PrimForm f) {
    static const char* const names[] = {"INT",           "REAL",      "STRING",      "BOOL",
                                        "BLANKARRAY",    "REALARRAY", "REFARRAY",    "BYTEARRAY",
                                        "INTARRAY",      "POINT",     "COLOR",       "POINTLIST",
                                        "REALARRAYLIST", "REFLIST",   "SHAREDARRAY", "REALARRAYARRAY",
                                        "EMPTYARRAY"};
    // The table is indexed by the PrimForm value, so its order must follow the enumeration; a
    // value past its 17 entries gives "?".
    const auto i = static_cast<std::size_t>(f);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

const char* meklKindName(MeklKind k) {
    switch (k) {
        case MeklKind::Primitive: return "primitive";
        case MeklKind::RECORD: return "RECORD";
        case MeklKind::LIST: return "LIST";
        case MeklKind::ARRAY: return "ARRAY";
        case MeklKind::SUMVALUE: return "SUMVALUE";
    }
    // Reached only for a tag outside the five enumerators.
    return "?";
}

// ---------------------------------------------------------------------------
// Primitives.

namespace {

detail::Cell primCell(PrimForm f) {
    detail::Cell c;
    c.tag = 0;
    c.form = static_cast<std::uint8_t>(f);
    // The whole union is cleared before a narrower member such as u.i is written, so scalar forms
    // leave no stray upper bytes.
    c.u.node = nullptr;
    return c;
}

template <class Handle>
MeklPrimitive blockPrim(PrimForm f, Handle h) {
    detail::Cell c = primCell(f);
    // release hands over the handle's reference without changing the count, so the cell now owns
    // that reference.
    c.u.node = h.release();
    return MeklPrimitive::fromCell(std::move(c));
}

// A new handle sharing the cell's block.
template <class Handle>
Handle shareBlock(const detail::Cell& c) {
    // adopt takes over a reference, so without this retain the count would be one short and the
    // block would be freed while the cell still points to it.
    detail::retainBlock(c.u.node);
    return Handle::adopt(c.u.node);
}

// The tag must be 0 too: composite cells use the form byte for their own purposes (kPackedListForm
// for lists).
bool isForm(const detail::Cell& c, PrimForm f) { return c.tag == 0 && c.form == static_cast<std::uint8_t>(f); }

void requireForm(const detail::Cell& c, PrimForm f) {
    if (!isForm(c, f)) throw Match();
}

// The block payload of form f, shared; Match for any other form.
template <class Handle>
Handle shareForm(const detail::Cell& c, PrimForm f) {
    requireForm(c, f);
    return shareBlock<Handle>(c);
}

}  // namespace

MeklPrimitive MeklPrimitive::INT(std::int32_t n) {
    detail::Cell c = primCell(PrimForm::INT);
    c.u.i = n;
    return fromCell(std::move(c));
}
MeklPrimitive MeklPrimitive::REAL(double r) {
    detail::Cell c = primCell(PrimForm::REAL);
    c.u.r = r;
    return fromCell(std::move(c));
}
MeklPrimitive MeklPrimitive::STRING(std::string_view s) { return STRING(MeklString(s)); }
MeklPrimitive MeklPrimitive::STRING(MeklString s) {
    detail::Cell c = primCell(PrimForm::STRING);
    // s keeps its own reference and drops it when it goes out of scope, so the cell needs a
    // reference of its own.
    detail::retainBlock(s.block());
    c.u.node = s.block();
    return fromCell(std::move(c));
}
MeklPrimitive MeklPrimitive::BOOL(bool b) {
    detail::Cell c = primCell(PrimForm::BOOL);
    c.u.b = b;
    return fromCell(std::move(c));
}
MeklPrimitive MeklPrimitive::BLANKARRAY(std::int32_t length) {
    // Negative lengths raise Size; zero is allowed.
    if (length < 0) throw Size();
    detail::Cell c = primCell(PrimForm::BLANKARRAY);
    c.u.i = length;
    return fromCell(std::move(c));
}
MeklPrimitive MeklPrimitive::EMPTYARRAY(std::int32_t length) {
    if (length < 0) throw Size();
    detail::Cell c = primCell(PrimForm::EMPTYARRAY);
    c.u.i = length;
    return fromCell(std::move(c));
}
MeklPrimitive MeklPrimitive::REALARRAY(MeklRealArray a) { return blockPrim(PrimForm::REALARRAY, std::move(a)); }
MeklPrimitive MeklPrimitive::COLOR(MeklRealArray a) { return blockPrim(PrimForm::COLOR, std::move(a)); }
MeklPrimitive MeklPrimitive::REFARRAY(MeklRefArray a) { return blockPrim(PrimForm::REFARRAY, std::move(a)); }
MeklPrimitive MeklPrimitive::SHAREDARRAY(MeklRefArray a) { return blockPrim(PrimForm::SHAREDARRAY, std::move(a)); }
MeklPrimitive MeklPrimitive::REFLIST(MeklRefArray l) { return blockPrim(PrimForm::REFLIST, std::move(l)); }
MeklPrimitive MeklPrimitive::BYTEARRAY(MeklByteArray a) { return blockPrim(PrimForm::BYTEARRAY, std::move(a)); }
MeklPrimitive MeklPrimitive::INTARRAY(MeklIntArray a) { return blockPrim(PrimForm::INTARRAY, std::move(a)); }
MeklPrimitive MeklPrimitive::POINTLIST(MeklPointList l) { return blockPrim(PrimForm::POINTLIST, std::move(l)); }
MeklPrimitive MeklPrimitive::REALARRAYLIST(MeklRealArrays l) {
    return blockPrim(PrimForm::REALARRAYLIST, std::move(l));
}
MeklPrimitive MeklPrimitive::REALARRAYARRAY(MeklRealArrays a) {
    return blockPrim(PrimForm::REALARRAYARRAY, std::move(a));
}
MeklPrimitive MeklPrimitive::POINT(Point3 p) {
    detail::Cell c = primCell(PrimForm::POINT);
    // asPoint casts the header pointer back to PointNode, so h must stay at the start of
    // PointNode.
    auto* n = reinterpret_cast<detail::PointNode*>(detail::allocateNode(sizeof(detail::PointNode)));
    n->p = p;
    c.u.node = &n->h;
    return fromCell(std::move(c));
}

std::int32_t MeklPrimitive::asInt() const {
    requireForm(c_, PrimForm::INT);
    return c_.u.i;
}
double MeklPrimitive::asReal() const {
    requireForm(c_, PrimForm::REAL);
    return c_.u.r;
}
MeklString MeklPrimitive::asString() const { return shareForm<MeklString>(c_, PrimForm::STRING); }
bool MeklPrimitive::asBool() const {
    requireForm(c_, PrimForm::BOOL);
    return c_.u.b;
}
std::int32_t MeklPrimitive::blankArrayLength() const {
    requireForm(c_, PrimForm::BLANKARRAY);
    return c_.u.i;
}
std::int32_t MeklPrimitive::emptyArrayLength() const {
    requireForm(c_, PrimForm::EMPTYARRAY);
    return c_.u.i;
}
MeklRealArray MeklPrimitive::asRealArray() const { return shareForm<MeklRealArray>(c_, PrimForm::REALARRAY); }
MeklRealArray MeklPrimitive::asColor() const { return shareForm<MeklRealArray>(c_, PrimForm::COLOR); }
MeklRefArray MeklPrimitive::asRefArray() const { return shareForm<MeklRefArray>(c_, PrimForm::REFARRAY); }
MeklRefArray MeklPrimitive::asSharedArray() const { return shareForm<MeklRefArray>(c_, PrimForm::SHAREDARRAY); }
MeklRefArray MeklPrimitive::asRefList() const { return shareForm<MeklRefArray>(c_, PrimForm::REFLIST); }
MeklByteArray MeklPrimitive::asByteArray() const { return shareForm<MeklByteArray>(c_, PrimForm::BYTEARRAY); }
MeklIntArray MeklPrimitive::asIntArray() const { return shareForm<MeklIntArray>(c_, PrimForm::INTARRAY); }
Point3 MeklPrimitive::asPoint() const {
    requireForm(c_, PrimForm::POINT);
    // A POINT cell without a node reads as the default Point3.
    return c_.u.node ? reinterpret_cast<const detail::PointNode*>(c_.u.node)->p : Point3{};
}
MeklPointList MeklPrimitive::asPointList() const { return shareForm<MeklPointList>(c_, PrimForm::POINTLIST); }
MeklRealArrays MeklPrimitive::asRealArrayList() const { return shareForm<MeklRealArrays>(c_, PrimForm::REALARRAYLIST); }
MeklRealArrays MeklPrimitive::asRealArrayArray() const {
    return shareForm<MeklRealArrays>(c_, PrimForm::REALARRAYARRAY);
}

// ---------------------------------------------------------------------------
// Values.

// The payload's block is taken over with the reference its handle held.
namespace {

MeklValue blockValue(MeklKind kind, detail::BlockHeader* block) {
    detail::Cell c;
    c.tag = static_cast<std::uint8_t>(kind);
    c.u.node = block;
    return MeklValue::fromCell(std::move(c));
}

}  // namespace

// A builder finished empty hands over null, which fieldsView reads as a record without fields.
MeklValue MeklValue::RECORD(MeklFields fields) { return blockValue(MeklKind::RECORD, fields.a_.release()); }
MeklValue MeklValue::RECORD(std::initializer_list<MeklField> fields) { return RECORD(MeklFields(fields)); }
MeklValue MeklValue::LIST(MeklSeq items) { return blockValue(MeklKind::LIST, items.a_.release()); }
MeklValue MeklValue::LIST(std::initializer_list<MeklValue> items) { return LIST(MeklSeq(items)); }
MeklValue MeklValue::ARRAY(MeklSeq items) { return blockValue(MeklKind::ARRAY, items.a_.release()); }
MeklValue MeklValue::ARRAY(std::initializer_list<MeklValue> items) { return ARRAY(MeklSeq(items)); }
MeklValue MeklValue::SUMVALUE(std::string_view name, MeklValue arg) {
    return SUMVALUE(MeklString(name), std::move(arg));
}
MeklValue MeklValue::SUMVALUE(MeklString name, MeklValue arg) {
    // The node owns one reference to the name and the argument, which is constructed in the raw
    // storage n->arg; for that reason sumArg reads it through std::launder.
    auto* n = reinterpret_cast<detail::SumNode*>(detail::allocateNode(sizeof(detail::SumNode)));
    detail::retainBlock(name.block());
    n->name = name.block();
    new (n->arg) MeklValue(std::move(arg));
    return blockValue(MeklKind::SUMVALUE, &n->h);
}

MeklPrimitive MeklValue::primitive() const {
    if (!isPrimitive()) throw Match();
    return MeklPrimitive::fromCell(c_);
}
MeklString MeklValue::asString() const { return shareForm<MeklString>(c_, PrimForm::STRING); }
bool MeklValue::asBool() const {
    requireForm(c_, PrimForm::BOOL);
    return c_.u.b;
}
// Going through primitive() applies its Match check for non-primitives before the POINT form
// check.
Point3 MeklValue::asPoint() const { return primitive().asPoint(); }
MeklRealArray MeklValue::asColor() const { return shareForm<MeklRealArray>(c_, PrimForm::COLOR); }
MeklFields MeklValue::asRecord() const {
    if (!isRecord()) throw Match();
    return shareBlock<MeklFields>(c_);
}
MeklSeq MeklValue::asList() const {
    if (!isList()) throw Match();
    // A packed LIST cell points to an outer node; the returned sequence shares the element block
    // that packedListElements finds, not the outer node.
    if (c_.form == detail::kPackedListForm) {
        detail::BlockHeader* b = detail::packedListElements(c_.u.node);
        detail::retainBlock(b);
        return MeklSeq::adopt(b);
    }
    return shareBlock<MeklSeq>(c_);
}
MeklSeq MeklValue::asArray() const {
    if (!isArray()) throw Match();
    return shareBlock<MeklSeq>(c_);
}
MeklString MeklValue::sumName() const {
    if (!isSumValue()) throw Match();
    auto* n = reinterpret_cast<const detail::SumNode*>(c_.u.node);
    detail::retainBlock(n->name);
    return MeklString::adopt(n->name);
}
const MeklValue& MeklValue::sumArg() const {
    if (!isSumValue()) throw Match();
    auto* n = reinterpret_cast<const detail::SumNode*>(c_.u.node);
    // The reference is valid only while this value's node lives.
    return *std::launder(reinterpret_cast<const MeklValue*>(n->arg));
}

// ---------------------------------------------------------------------------
// Builders.

namespace {

// Appends to a growing block of T, moving the elements when it is full.
template <class T>
void appendToBlock(detail::BlockHeader*& b, std::size_t& capacity, T&& value) {
    // Growth happens when there is no block yet or the block is full.
    if (!b || b->size == capacity) {
        const auto limit = static_cast<std::size_t>(kMaxArrayElements);
        if (b && b->size >= limit) throw Size();
        // Capacity goes 0 to 4, then doubles (4, 8, 16, ...); once it is above half the limit, the
        // next step is the limit itself, so it never exceeds kMaxArrayElements.
        const std::size_t newCap = capacity < 4 ? 4 : capacity > limit / 2 ? limit : capacity * 2;
        detail::BlockHeader* nb = detail::allocateBlock(newCap, sizeof(T));
        if (b) {
            T* from = detail::blockData<T>(b);
            T* to = detail::blockData<T>(nb);
            // Each element is moved and its source destroyed, because freeBlock only returns
            // memory and runs no element destructors.
            for (std::uint32_t i = 0; i < b->size; ++i) {
                new (to + i) T(std::move(from[i]));
                from[i].~T();
            }
            // allocateBlock starts size at 0, so the moved count must be set by hand.
            nb->size = b->size;
            detail::freeBlock(b);
        }
        b = nb;
        capacity = newCap;
    }
    new (detail::blockData<T>(b) + b->size) T(std::forward<T>(value));
    ++b->size;
}

}  // namespace

namespace detail {

// emplace has already built the element before calling this, so the element exists before the old
// block is moved and freed.
template <class T>
void BlockBuilder<T>::grow(T value) {
    appendToBlock(b_, capacity_, std::move(value));
}

// grow is defined only in this file, so these two are the only element types the builders can link
// with.
template class BlockBuilder<MeklField>;
template class BlockBuilder<MeklValue>;

}  // namespace detail

// ---------------------------------------------------------------------------
// Copying.

namespace {

MeklRealArrays copyInnerArrays(const MeklRealArrays& outer) {
    std::vector<MeklRealArray> inner;
    inner.reserve(outer.size());
    // Each inner array gets its own storage through copy(); the outer array is then built from
    // these new handles.
    for (const MeklRealArray& a : outer) inner.push_back(a.copy());
    return MeklRealArrays(inner);
}

MeklPrimitive copyPrimitive(const MeklPrimitive& p) {
    switch (p.form()) {
        case PrimForm::REALARRAY: return MeklPrimitive::REALARRAY(p.asRealArray().copy());
        case PrimForm::COLOR: return MeklPrimitive::COLOR(p.asColor().copy());
        case PrimForm::BYTEARRAY: return MeklPrimitive::BYTEARRAY(p.asByteArray().copy());
        case PrimForm::INTARRAY: return MeklPrimitive::INTARRAY(p.asIntArray().copy());
        case PrimForm::REFARRAY: return MeklPrimitive::REFARRAY(p.asRefArray().copy());
        case PrimForm::SHAREDARRAY: return MeklPrimitive::SHAREDARRAY(p.asSharedArray().copy());
        case PrimForm::REALARRAYARRAY: return MeklPrimitive::REALARRAYARRAY(copyInnerArrays(p.asRealArrayArray()));
        case PrimForm::REALARRAYLIST: return MeklPrimitive::REALARRAYLIST(copyInnerArrays(p.asRealArrayList()));
        case PrimForm::BLANKARRAY: return MeklPrimitive::BLANKARRAY(p.blankArrayLength());
        case PrimForm::EMPTYARRAY: return MeklPrimitive::EMPTYARRAY(p.emptyArrayLength());
        // BLANKARRAY and EMPTYARRAY above are inline lengths, so rebuilding them just makes the
        // same cell again.
        default: return p;  // INT, REAL, STRING, BOOL, POINT, POINTLIST, REFLIST: shared
    }
}

}  // namespace

// Records and arrays recurse; each builder is sized to the exact count, so each level takes one
// allocation. Field names are reused as ids. A LIST or SUMVALUE returns the same handle, so arrays
// under it stay shared.
MeklValue copyMeklValue(const MeklValue& value) {
    switch (value.kind()) {
        case MeklKind::RECORD: {
            const MeklFields fields = value.asRecord();
            MeklFieldsBuilder out(fields.size());
            for (const MeklField& f : fields) out.add(f.name(), copyMeklValue(f.value()));
            return MeklValue::RECORD(out.finish());
        }
        case MeklKind::ARRAY: {
            const MeklSeq items = value.asArray();
            MeklSeqBuilder out(items.size());
            for (const MeklValue& v : items) out.add(copyMeklValue(v));
            return MeklValue::ARRAY(out.finish());
        }
        case MeklKind::Primitive: return MeklValue::primitive(copyPrimitive(value.primitive()));
        case MeklKind::LIST:
        case MeklKind::SUMVALUE: return value;
    }
    // Reached only for a tag outside the enumerators; the value is returned unchanged.
    return value;
}

}  // namespace mekalo
