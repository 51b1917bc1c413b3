#pragma once
// Mekl values: the immutable, shared tree of records, lists, arrays, tagged
// sums and primitive payloads in which every scene lives between the reader
// and the writer.
//
// Usage:
//   MeklValue p = MeklValue::RECORD({{"x", MeklValue::REAL(1.0)},
//                                    {"y", MeklValue::REAL(2.0)},
//                                    {"z", MeklValue::REAL(3.0)}});
//   MeklValue v = MeklValue::RECORD({{"point", p}});
//   MeklFields f = v.asRecord();            // the field array of a RECORD
//   const MeklField* x = f.find("x");       // first field of that name, or null
//   MeklValue t = MeklValue::SUMVALUE("TranslateXYZ", MeklValue::POINT({1, 0, 0}));
//   Typed reads by name ("getRealField" ...) are in values/field_access.h.
//
// Representation. A MeklValue is a 16-byte handle. INT, REAL, BOOL and the
// length of BLANKARRAY / EMPTYARRAY live inside it. Every other payload (a
// POINT too: a 24-byte point inline would double the size of every field) is
// a reference-counted block (one allocation: a small header and the elements)
// shared by every copy of the handle; copying a handle never copies a payload
// (copyMeklValue does, where the model says a copy owns fresh storage). A
// RECORD is one contiguous array of 16-byte fields; a field keeps its name as a
// 4-byte interned FieldName inside the same 16 bytes as its value. Reference
// counts are not atomic: values belong to one thread.
//
// Immutability. Records, lists, arrays, sums and strings never change once
// built. The array payloads of the primitive forms (REALARRAY, COLOR, INTARRAY,
// BYTEARRAY, REFARRAY, SHAREDARRAY, REALARRAYARRAY and the arrays of
// REALARRAYLIST) are mutable storage in principle: SharedArray::set writes
// into them and every value sharing the block sees it, so code that needs
// private contents takes copyMeklValue first. No operation of this library
// writes into an array that already belongs to a value.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/exceptions.h"
#include "values/field_name.h"
#include "values/point3.h"
#include "values/shared_array.h"
#include "values/value_cell.h"

namespace mekalo {

class MeklValue;
class MeklField;
class MeklFields;
class MeklSeq;

using MeklRealArray = SharedArray<double>;          // REALARRAY, COLOR
using MeklIntArray = SharedArray<std::int32_t>;     // INTARRAY
using MeklByteArray = SharedArray<std::uint8_t>;    // BYTEARRAY
using MeklPointList = SharedArray<Point3>;          // POINTLIST (never written)
using MeklRefArray = SharedArray<MeklValue>;        // REFARRAY, SHAREDARRAY, REFLIST
using MeklRealArrays = SharedArray<MeklRealArray>;  // REALARRAYLIST, REALARRAYARRAY

// ---------------------------------------------------------------------------
// Primitives.

// The payload of a primitive value: one of the seventeen forms.
class MeklPrimitive {
public:
    MeklPrimitive() : MeklPrimitive(INT(0)) {}

    static MeklPrimitive INT(std::int32_t n);
    static MeklPrimitive REAL(double r);
    static MeklPrimitive STRING(std::string_view s);
    static MeklPrimitive STRING(MeklString s);
    static MeklPrimitive BOOL(bool b);
    static MeklPrimitive BLANKARRAY(std::int32_t length);
    static MeklPrimitive REALARRAY(MeklRealArray a);
    static MeklPrimitive REFARRAY(MeklRefArray a);
    static MeklPrimitive BYTEARRAY(MeklByteArray a);
    static MeklPrimitive INTARRAY(MeklIntArray a);
    static MeklPrimitive POINT(Point3 p);
    static MeklPrimitive COLOR(MeklRealArray a);
    static MeklPrimitive POINTLIST(MeklPointList l);
    static MeklPrimitive REALARRAYLIST(MeklRealArrays l);
    static MeklPrimitive REFLIST(MeklRefArray l);
    static MeklPrimitive SHAREDARRAY(MeklRefArray a);
    static MeklPrimitive REALARRAYARRAY(MeklRealArrays a);
    static MeklPrimitive EMPTYARRAY(std::int32_t length);

    PrimForm form() const { return static_cast<PrimForm>(c_.form); }

