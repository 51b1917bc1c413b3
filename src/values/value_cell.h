#pragma once
// The 16-byte cell every Mekl value and building value is made of: the
// constructor, the primitive form and the payload or its block, with the
// node layouts of the payloads that are not plain arrays.

#include <cstdint>
#include <utility>

#include "values/point3.h"
#include "values/shared_array.h"

namespace mekalo {

// The five constructors of a Mekl value, in their order.
enum class MeklKind : std::uint8_t { Primitive = 0, RECORD = 1, LIST = 2, ARRAY = 3, SUMVALUE = 4 };

// The seventeen primitive forms, in their order.
enum class PrimForm : std::uint8_t {
    INT = 0,
    REAL,
    STRING,
    BOOL,
    BLANKARRAY,
    REALARRAY,
    REFARRAY,
    BYTEARRAY,
    INTARRAY,
    POINT,
    COLOR,
    POINTLIST,
    REALARRAYLIST,
    REFLIST,
    SHAREDARRAY,
    REALARRAYARRAY,
    EMPTYARRAY,
};

// The upper-case name of a form ("INT", "REALARRAYLIST") and of a kind.
const char* primFormName(PrimForm f);
const char* meklKindName(MeklKind k);

namespace detail {

// The 16-byte cell shared by MeklPrimitive, MeklValue, MeklField and the
// building values. `tag` is the constructor (Mekl 0..4, building values
// 0 and 5..8), `form` the primitive form, `aux` the name of a field.
class Cell {
public:
    Cell() noexcept : tag(1), form(0), spare(0), aux(0) { u.node = nullptr; }
    Cell(const Cell& o) noexcept : tag(o.tag), form(o.form), spare(0), aux(o.aux), u(o.u) { retain(); }
    Cell(Cell&& o) noexcept : tag(o.tag), form(o.form), spare(0), aux(o.aux), u(o.u) {
        o.u.node = nullptr;  // moved-from: same constructor, empty (zero) payload
    }
    Cell& operator=(const Cell& o) noexcept {
        Cell tmp(o);
        swap(tmp);
        return *this;
    }
    Cell& operator=(Cell&& o) noexcept {
        Cell tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    ~Cell() { release(); }

    bool hasNode() const noexcept {
        if (tag != 0) return u.node != nullptr;
        return ((kNodeForms >> form) & 1u) && u.node != nullptr;
    }
    void retain() noexcept {
        if (hasNode()) ++u.node->refs;
    }
    void release() noexcept {
        if (hasNode() && --u.node->refs == 0) destroyNode(tag, form, u.node);
    }
    void swap(Cell& o) noexcept {
        std::swap(tag, o.tag);
        std::swap(form, o.form);
        std::swap(aux, o.aux);
        std::swap(u, o.u);
    }

    // Forms whose payload is a block (STRING, the arrays and lists, POINT).
    static constexpr std::uint32_t kNodeForms = 0x1FFFFu &
                                                ~((1u << 0) | (1u << 1) | (1u << 3) | (1u << 4) | (1u << 16));

    static void destroyNode(std::uint8_t tag, std::uint8_t form, BlockHeader* node) noexcept;

    std::uint8_t tag;
    std::uint8_t form;
    std::uint16_t spare;
    std::uint32_t aux;
    union {
        std::int32_t i;
        double r;
        bool b;
        BlockHeader* node;
    } u;
};

static_assert(sizeof(Cell) == 16);

// A LIST whose node holds packed columns (values/packed_mesh.h) has this
// form. Its elements are built from the columns at the first read that needs
// them and kept in the node: packedListElements gives that block (null for
// no elements), owned by the node.
inline constexpr std::uint8_t kPackedListForm = 1;
BlockHeader* packedListElements(BlockHeader* node);
void destroyPackedList(BlockHeader* node) noexcept;

struct PointNode {
    BlockHeader h;
    Point3 p;
};

// The argument is a MeklValue (tag 4) or a BLV (tag 8) built in `arg`.
struct SumNode {
    BlockHeader h;
    BlockHeader* name;  // the constructor name, a MeklString block
    alignas(Cell) unsigned char arg[sizeof(Cell)];
};

}  // namespace detail

}  // namespace mekalo
