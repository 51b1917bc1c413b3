#pragma once
// Building values (BLV): the construction-time twin of Mekl values, in which
// the readers assemble a scene piece by piece before converting it once.
//
// Usage:
//   BFields tex;                                       // an empty BUILDINGRECORD
//   tex = addStringField(tex, "textureChannel", "CTEX");
//   tex = addStringField(tex, "textureChannel", "color");   // hides the older one
//   BFields surf = setBuildingField(BFields(), "textures", prependRecordUpdate(tex));
//   surf = setBuildingField(surf, "textures", reverseUpdate());
//   MeklValue done = buildingValueToMekl(BLV::BUILDINGRECORD(surf));
//
// A BUILDINGRECORD is a persistent association list of fields, newest first:
// adding a field puts it in front and shares the rest, so the old record stays
// valid; a lookup takes the first (newest) field of a name. LIST is a
// persistent list, built by prepending (newest first; readers reverse it when
// order matters). Both share their tails between versions; long lists are
// released without recursion. ARRAY is an immutable array read by index.
// Primitives are the Mekl primitives themselves: converting shares them.
//
// buildingValueToMekl turns a building record into a RECORD holding each name
// once, with its newest value; the kept fields are ordered by when their
// newest value was set, earliest first (a = 1, b = 2, a = 3 gives [b, a]).
// Lists keep their order, arrays their indices, sums their names.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/report.h"
#include "values/mekl_value.h"
#include "values/string_map.h"

namespace mekalo {

class BLV;
class BField;

namespace detail {

template <class T>
struct ConsNode {
    BlockHeader h;  // refs; size unused
    T head;
    ConsNode* next;
};

// Releases a chain whose first node just lost its last reference, walking the
// tail iteratively so that a list of millions of elements cannot exhaust the stack.
template <class T>
void destroyConsChain(ConsNode<T>* n) noexcept {
    while (n) {
        ConsNode<T>* next = n->next;
        n->head.~T();
        freeBlock(&n->h);
        if (next && --next->h.refs == 0) {
            n = next;
        } else {
            n = nullptr;
        }
    }
}

}  // namespace detail

// A persistent singly linked list; the first element is the newest.
template <class T>
class ConsList {
public:
    ConsList() = default;  // the empty list
    ConsList(std::initializer_list<T> items) {
        for (auto it = std::rbegin(items); it != std::rend(items); ++it) *this = prepend(*it);
    }
    // The list holding the vector's elements in the vector's order.
    static ConsList fromVector(const std::vector<T>& items) {
        ConsList l;
        for (auto it = items.rbegin(); it != items.rend(); ++it) l = l.prepend(*it);
        return l;
    }

    ConsList(const ConsList& o) noexcept : n_(o.n_) {
        if (n_) ++n_->h.refs;
    }
    ConsList(ConsList&& o) noexcept : n_(std::exchange(o.n_, nullptr)) {}
    ConsList& operator=(const ConsList& o) noexcept {
        ConsList tmp(o);
        std::swap(n_, tmp.n_);
        return *this;
    }
    ConsList& operator=(ConsList&& o) noexcept {
        ConsList tmp(std::move(o));
        std::swap(n_, tmp.n_);
        return *this;
    }
    ~ConsList() {
        if (n_ && --n_->h.refs == 0) detail::destroyConsChain(n_);
    }

    bool empty() const { return n_ == nullptr; }
    std::size_t size() const {
        std::size_t k = 0;
        for (auto* p = n_; p; p = p->next) ++k;
        return k;
    }
    // The first element / the rest; both raise Empty on the empty list.
    const T& head() const {
        if (!n_) throw Empty();
        return n_->head;
    }
    ConsList tail() const {
        if (!n_) throw Empty();
        return fromNode(n_->next);
    }
    // A new list: value, then this list (shared).
    [[nodiscard]] ConsList prepend(T value) const {
        auto* n = reinterpret_cast<detail::ConsNode<T>*>(detail::allocateNode(sizeof(detail::ConsNode<T>)));
        new (&n->head) T(std::move(value));
        n->next = n_;
        if (n_) ++n_->h.refs;
        ConsList l;
        l.n_ = n;
        return l;
    }
    [[nodiscard]] ConsList reversed() const {
        ConsList r;
        for (const T& v : *this) r = r.prepend(v);
        return r;
    }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        Iterator() = default;
        explicit Iterator(const detail::ConsNode<T>* n) : n_(n) {}
        const T& operator*() const { return n_->head; }
        const T* operator->() const { return &n_->head; }
        Iterator& operator++() {
            n_ = n_->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator t = *this;
            n_ = n_->next;
            return t;
        }
        friend bool operator==(Iterator a, Iterator b) { return a.n_ == b.n_; }
        friend bool operator!=(Iterator a, Iterator b) { return a.n_ != b.n_; }