    // The payload of the named form; any other form raises Match.
    std::int32_t asInt() const;
    double asReal() const;
    MeklString asString() const;
    bool asBool() const;
    std::int32_t blankArrayLength() const;  // BLANKARRAY
    std::int32_t emptyArrayLength() const;  // EMPTYARRAY
    MeklRealArray asRealArray() const;      // REALARRAY
    MeklRealArray asColor() const;          // COLOR
    MeklRefArray asRefArray() const;        // REFARRAY
    MeklRefArray asSharedArray() const;     // SHAREDARRAY
    MeklRefArray asRefList() const;         // REFLIST
    MeklByteArray asByteArray() const;
    MeklIntArray asIntArray() const;
    Point3 asPoint() const;
    MeklPointList asPointList() const;
    MeklRealArrays asRealArrayList() const;   // REALARRAYLIST
    MeklRealArrays asRealArrayArray() const;  // REALARRAYARRAY

    // The block behind the payload (null for INT, REAL, BOOL and the blank
    // arrays): equal identities mean the payload is the same object.
    const void* identity() const { return c_.hasNode() ? c_.u.node : nullptr; }

    const detail::Cell& cell() const { return c_; }
    static MeklPrimitive fromCell(detail::Cell c) {
        MeklPrimitive p(Raw{});
        p.c_ = std::move(c);
        return p;
    }

private:
    struct Raw {};
    explicit MeklPrimitive(Raw) {}
    detail::Cell c_;
};

// ---------------------------------------------------------------------------
// Values.

class MeklValue {
public:
    MeklValue() = default;  // a RECORD without fields

    static MeklValue primitive(const MeklPrimitive& p) { return fromCell(p.cell()); }
    static MeklValue RECORD(MeklFields fields);
    static MeklValue RECORD(std::initializer_list<MeklField> fields);
    static MeklValue LIST(MeklSeq items);
    static MeklValue LIST(std::initializer_list<MeklValue> items);
    static MeklValue ARRAY(MeklSeq items);
    static MeklValue ARRAY(std::initializer_list<MeklValue> items);
    static MeklValue SUMVALUE(std::string_view name, MeklValue arg);
    static MeklValue SUMVALUE(MeklString name, MeklValue arg);

    // Primitive values in one step: primitive(MeklPrimitive::INT(n)) and so on.
    static MeklValue INT(std::int32_t n) {
        MeklValue v;
        v.c_.tag = 0;
        v.c_.form = static_cast<std::uint8_t>(PrimForm::INT);
        v.c_.u.node = nullptr;
        v.c_.u.i = n;
        return v;
    }
    static MeklValue REAL(double r) {
        MeklValue v;
        v.c_.tag = 0;
        v.c_.form = static_cast<std::uint8_t>(PrimForm::REAL);
        v.c_.u.r = r;
        return v;
    }
    static MeklValue STRING(std::string_view s) { return primitive(MeklPrimitive::STRING(s)); }
    static MeklValue STRING(MeklString s) { return primitive(MeklPrimitive::STRING(std::move(s))); }
    static MeklValue BOOL(bool b) { return primitive(MeklPrimitive::BOOL(b)); }
    static MeklValue POINT(Point3 p) { return primitive(MeklPrimitive::POINT(p)); }
    static MeklValue COLOR(MeklRealArray a) { return primitive(MeklPrimitive::COLOR(std::move(a))); }
    static MeklValue REALARRAY(MeklRealArray a) { return primitive(MeklPrimitive::REALARRAY(std::move(a))); }

    MeklKind kind() const { return static_cast<MeklKind>(c_.tag); }
    bool isPrimitive() const { return c_.tag == 0; }
    bool isRecord() const { return c_.tag == 1; }
    bool isList() const { return c_.tag == 2; }
    bool isArray() const { return c_.tag == 3; }
    bool isSumValue() const { return c_.tag == 4; }
    bool isForm(PrimForm f) const { return c_.tag == 0 && c_.form == static_cast<std::uint8_t>(f); }
    bool isInt() const { return isForm(PrimForm::INT); }
    bool isReal() const { return isForm(PrimForm::REAL); }
    bool isString() const { return isForm(PrimForm::STRING); }
    bool isBool() const { return isForm(PrimForm::BOOL); }
    bool isPoint() const { return isForm(PrimForm::POINT); }
    bool isColor() const { return isForm(PrimForm::COLOR); }

