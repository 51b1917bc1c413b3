#pragma once
// The texture coordinates of an LWO2 layer on their way into the scene's
// columns: the (s, t) entries of every point, held flat where a map or two
// name most points and point by point where many maps each name few, and
// the allowance that bounds all the coordinates an object may make.
//
// Failure: "Error: The texture coordinates of this object need far more
// memory than its file size allows!\n" through the allowance's error target,
// once the coordinates made pass 65536 plus the file's size in bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "errors/report.h"
#include "values/block_pool.h"
#include "values/packed_mesh.h"

namespace mekalo::LWO2ToMeklScene {

// One (s, t) entry, as the scene's columns hold it.
using St = StPair;

// The coordinates of one point or corner, entry k for set k; an entry that
// no map filled holds (0, 0).
using StArray = std::vector<St>;

// The coordinates the scene will hold, counted as they are made. A point's or
// corner's array reaches up to the highest set that names it, and a corner
// named by a discontinuous map starts as a copy of its vertex's array, so a
// small file of many sparse maps could otherwise ask for an array of every
// set at every point and corner: a few hundred kilobytes for many gigabytes.
// Real objects hold well under one coordinate per byte of their file.
class StAllowance {
public:
    StAllowance(std::size_t fileBytes, TargetCell& errorTarget)
        : left_(kFloor + fileBytes), errorTarget_(errorTarget) {}
    void take(std::size_t count) {
        if (count > left_) refuse();
        left_ -= count;
    }
    static constexpr std::size_t kFloor = std::size_t{1} << 16;

private:
    [[noreturn]] void refuse() const;

    std::size_t left_;
    TargetCell& errorTarget_;
};

// Entry k of the array becomes st; the array grows to reach it, the
// allowance paying for the entries it gains.
inline void putSt(StArray& sts, std::size_t k, const St& st, StAllowance& allowance) {
    if (sts.size() <= k) {
        allowance.take(k + 1 - sts.size());
        sts.resize(k + 1);
    }
    sts[k] = st;
}

// The coordinates of every point of a layer. Most layers have a map or two
// naming most of their points: those are held flat, `sets` entries per point.
// A layer with many maps that each name few points is held point by point,
// so that its storage grows with what the maps hold, not with points x maps.
class VertexStTable {
public:
    // Room for the sets of every point: flat when the maps name most points.
    void reset(std::size_t points, std::size_t sets, std::size_t entries, StAllowance& allowance);
    std::size_t points() const { return dense_ ? length_.size() : sparse_.size(); }
    void put(std::size_t p, std::size_t k, const St& st, StAllowance& allowance) {
        if (!dense_) return putSt(sparse_[p], k, st, allowance);
        flat_[p * sets_ + k] = st;
        length_[p] = std::max(length_[p], static_cast<std::uint32_t>(k + 1));
    }
    // The point's entries, in a new array.
    StArray of(std::size_t p) const {
        if (!dense_) return sparse_[p];
        const St* first = flat_.data() + p * sets_;
        return StArray(first, first + length_[p]);
    }
    // The table as the scene's columns, every point carrying "sts"; the
    // table is empty afterwards. The flat entries become the column where
    // every point has all sets (each named by every map), and are moved
    // together in place where some have fewer.
    StColumns take();
    template <class F>
    void visit(std::size_t p, F&& f) const {
        if (!dense_) {
            const StArray& a = sparse_[p];
            return f(a.data(), a.size());
        }
        f(flat_.data() + p * sets_, static_cast<std::size_t>(length_[p]));
    }

private:
    std::size_t sets_ = 0;
    bool dense_ = false;
    PoolVector<St> flat_;
    PoolVector<std::uint32_t> length_;
    std::vector<StArray> sparse_;
};

}  // namespace mekalo::LWO2ToMeklScene