    private:
        const detail::ConsNode<T>* n_ = nullptr;
    };
    Iterator begin() const { return Iterator(n_); }
    Iterator end() const { return Iterator(nullptr); }

    bool sameStorage(const ConsList& o) const { return n_ == o.n_; }
    const void* identity() const { return n_; }

    // For the value cells.
    static ConsList adopt(detail::BlockHeader* b) {
        ConsList l;
        l.n_ = reinterpret_cast<detail::ConsNode<T>*>(b);
        return l;
    }
    detail::BlockHeader* block() const { return n_ ? &n_->h : nullptr; }

private:
    static ConsList fromNode(detail::ConsNode<T>* n) {
        ConsList l;
        l.n_ = n;
        if (n) ++n->h.refs;
        return l;
    }
    detail::ConsNode<T>* n_ = nullptr;
};

using BFields = ConsList<BField>;  // the fields of a BUILDINGRECORD, newest first
using BList = ConsList<BLV>;       // the payload of a building LIST
using BArray = SharedArray<BLV>;   // the payload of a building ARRAY (never written)

enum class BLVKind : std::uint8_t { Primitive = 0, BUILDINGRECORD = 1, LIST = 2, ARRAY = 3, SUMVALUE = 4 };

class BLV {
public:
    BLV();  // a BUILDINGRECORD without fields

    static BLV primitive(const MeklPrimitive& p);
    static BLV BUILDINGRECORD(BFields fields);
    static BLV LIST(BList items);
    static BLV ARRAY(BArray items);
    static BLV SUMVALUE(std::string_view name, BLV arg);
    static BLV SUMVALUE(MeklString name, BLV arg);

    static BLV INT(std::int32_t n) { return primitive(MeklPrimitive::INT(n)); }
    static BLV REAL(double r) { return primitive(MeklPrimitive::REAL(r)); }
    static BLV STRING(std::string_view s) { return primitive(MeklPrimitive::STRING(s)); }
    static BLV BOOL(bool b) { return primitive(MeklPrimitive::BOOL(b)); }
    static BLV POINT(Point3 p) { return primitive(MeklPrimitive::POINT(p)); }
    static BLV COLOR(MeklRealArray a) { return primitive(MeklPrimitive::COLOR(std::move(a))); }

    BLVKind kind() const;
    bool isPrimitive() const { return c_.tag == 0; }
    bool isRecord() const { return c_.tag == kRecordTag; }
    bool isList() const { return c_.tag == kListTag; }
    bool isArray() const { return c_.tag == kArrayTag; }
    bool isSumValue() const { return c_.tag == kSumTag; }
    bool isForm(PrimForm f) const { return c_.tag == 0 && c_.form == static_cast<std::uint8_t>(f); }

    // Payloads; the wrong constructor or form raises Match.
    MeklPrimitive primitive() const;
    std::int32_t asInt() const;
    double asReal() const;
    MeklString asString() const;
    bool asBool() const;
    Point3 asPoint() const;
    MeklRealArray asColor() const;
    BFields asRecord() const;
    BList asList() const;
    BArray asArray() const;
    MeklString sumName() const;
    const BLV& sumArg() const;

    const void* identity() const { return c_.hasNode() ? c_.u.node : nullptr; }

    static constexpr std::uint8_t kRecordTag = 5, kListTag = 6, kArrayTag = 7, kSumTag = 8;

private:
    friend class BField;
    detail::Cell c_;
};

static_assert(sizeof(BLV) == 16);

// One field of a BUILDINGRECORD: its value and its name, in 16 bytes.
class BField {
public:
    BField(FieldName name, BLV value) : v_(std::move(value)) { v_.c_.aux = name.id(); }
    BField(const char* name, BLV value) : BField(FieldName(name), std::move(value)) {}

    const BLV& value() const { return v_; }
    FieldName name() const { return FieldName::fromId(v_.c_.aux); }

private:
    BLV v_;
};

// ---------------------------------------------------------------------------
// Fields of a building record.

// The list with the new field in front (it hides older fields of the name).
[[nodiscard]] inline BFields addField(const BFields& fields, FieldName name, BLV value) {
    return fields.prepend(BField(name, std::move(value)));
}
[[nodiscard]] BFields addStringField(const BFields& fields, FieldName name, std::string_view s);
[[nodiscard]] BFields addIntField(const BFields& fields, FieldName name, std::int32_t n);
[[nodiscard]] BFields addRealField(const BFields& fields, FieldName name, double r);
[[nodiscard]] BFields addBoolField(const BFields& fields, FieldName name, bool b);
[[nodiscard]] BFields addPointField(const BFields& fields, FieldName name, Point3 p);
[[nodiscard]] BFields addColorField(const BFields& fields, FieldName name, MeklRealArray c);
[[nodiscard]] BFields addListField(const BFields& fields, FieldName name, BList l);
[[nodiscard]] BFields addArrayField(const BFields& fields, FieldName name, BArray a);
[[nodiscard]] BFields addRecordField(const BFields& fields, FieldName name, BFields r);