    // Payloads; the wrong constructor or form raises Match.
    MeklPrimitive primitive() const;
    std::int32_t asInt() const {
        if (!isInt()) throw Match();
        return c_.u.i;
    }
    double asReal() const {
        if (!isReal()) throw Match();
        return c_.u.r;
    }
    MeklString asString() const;
    bool asBool() const;
    Point3 asPoint() const;
    MeklRealArray asColor() const;
    MeklFields asRecord() const;
    MeklSeq asList() const;
    MeklSeq asArray() const;
    MeklString sumName() const;
    const MeklValue& sumArg() const;

    // The fields of a RECORD, the elements of a LIST or an ARRAY, seen
    // without taking a handle (no reference is counted): valid while this
    // value lives. Empty for any other kind; hot loops that only read use
    // them instead of asRecord / asList / asArray.
    std::span<const MeklField> fieldsView() const;
    std::span<const MeklValue> elementsView() const;

    // The block behind the payload, or null for an inline one.
    const void* identity() const { return c_.hasNode() ? c_.u.node : nullptr; }

    const detail::Cell& cell() const { return c_; }
    static MeklValue fromCell(detail::Cell c) {
        MeklValue v;
        v.c_ = std::move(c);
        return v;
    }

private:
    friend class MeklField;
    detail::Cell c_;
};

static_assert(sizeof(MeklValue) == 16);

// One field of a RECORD: its value and its name, in 16 bytes.
class MeklField {
public:
    MeklField(FieldName name, MeklValue&& value) : v_(std::move(value)) { v_.c_.aux = name.id(); }
    MeklField(FieldName name, const MeklValue& value) : v_(value) { v_.c_.aux = name.id(); }
    // Literal names: {"x", MeklValue::REAL(1.0)}.
    MeklField(const char* name, MeklValue&& value) : MeklField(FieldName(name), std::move(value)) {}
    MeklField(const char* name, const MeklValue& value) : MeklField(FieldName(name), value) {}

    const MeklValue& value() const { return v_; }
    FieldName name() const { return FieldName::fromId(v_.c_.aux); }

private:
    MeklValue v_;
};

static_assert(sizeof(MeklField) == 16);

inline std::span<const MeklField> MeklValue::fieldsView() const {
    if (!isRecord() || !c_.u.node) return {};
    return {detail::blockData<const MeklField>(c_.u.node), c_.u.node->size};
}

inline std::span<const MeklValue> MeklValue::elementsView() const {
    if ((!isList() && !isArray()) || !c_.u.node) return {};
    detail::BlockHeader* b = c_.u.node;
    if (c_.form == detail::kPackedListForm) [[unlikely]] {
        b = detail::packedListElements(b);
        if (!b) return {};
    }
    return {detail::blockData<const MeklValue>(b), b->size};
}

// The payload of a RECORD: its fields in the order they were built. Two
// fields may have the same name; every read by name takes the first.
class MeklFields {
public:
    MeklFields() = default;  // no fields
    MeklFields(std::initializer_list<MeklField> fields) : a_(fields) {}
    explicit MeklFields(const std::vector<MeklField>& fields) : a_(fields) {}

    std::size_t size() const { return a_.size(); }
    bool empty() const { return a_.empty(); }
    const MeklField* begin() const { return a_.begin(); }
    const MeklField* end() const { return a_.end(); }
    const MeklField& operator[](std::size_t i) const { return a_[i]; }

    // The first field whose name equals `name` byte for byte, or null. The
    // pointer lives as long as this field array.
    const MeklField* find(FieldKey name) const {
        for (const MeklField& f : a_)
            if (name.matches(f.name())) return &f;
        return nullptr;
    }

    bool sameStorage(const MeklFields& o) const { return a_.sameStorage(o.a_); }
    const void* identity() const { return a_.identity(); }

