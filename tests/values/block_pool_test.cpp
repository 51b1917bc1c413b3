#include "values/block_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "values/mekl_value.h"

namespace mekalo {
namespace {

// Fills a block with a pattern of its own, so that two blocks sharing bytes
// show up as a broken pattern.
void fill(void* p, std::size_t bytes, std::uint32_t seed) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; ++i) b[i] = static_cast<unsigned char>((seed * 131u + i * 7u) & 0xFF);
}

bool holds(const void* p, std::size_t bytes, std::uint32_t seed) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i] != static_cast<unsigned char>((seed * 131u + i * 7u) & 0xFF)) return false;
    return true;
}

struct Block {
    void* p;
    std::size_t bytes;
    std::uint32_t seed;
};

// Sizes around every kind of class edge: the 8-byte steps, the coarser
// classes above 256 bytes, the largest class and the blocks mapped apart.
const std::vector<std::size_t> kSizes = {0,   1,   7,    8,    9,     24,    40,    255,   256,   257,    320,     321,
                                         512, 513, 1000, 4096, 16385, 32767, 32768, 32769, 65536, 100000, 3u << 20};

TEST(BlockPool, BlocksOfEverySizeKeepTheirContents) {
    BlockPool pool;
    std::vector<Block> blocks;
    std::uint32_t seed = 1;
    for (int round = 0; round < 3; ++round)
        for (std::size_t bytes : kSizes) {
            void* p = pool.allocate(bytes);
            ASSERT_NE(p, nullptr) << bytes;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << bytes;
            EXPECT_GE(pool.usableSize(p), bytes);
            fill(p, bytes, seed);
            blocks.push_back({p, bytes, seed++});
        }
    // Every other block freed, the rest still intact, then refilled.
    for (std::size_t i = 0; i < blocks.size(); i += 2) pool.free(blocks[i].p);
    for (std::size_t i = 1; i < blocks.size(); i += 2)
        EXPECT_TRUE(holds(blocks[i].p, blocks[i].bytes, blocks[i].seed)) << blocks[i].bytes;
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i].p = pool.allocate(blocks[i].bytes);
        fill(blocks[i].p, blocks[i].bytes, blocks[i].seed);
    }
    for (const Block& b : blocks) EXPECT_TRUE(holds(b.p, b.bytes, b.seed)) << b.bytes;
    EXPECT_EQ(pool.stats().blocksInUse, blocks.size());
    for (const Block& b : blocks) pool.free(b.p);
    EXPECT_EQ(pool.stats().blocksInUse, 0u);
    EXPECT_EQ(pool.stats().bytesInUse, 0u);
}

TEST(BlockPool, FreedBlocksAreReusedFirst) {
    BlockPool pool;
    void* a = pool.allocate(40);
    void* b = pool.allocate(40);
    void* keep = pool.allocate(40);
    pool.free(a);
    pool.free(b);
    EXPECT_EQ(pool.allocate(33), b);  // same class, last freed first
    EXPECT_EQ(pool.allocate(40), a);
    EXPECT_NE(pool.allocate(48), a);  // another class never gets them
    pool.free(keep);
}

// Millions of small blocks fill many chunks; once they are all freed the
// pool keeps one chunk, and it serves the next round as well as the first.
TEST(BlockPool, AnEmptiedPoolReleasesItsChunksAndServesAgain) {
    BlockPool pool;
    for (int round = 0; round < 2; ++round) {
        std::vector<void*> blocks;
        for (std::uint32_t i = 0; i < 300000; ++i) {
            const std::size_t bytes = 16 + (i % 5) * 24;  // five classes mixed
            void* p = pool.allocate(bytes);
            ASSERT_NE(p, nullptr);
            std::memcpy(p, &i, sizeof i);
            blocks.push_back(p);
        }
        EXPECT_GE(pool.stats().chunksMapped, 4u);
        for (std::uint32_t i = 0; i < blocks.size(); ++i) {
            std::uint32_t v;
            std::memcpy(&v, blocks[i], sizeof v);
            ASSERT_EQ(v, i);
        }
        // Freed in an order unlike the order of allocation.
        for (std::size_t i = 0; i < blocks.size(); i += 2) pool.free(blocks[i]);
        for (std::size_t i = 1; i < blocks.size(); i += 2) pool.free(blocks[i]);
        EXPECT_EQ(pool.stats().blocksInUse, 0u);
        EXPECT_EQ(pool.stats().chunksMapped, 0u);
        EXPECT_LE(pool.stats().bytesMapped, BlockPool::kChunkBytes);
    }
}

// A slab emptied of one class serves another class while other blocks live.
TEST(BlockPool, EmptySlabsServeOtherClasses) {
    BlockPool pool;
    void* keep = pool.allocate(8);
    const std::size_t perSlab = BlockPool::kSlabBytes / 64;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 40 * perSlab; ++i) blocks.push_back(pool.allocate(64));
    const std::size_t mapped = pool.stats().bytesMapped;
    for (void* p : blocks) pool.free(p);
    blocks.clear();
    for (std::size_t i = 0; i < 40 * perSlab / 2; ++i) blocks.push_back(pool.allocate(128));
    EXPECT_EQ(pool.stats().bytesMapped, mapped);
    for (void* p : blocks) pool.free(p);
    pool.free(keep);
}

