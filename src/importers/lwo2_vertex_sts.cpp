/*
 * Holds the out-of-line parts of the coordinate table and its allowance: refusing with the error
 * message, choosing the table's layout, and packing the table into scene columns.
 */
#include "importers/lwo2_vertex_sts.h"

#include <algorithm>
#include <string_view>

namespace mekalo::LWO2ToMeklScene {

namespace {

constexpr std::string_view kTooManyTextureCoordinates =
    "Error: The texture coordinates of this object need far more memory than its file size allows!\n";

}  // namespace

void StAllowance::refuse() const { reportFailure(kSeverityError, errorTarget_, kTooManyTextureCoordinates); }

void VertexStTable::reset(std::size_t points, std::size_t sets, std::size_t entries, StAllowance& allowance) {
    sets_ = sets;
    // The table is flat when points times sets is at most four times entries plus points. For
    // example, 1000 points, 2 sets and 1500 entries give 2000 ≤ 10000, so the table is flat. 10000
    // points, 500 sets and 20000 entries give 5000000 > 120000, so the points are held one by one.
    // Flat storage is charged to the allowance up front.
    dense_ = sets > 0 && points * sets <= 4 * (entries + points);
    if (dense_) {
        allowance.take(points * sets);
        flat_.assign(points * sets, St{});
        length_.assign(points, 0);
    } else if (sets > 0) {
        sparse_.assign(points, StArray());
    }
}

StColumns VertexStTable::take() {
    StColumns c;
    c.field = StColumns::Field::Every;
    if (!dense_) {
        StColumnsBuilder b;
        for (const StArray& a : sparse_) b.add(true, a);
        c = b.finish();
    } else if (!length_.empty()) {
        PoolVector<std::uint32_t> starts;
        starts.reserve(length_.size() + 1);
        starts.push_back(0);
        std::size_t end = 0;
        for (std::size_t p = 0; p < length_.size(); ++p) {
            const auto from = flat_.begin() + static_cast<std::ptrdiff_t>(p * sets_);
            // Packs each point's used entries to the front. With 3 sets and lengths 3, 1, 2, only
            // the third point's entries move, from index 6 to index 4, and starts becomes 0, 3, 4,
            // 6.
            if (end != p * sets_) std::copy_n(from, length_[p], flat_.begin() + static_cast<std::ptrdiff_t>(end));
            end += length_[p];
            starts.push_back(static_cast<std::uint32_t>(end));
        }
        flat_.resize(end);
        if (end > 0) {
            c.starts = makeColumn(std::move(starts));
            c.pairs = makeColumn(std::move(flat_));
        }
    }
    *this = VertexStTable();
    return c;
}

}  // namespace mekalo::LWO2ToMeklScene