    static MeklFields adopt(detail::BlockHeader* b) {
        MeklFields f;
        f.a_ = SharedArray<MeklField>::adopt(b);
        return f;
    }
    detail::BlockHeader* block() const { return a_.block(); }

private:
    friend class MeklValue;  // a RECORD takes the block over
    SharedArray<MeklField> a_;
};

// The payload of a LIST or an ARRAY: values in order, immutable.
class MeklSeq {
public:
    MeklSeq() = default;  // no elements
    MeklSeq(std::initializer_list<MeklValue> items) : a_(items) {}
    explicit MeklSeq(const std::vector<MeklValue>& items) : a_(items) {}

    std::size_t size() const { return a_.size(); }
    bool empty() const { return a_.empty(); }
    const MeklValue* begin() const { return a_.begin(); }
    const MeklValue* end() const { return a_.end(); }
    const MeklValue& operator[](std::size_t i) const { return a_[i]; }
    const MeklValue& at(std::int64_t i) const { return a_.at(i); }  // Subscript outside

    bool sameStorage(const MeklSeq& o) const { return a_.sameStorage(o.a_); }
    const void* identity() const { return a_.identity(); }

    static MeklSeq adopt(detail::BlockHeader* b) {
        MeklSeq s;
        s.a_ = SharedArray<MeklValue>::adopt(b);
        return s;
    }
    detail::BlockHeader* block() const { return a_.block(); }

private:
    friend class MeklValue;  // a LIST or an ARRAY takes the block over
    SharedArray<MeklValue> a_;
};

using MeklList = MeklSeq;   // the payload of a LIST
using MeklArray = MeklSeq;  // the payload of an ARRAY

namespace detail {

// A block of T filled in place: one allocation when the count is known
// (expected), growing as needed otherwise. The base of the two builders below.
template <class T>
class BlockBuilder {
public:
    BlockBuilder(const BlockBuilder&) = delete;
    BlockBuilder& operator=(const BlockBuilder&) = delete;

    std::size_t size() const { return b_ ? b_->size : 0; }

protected:
    explicit BlockBuilder(std::size_t expected) {
        if (expected > 0) {
            b_ = allocateBlock(expected, sizeof(T));
            capacity_ = expected;
        }
    }
    ~BlockBuilder() { releaseBlock<T>(b_); }

    template <class... Args>
    void emplace(Args&&... args) {
        if (b_ && b_->size < capacity_) [[likely]] {
            new (blockData<T>(b_) + b_->size) T(std::forward<Args>(args)...);
            ++b_->size;
        } else {
            grow(T(std::forward<Args>(args)...));
        }
    }
    // The finished block (null when empty); the builder is empty afterwards.
    BlockHeader* take() {
        capacity_ = 0;
        return finishedBlock(std::exchange(b_, nullptr));
    }

private:
    void grow(T value);  // add, where the block is full or missing

    BlockHeader* b_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace detail

// Builds a field array or a value sequence in place, in one allocation, when
// the count is known (reserve) or grows as needed.
//   MeklFieldsBuilder b(3); b.add(kX, ...); b.add(kY, ...); MeklFields f = b.finish();
class MeklFieldsBuilder : public detail::BlockBuilder<MeklField> {
public:
    explicit MeklFieldsBuilder(std::size_t expected = 0) : BlockBuilder(expected) {}

    void add(FieldName name, MeklValue&& value) { emplace(name, std::move(value)); }
    void add(FieldName name, const MeklValue& value) { emplace(name, value); }
    void add(MeklField field) { emplace(std::move(field)); }
    MeklFields finish() { return MeklFields::adopt(take()); }  // the builder is empty afterwards
};

class MeklSeqBuilder : public detail::BlockBuilder<MeklValue> {
public:
    explicit MeklSeqBuilder(std::size_t expected = 0) : BlockBuilder(expected) {}

    void add(MeklValue value) { emplace(std::move(value)); }
    MeklSeq finish() { return MeklSeq::adopt(take()); }  // the builder is empty afterwards
};

// ---------------------------------------------------------------------------
// Copying.

// A copy that owns fresh storage for every array reachable through records
// and arrays: RECORD and ARRAY are copied element by element (field names
// shared); LIST and SUMVALUE are returned as they are; primitives follow their
// form: INT, REAL, STRING, BOOL, POINT, POINTLIST and REFLIST are shared,
// every other form gets a new array with the same contents (REALARRAYARRAY
// and REALARRAYLIST copy their inner arrays too). Never fails.
MeklValue copyMeklValue(const MeklValue& value);

}  // namespace mekalo
