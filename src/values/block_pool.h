#pragma once
// The memory behind value blocks: a pool for the millions of small blocks a
// scene is made of, so that they cost neither malloc's per-block bookkeeping
// nor a page fault for every few kilobytes touched.
//
// Usage:
//   BlockPool pool;
//   void* p = pool.allocate(40);   // 8-byte aligned, at least 40 bytes
//   pool.free(p);                  // the next allocate(40) gets p back
//
// Layout. Memory is mapped from the system in chunks of kChunkBytes, aligned
// to their size and marked for huge pages. A chunk holds its own header (the
// state of its slabs) and kChunkBytes / kSlabBytes slabs; a slab serves one
// size class (multiples of 8 bytes up to 256, then four classes per doubling
// up to kLargestClassBytes) and keeps a free list of its blocks. A request
// above the largest class gets a mapping of its own, aligned alike with a
// header in front, so that free() finds the header of any block by rounding
// its address down to the chunk alignment.
//
// Reuse and release. A freed block is reused first by requests of its class
// (last freed, first reused). A slab whose blocks are all free goes back to
// its chunk and may then serve any class. A chunk whose slabs are all free
// and a freed large block become spare mappings: new chunks and large blocks
// are carved from them before anything is mapped anew. Freed large blocks of
// kReturnedRunBytes or more stay resident up to kResidentRunBytes in all, so
// that what a step frees serves the next; beyond that such a block gives its
// pages back to the system at once (the arrays a reader fills and the scene
// then spends leave the resident set), its addresses stay spare, and the
// system hands them over afresh when they are used again. Spare mappings beyond kSpareFloorBytes or the size of what
// is in use, whichever is more, are unmapped; when no block is in use any
// more, everything but one chunk's worth is.
//
// Not thread-safe: like the values it serves, a pool belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace mekalo {

// True when blocks come from the process's pool; false in builds with
// AddressSanitizer, where every block is a malloc block of its own so that
// the sanitizer sees each use after free and each read past an end.
#if defined(__SANITIZE_ADDRESS__)
#define MEKALO_PLAIN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEKALO_PLAIN_BLOCKS 1
#endif
#endif
#ifdef MEKALO_PLAIN_BLOCKS
inline constexpr bool kBlockPoolInUse = false;
#else
inline constexpr bool kBlockPoolInUse = true;
#endif

class BlockPool {
public:
    static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
    static constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
    static constexpr std::size_t kSlabsPerChunk = kChunkBytes / kSlabBytes;
    static constexpr std::size_t kLargestClassBytes = std::size_t{32} << 10;
    static constexpr std::size_t kSpareFloorBytes = std::size_t{32} << 20;
    static constexpr std::size_t kReturnedRunBytes = std::size_t{2} << 20;
    static constexpr std::size_t kResidentRunBytes = std::size_t{32} << 20;

    struct Stats {
        std::size_t blocksInUse = 0;
        std::size_t bytesInUse = 0;    // rounded up to the block's class (or pages)
        std::size_t bytesMapped = 0;   // chunks, large blocks and spare mappings
        std::size_t chunksMapped = 0;  // chunks in service
        std::size_t largeBlocks = 0;
        std::size_t spareBytes = 0;  // mapped, serving nothing
    };

    constexpr BlockPool() = default;
    // Unmaps everything the pool holds: blocks still in use are gone.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // At least `bytes` bytes, 8-byte aligned. Returns null when the system
    // has no memory left.
    void* allocate(std::size_t bytes) noexcept;
    // A block of this pool, or null (nothing happens).
    void free(void* p) noexcept;

    // The usable size of a block of this pool (its class size).
    std::size_t usableSize(const void* p) const noexcept;

    Stats stats() const noexcept { return stats_; }

    struct Slab;
    struct Region;

private:
    static constexpr std::size_t kClasses = 32 + 4 * 7;  // 8..256 by 8, then 320..32768

    struct ClassState {
        Slab* current = nullptr;   // where requests of the class are served
        Slab* withRoom = nullptr;  // other slabs of the class with free blocks
    };

    void* allocateSlow(std::size_t cls) noexcept;
    void* allocateLarge(std::size_t bytes) noexcept;
    void freeLarge(Region* r) noexcept;
    Slab* takeSlab(std::size_t cls) noexcept;
    void returnSlab(Slab* s) noexcept;
    void slabEmptied(Slab* s) noexcept;
    void releaseAll() noexcept;
    Region* newChunk() noexcept;
    char* takeMapping(std::size_t bytes, std::size_t& got) noexcept;
    void keepSpare(char* p, std::size_t bytes, bool residentRun = false) noexcept;
    void trimSpares(std::size_t limit) noexcept;

    ClassState classes_[kClasses]{};
    Region* chunksWithRoom_ = nullptr;  // chunks that have free slabs
    Region* fullChunks_ = nullptr;      // chunks whose slabs are all taken
    Region* largeBlocks_ = nullptr;
    Region* spares_ = nullptr;          // newest first
    std::size_t residentRunBytes_ = 0;  // freed large runs whose pages stay resident
    Stats stats_{};
};

namespace detail {

// The process's pool behind allocateBlock / allocateNode / freeBlock and
// PoolAllocator. It is memory, like malloc's heap: one arena for the process,
// created before any static value and never destroyed, so values in statics
// can be released at any time. Nothing else reaches it.
BlockPool& processBlockPool() noexcept;

// From the process's pool, or malloc where the pool is not in use; null when
// there is no memory.
inline void* poolAllocate(std::size_t bytes) noexcept {
    if constexpr (kBlockPoolInUse) return processBlockPool().allocate(bytes);
    return std::malloc(bytes);
}
inline void poolFree(void* p) noexcept {
    if constexpr (kBlockPoolInUse) {
        processBlockPool().free(p);
    } else {
        std::free(p);
    }
}

}  // namespace detail

// A standard allocator over the process's pool, for the bulk arrays of the
// readers and writers: an array of millions of numbers gets huge pages, so
// filling it costs a page fault per 2 MB instead of one per 4 KB.
template <class T>
struct PoolAllocator {
    static_assert(alignof(T) <= 8, "pool blocks are 8-byte aligned");
    using value_type = T;

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* p = detail::poolAllocate(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { detail::poolFree(p); }

    template <class U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) {
        return true;
    }
};

// A vector whose storage comes from the process's pool.
template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace mekalo