// The list without any field of the name, order kept (shares the tail after
// the last removed field).
[[nodiscard]] BFields removeBuildingField(const BFields& fields, FieldKey name);

// The first (newest) field of the name, or null; lives as long as `fields`.
const BField* findBuildingField(const BFields& fields, FieldKey name);

// Typed lookups of the newest field of a name. A missing field gives the
// default (the empty list, the zero point); a field of another kind raises Match.
BList buildingListField(const BFields& fields, FieldKey name);
BFields buildingRecordField(const BFields& fields, FieldKey name, const BFields& dflt);
double buildingRealField(const BFields& fields, FieldKey name, double dflt);
Point3 buildingPointField(const BFields& fields, FieldKey name);
std::int32_t buildingIntField(const BFields& fields, FieldKey name, std::int32_t dflt);
MeklString buildingStringField(const BFields& fields, FieldKey name, std::string_view dflt);
bool buildingBoolField(const BFields& fields, FieldKey name, bool dflt);

// ---------------------------------------------------------------------------
// List updates and setBuildingField.

using BListUpdate = std::function<BList(const BList&)>;

// The list reversed / with v in front / with BUILDINGRECORD(r) in front /
// with f applied to every element (order kept).
BListUpdate reverseUpdate();
BListUpdate prependUpdate(BLV v);
BListUpdate prependRecordUpdate(BFields r);
BListUpdate mapUpdate(std::function<BLV(const BLV&)> f);

// The list value of the name (empty when absent; another kind raises Match),
// updated, prepended as the new field of that name.
template <class Update>
[[nodiscard]] BFields setBuildingField(const BFields& fields, FieldName name, Update&& update) {
    BList current = buildingListField(fields, name);
    return addField(fields, name, BLV::LIST(std::forward<Update>(update)(current)));
}

// The first-texture update: the first element of a texture list, which must
// be a BUILDINGRECORD, replaced by BUILDINGRECORD(setter(its fields)).
//   empty list: reports "Warning: No TEX chunk met in function updateFirstTextureF!\n"
//     (reportMessage, severity 0.25, to target) and returns the list unchanged;
//   first element not a BUILDINGRECORD: reportFailure of
//     "Internal Error: Expected BUILDINGRECORD type not found in texture list!\n"
//     (severity 1.0, to target).
BList updateFirstTextureF(TargetCell& target, const BList& textures,
                          const std::function<BFields(const BFields&)>& setter);

// ---------------------------------------------------------------------------
// Update paths and the checked record updates.

using BUpdatePath = std::function<BFields(const BFields&)>;

// setBuildingField(name, update) on the record's fields.
BUpdatePath fieldUpdatePath(FieldName name, BListUpdate update);
// The path applied to the record held by the first field of the name (an
// empty record when there is none; another kind raises Match); the result is
// prepended as a new field of that name.
BUpdatePath nestedPath(FieldName name, BUpdatePath path);
// The record's "file" string ("" when absent) looked up in images; every
// "file" field removed and INT "image" added. A name not in the map:
// reportFailure of "Internal error: Filename " + name + " not in table as expected!\n".
BUpdatePath imageReferencePath(TernaryStringMap<std::int32_t> images, TargetCell& target);
// The record's "stIndex" (the VMAP name as a STRING, "" when absent) looked up
// in stIndices; INT "stIndex" added. A name not in the map: reportFailure of
// "Internal error: VMAP name " + name + " not found in VMAP->stIndex table!".
BUpdatePath stIndexReferencePath(TernaryStringMap<std::int32_t> stIndices, TargetCell& target);

// BUILDINGRECORD(path(fields of value)); a value of another kind fails with
// "record match error: " + "in function wrapBUILDINGRECORD" (or
// "in function wrapInBUILDINGRECORD") by reportBug to target.
BLV wrapBUILDINGRECORD(TargetCell& target, const BLV& value, const BUpdatePath& path);
BLV wrapInBUILDINGRECORD(TargetCell& target, const BLV& value, const BUpdatePath& path);

// ---------------------------------------------------------------------------
// Folds, conversions.

// The left fold over a list of building values, in list order.
template <class Acc, class Step>
Acc foldBuildingValues(Step&& step, Acc acc, const BList& list) {
    for (const BLV& v : list) acc = step(v, std::move(acc));
    return acc;
}

// One REAL building value per real, in the same order.
BList realsToMeklValues(const std::vector<double>& reals);

// The Mekl value a finished building value becomes (see the top).
MeklValue buildingValueToMekl(const BLV& value);

}  // namespace mekalo