// The memory of a freed large block (a file that has been read) serves the
// small blocks that come after it: nothing new is mapped for them.
TEST(BlockPool, FreedLargeBlocksBecomeChunks) {
    BlockPool pool;
    void* keep = pool.allocate(8);
    auto* big = static_cast<char*>(pool.allocate(12u << 20));
    const std::size_t mapped = pool.stats().bytesMapped;
    pool.free(big);
    EXPECT_EQ(pool.stats().bytesMapped, mapped);
    std::vector<void*> blocks;
    std::size_t inside = 0;
    for (std::size_t i = 0; i < (8u << 20) / 64; ++i) {
        auto* p = static_cast<char*>(pool.allocate(64));
        blocks.push_back(p);
        if (p >= big && p < big + (12u << 20)) ++inside;
    }
    EXPECT_EQ(pool.stats().bytesMapped, mapped);
    EXPECT_GT(inside, blocks.size() / 2);
    for (void* p : blocks) pool.free(p);
    pool.free(keep);
    EXPECT_LE(pool.stats().bytesMapped, BlockPool::kChunkBytes);
}

// The large runs freed last stay resident up to a limit, for what comes next;
// the pages of those beyond it leave the process's memory at once, though
// their addresses still serve what comes after them.
TEST(BlockPool, FreedLargeRunsBeyondTheResidentLimitGiveTheirPagesBack) {
    BlockPool pool;
    // What is in use keeps the freed runs mapped as spares.
    void* keep = pool.allocate(BlockPool::kSpareFloorBytes * 2);
    constexpr std::size_t kBytes = std::size_t{12} << 20;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The pages of a run after the one that holds its header.
    auto residentPages = [&](char* run) {
        char* from = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(run) + page) / page * page);
        const std::size_t pages = kBytes / page - 2;
        std::vector<unsigned char> resident(pages);
        if (::mincore(from, pages * page, resident.data()) != 0) return std::size_t{0};
        std::size_t n = 0;
        for (unsigned char r : resident) n += r & 1;
        return n;
    };
    std::vector<char*> runs;
    for (std::size_t k = 0; k <= BlockPool::kResidentRunBytes / kBytes; ++k) {
        runs.push_back(static_cast<char*>(pool.allocate(kBytes)));
        fill(runs.back(), kBytes, static_cast<std::uint32_t>(k));
        EXPECT_GT(residentPages(runs.back()), kBytes / page / 2);
    }
    for (char* run : runs) pool.free(run);
    EXPECT_GT(residentPages(runs.front()), kBytes / page / 2);
    EXPECT_LT(residentPages(runs.back()), 16u);

    auto* again = static_cast<char*>(pool.allocate(kBytes / 2));
    bool inside = false;
    for (char* run : runs) inside = inside || (again >= run && again < run + kBytes);
    EXPECT_TRUE(inside);
    fill(again, kBytes / 2, 9);
    EXPECT_TRUE(holds(again, kBytes / 2, 9));
    pool.free(again);
    pool.free(keep);
}

TEST(BlockPool, LargeBlocksAreMappedApartAndReturned) {
    BlockPool pool;
    void* p = pool.allocate(5u << 20);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.stats().largeBlocks, 1u);
    EXPECT_GE(pool.stats().bytesMapped, 5u << 20);
    fill(p, 5u << 20, 9);
    EXPECT_TRUE(holds(p, 5u << 20, 9));
    pool.free(p);
    EXPECT_EQ(pool.stats().largeBlocks, 0u);
    EXPECT_EQ(pool.stats().bytesMapped, 0u);
    pool.free(nullptr);
}

TEST(BlockPool, PoolVectorHoldsItsElements) {
    PoolVector<std::int32_t> v;
    for (std::int32_t i = 0; i < 100000; ++i) v.push_back(i);
    PoolVector<std::int32_t> w = v;
    v.clear();
    v.shrink_to_fit();
    ASSERT_EQ(w.size(), 100000u);
    for (std::int32_t i = 0; i < 100000; ++i) ASSERT_EQ(w[static_cast<std::size_t>(i)], i);
}

// Value blocks far past the largest class (a list of a million values) and
// many small ones come and go through the same allocation.
TEST(BlockPool, ValuesOfEverySizeRoundTrip) {
    for (std::size_t n : {std::size_t{1}, std::size_t{3}, std::size_t{2000}, std::size_t{1} << 20}) {
        MeklSeqBuilder b(n);
        for (std::size_t i = 0; i < n; ++i) b.add(MeklValue::INT(static_cast<std::int32_t>(i)));
        const MeklSeq seq = b.finish();
        ASSERT_EQ(seq.size(), n);
        EXPECT_EQ(seq[n - 1].asInt(), static_cast<std::int32_t>(n - 1));
        const std::string text(n, 'x');
        EXPECT_EQ(MeklString(text).view(), text);
    }
}

}  // namespace
}  // namespace mekalo
