// The release of a cell's node: the one place that knows the node of every
// kind of both value families, the Mekl values and the building values. Its
// declaration is with the cell (value_cell.h); it lives here, above both
// families, so that the cell and the Mekl values need not know the building
// values that are made of the same cells.

#include <cstdint>
#include <new>

#include "values/block_pool.h"
#include "values/building_value.h"
#include "values/mekl_value.h"
#include "values/value_cell.h"

namespace mekalo::detail {

namespace {

// freeBlock, inline here: every node of a scene ends in it.
inline void freeNode(BlockHeader* b) noexcept { poolFree(b); }

// Destroys a block whose count has dropped to 0.
template <class T>
void destroyBlock(BlockHeader* b) noexcept {
    T* d = blockData<T>(b);
    for (std::uint32_t i = b->size; i > 0; --i) d[i - 1].~T();
    freeNode(b);
}

template <class Arg>
void destroySum(BlockHeader* b) noexcept {
    auto* s = reinterpret_cast<SumNode*>(b);
    releaseBlock<char>(s->name);
    std::launder(reinterpret_cast<Arg*>(s->arg))->~Arg();
    freeNode(b);
}

}  // namespace

void Cell::destroyNode(std::uint8_t tag, std::uint8_t form, BlockHeader* node) noexcept {
    switch (tag) {
        case 1: destroyBlock<MeklField>(node); return;
        case 2:
            if (form == kPackedListForm) return destroyPackedList(node);
            destroyBlock<MeklValue>(node);
            return;
        case 3: destroyBlock<MeklValue>(node); return;
        case 4: destroySum<MeklValue>(node); return;
        case BLV::kSumTag: destroySum<BLV>(node); return;
        case BLV::kRecordTag: destroyConsChain(reinterpret_cast<ConsNode<BField>*>(node)); return;
        case BLV::kListTag: destroyConsChain(reinterpret_cast<ConsNode<BLV>*>(node)); return;
        case BLV::kArrayTag: destroyBlock<BLV>(node); return;
        default: break;
    }
    switch (static_cast<PrimForm>(form)) {
        case PrimForm::STRING: destroyBlock<char>(node); return;
        case PrimForm::REALARRAY:
        case PrimForm::COLOR: destroyBlock<double>(node); return;
        case PrimForm::REFARRAY:
        case PrimForm::SHAREDARRAY:
        case PrimForm::REFLIST: destroyBlock<MeklValue>(node); return;
        case PrimForm::BYTEARRAY: destroyBlock<std::uint8_t>(node); return;
        case PrimForm::INTARRAY: destroyBlock<std::int32_t>(node); return;
        case PrimForm::POINT: freeNode(node); return;
        case PrimForm::POINTLIST: destroyBlock<Point3>(node); return;
        case PrimForm::REALARRAYLIST:
        case PrimForm::REALARRAYARRAY: destroyBlock<MeklRealArray>(node); return;
        default: return;  // inline forms hold no node
    }
}

}  // namespace mekalo::detail
