#include "values/block_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace mekalo {

namespace {

constexpr std::uint16_t kNoClass = 0xFFFF;
constexpr std::uint32_t kChunkKind = 0x43484E4Bu;  // "CHNK"
constexpr std::uint32_t kLargeKind = 0x4C415247u;  // "LARG"
constexpr std::uint32_t kSpareKind = 0x53504152u;  // "SPAR"
constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// The class of a request: 8..256 bytes by steps of 8 (classes 0..31), then
// four classes per doubling (320, 384, 448, 512, 640, ...).
std::size_t classOf(std::size_t bytes) {
    if (bytes <= 256) return bytes == 0 ? 0 : (bytes + 7) / 8 - 1;
    const std::size_t b = bytes - 1;
    const auto e = static_cast<std::size_t>(std::bit_width(b)) - 1;  // 8 .. 14
    return 32 + 4 * (e - 8) + ((b >> (e - 2)) & 3);
}

std::size_t classBytes(std::size_t cls) {
    if (cls < 32) return (cls + 1) * 8;
    const std::size_t k = cls - 32;
    const std::size_t e = 8 + k / 4;
    return (k % 4 + 5) << (e - 2);
}

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// `bytes` (a multiple of the page size) of fresh zero memory aligned to the
// chunk size, or null. Fresh mappings usually follow each other, so the
// plain request is tried first and an over-sized one trimmed only when the
// plain one came out unaligned.
char* mapAligned(std::size_t bytes) {
    constexpr std::size_t align = BlockPool::kChunkBytes;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if (reinterpret_cast<std::uintptr_t>(p) % align == 0) return static_cast<char*>(p);
    ::munmap(p, bytes);
    const std::size_t span = bytes + align;
    p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(p);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): blocks are placed by address arithmetic in the pool's own mapping
    char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), align));
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* tail = aligned + bytes;
    if (start + span > tail) ::munmap(tail, static_cast<std::size_t>(start + span - tail));
    return aligned;
}

void adviseHugePages(char* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (bytes >= kHugePageBytes) ::madvise(p, bytes, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace

// Slabs hand out blocks of one class: first from their free list, then from
// the part never used yet.
struct BlockPool::Slab {
    void* free;  // each free block starts with a pointer to the next
    char* bump;  // the first byte never handed out
    char* end;   // the end of the last whole block
    Slab* prev;  // in the class's list of slabs with room, or (next only)
    Slab* next;  //   in the chunk's list of free slabs
    std::uint32_t live;
    std::uint32_t blockBytes;
    std::uint16_t cls;
    bool settled;  // its class's current slab, or in the class's list of slabs
                   // with room: a free has nothing to link
};

// The header at the aligned start of every mapping; a chunk's header goes on
// with the state of its slabs.
struct BlockPool::Region {
    std::uint32_t kind;
    std::uint32_t taken;  // chunks: slabs taken by a class; spares: 1 for a resident run
    std::size_t mapped;
    Region* prev;             // in the pool's list of chunks with room, of full
    Region* next;             //   chunks, or of large blocks
    std::uint32_t untouched;  // chunks: slabs never used, at the end
    bool full;
    Slab* freeSlabs;
    Slab slabs[kSlabsPerChunk];
};

namespace {

using Region = BlockPool::Region;
using Slab = BlockPool::Slab;

constexpr std::size_t kLargeHeaderBytes = 64;
constexpr std::size_t kChunkHeaderBytes = roundUp(sizeof(BlockPool::Region), 64);
static_assert(offsetof(BlockPool::Region, untouched) <= kLargeHeaderBytes);
static_assert(kChunkHeaderBytes + BlockPool::kLargestClassBytes <= BlockPool::kSlabBytes);

Region* regionOf(const void* p) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a block's region starts at the chunk boundary below it
    return reinterpret_cast<Region*>(reinterpret_cast<std::uintptr_t>(p) & ~(BlockPool::kChunkBytes - 1));
}

template <class Node>
void linkFront(Node*& head, Node* n) {
    n->prev = nullptr;
    n->next = head;
    if (head) head->prev = n;
    head = n;
}

template <class Node>
void unlink(Node*& head, Node* n) {
    if (n->prev) {
        n->prev->next = n->next;
    } else {
        head = n->next;
    }
    if (n->next) n->next->prev = n->prev;
    n->prev = n->next = nullptr;
}

}  // namespace

BlockPool::~BlockPool() {
    for (Region** list : {&chunksWithRoom_, &fullChunks_, &largeBlocks_, &spares_}) {
        while (Region* r = *list) {
            *list = r->next;
            ::munmap(r, r->mapped);
        }
    }
}

void* BlockPool::allocate(std::size_t bytes) noexcept {
    if (bytes > kLargestClassBytes) return allocateLarge(bytes);
    const std::size_t cls = classOf(bytes);
    Slab* s = classes_[cls].current;
    if (s) {
        if (void* p = s->free) {
            s->free = *static_cast<void**>(p);
            ++s->live;
            ++stats_.blocksInUse;
            stats_.bytesInUse += s->blockBytes;
            return p;
        }
        if (s->bump != s->end) {
            void* p = s->bump;
            s->bump += s->blockBytes;
            ++s->live;
            ++stats_.blocksInUse;
            stats_.bytesInUse += s->blockBytes;
            return p;
        }
    }
    return allocateSlow(cls);
}

void* BlockPool::allocateSlow(std::size_t cls) noexcept {
    ClassState& c = classes_[cls];
    Slab* s = c.withRoom;
    if (s) {
        unlink(c.withRoom, s);
    } else {
        s = takeSlab(cls);
        if (!s) return nullptr;
    }
    if (c.current) c.current->settled = false;  // it is full: a free lists it again
    c.current = s;
    s->settled = true;
    void* p = s->free;
    if (p) {
        s->free = *static_cast<void**>(p);
    } else {
        p = s->bump;
        s->bump += s->blockBytes;
    }
    ++s->live;
    ++stats_.blocksInUse;
    stats_.bytesInUse += s->blockBytes;
    return p;
}

BlockPool::Slab* BlockPool::takeSlab(std::size_t cls) noexcept {
    Region* chunk = chunksWithRoom_;
    if (!chunk) {
        chunk = newChunk();
        if (!chunk) return nullptr;
    }
    Slab* s = chunk->freeSlabs;
    if (s) {
        chunk->freeSlabs = s->next;
    } else {
        s = &chunk->slabs[kSlabsPerChunk - chunk->untouched];
        --chunk->untouched;
    }
    ++chunk->taken;
    if (!chunk->freeSlabs && chunk->untouched == 0) {
        unlink(chunksWithRoom_, chunk);
        linkFront(fullChunks_, chunk);
        chunk->full = true;
    }

    const auto index = static_cast<std::size_t>(s - chunk->slabs);
    char* base = reinterpret_cast<char*>(chunk);
    char* begin = base + (index == 0 ? kChunkHeaderBytes : index * kSlabBytes);
    char* limit = base + (index + 1) * kSlabBytes;
    s->free = nullptr;
    s->prev = s->next = nullptr;
    s->live = 0;
    s->blockBytes = static_cast<std::uint32_t>(classBytes(cls));
    s->cls = static_cast<std::uint16_t>(cls);
    s->settled = false;
    s->bump = begin;
    s->end = begin + static_cast<std::size_t>(limit - begin) / s->blockBytes * s->blockBytes;
    return s;
}

void BlockPool::returnSlab(Slab* s) noexcept {
    Region* chunk = regionOf(s);
    s->cls = kNoClass;
    s->free = nullptr;
    s->next = chunk->freeSlabs;
    chunk->freeSlabs = s;
    if (chunk->full) {
        unlink(fullChunks_, chunk);
        linkFront(chunksWithRoom_, chunk);
        chunk->full = false;
    }
    if (--chunk->taken == 0) {
        unlink(chunksWithRoom_, chunk);
        --stats_.chunksMapped;
        keepSpare(reinterpret_cast<char*>(chunk), kChunkBytes);
    }
}

BlockPool::Region* BlockPool::newChunk() noexcept {
    std::size_t got = 0;
    char* p = takeMapping(kChunkBytes, got);
    if (!p) return nullptr;
    if (got > kChunkBytes) keepSpare(p + kChunkBytes, got - kChunkBytes);
    auto* chunk = reinterpret_cast<Region*>(p);
    chunk->kind = kChunkKind;
    chunk->taken = 0;
    chunk->mapped = kChunkBytes;
    chunk->untouched = static_cast<std::uint32_t>(kSlabsPerChunk);
    chunk->full = false;
    chunk->freeSlabs = nullptr;
    linkFront(chunksWithRoom_, chunk);
    ++stats_.chunksMapped;
    return chunk;
}

// At least `bytes` (a multiple of the page size) aligned to the chunk size:
// the smallest spare mapping that holds them, cut at the next chunk boundary
// when the rest is worth keeping, or a new mapping. `got` is the size taken.
char* BlockPool::takeMapping(std::size_t bytes, std::size_t& got) noexcept {
    Region* best = nullptr;
    for (Region* r = spares_; r; r = r->next)
        if (r->mapped >= bytes && (!best || r->mapped < best->mapped)) best = r;
    if (best) {
        unlink(spares_, best);
        stats_.spareBytes -= best->mapped;
        const bool residentRun = best->taken != 0;
        if (residentRun) residentRunBytes_ -= best->mapped;
        char* p = reinterpret_cast<char*>(best);
        got = best->mapped;
        const std::size_t cut = roundUp(bytes, kChunkBytes);
        if (cut < got) {
            keepSpare(p + cut, got - cut, residentRun);
            got = cut;
        }
        return p;
    }
    char* p = mapAligned(bytes);
    if (!p) return nullptr;
    adviseHugePages(p, bytes);
    stats_.bytesMapped += bytes;
    got = bytes;
    return p;
}

void BlockPool::keepSpare(char* p, std::size_t bytes, bool residentRun) noexcept {
    auto* r = reinterpret_cast<Region*>(p);
    r->kind = kSpareKind;
    r->taken = residentRun ? 1 : 0;
    if (residentRun) residentRunBytes_ += bytes;
    r->mapped = bytes;
    linkFront(spares_, r);
    stats_.spareBytes += bytes;
    const std::size_t inUse = stats_.bytesMapped - stats_.spareBytes;
    if (stats_.spareBytes > std::max(kSpareFloorBytes, inUse)) trimSpares(std::max(kSpareFloorBytes, inUse));
}

// Unmaps spare mappings, oldest first, until at most `limit` bytes are spare.
void BlockPool::trimSpares(std::size_t limit) noexcept {
    Region* r = spares_;
    while (r && r->next) r = r->next;
    while (r && stats_.spareBytes > limit) {
        Region* before = r->prev;
        unlink(spares_, r);
        stats_.spareBytes -= r->mapped;
        if (r->taken != 0) residentRunBytes_ -= r->mapped;
        stats_.bytesMapped -= r->mapped;
        ::munmap(r, r->mapped);
        r = before;
    }
}

void* BlockPool::allocateLarge(std::size_t bytes) noexcept {
    if (bytes > SIZE_MAX / 2) return nullptr;
    std::size_t got = 0;
    char* p = takeMapping(roundUp(bytes + kLargeHeaderBytes, kPageBytes), got);
    if (!p) return nullptr;
    auto* r = reinterpret_cast<Region*>(p);
    r->kind = kLargeKind;
    r->mapped = got;
    linkFront(largeBlocks_, r);
    ++stats_.largeBlocks;
    ++stats_.blocksInUse;
    stats_.bytesInUse += got;
    return p + kLargeHeaderBytes;
}

void BlockPool::freeLarge(Region* r) noexcept {
    unlink(largeBlocks_, r);
    --stats_.largeBlocks;
    --stats_.blocksInUse;
    stats_.bytesInUse -= r->mapped;
    // The latest large runs stay resident for what comes next, up to
    // kResidentRunBytes; beyond that a run's pages go back to the system at
    // once (all but the one of its header), and its addresses stay for
    // whatever is carved from it next.
    const std::size_t bytes = r->mapped;
    const bool large = bytes >= kReturnedRunBytes;
    const bool resident = !large || residentRunBytes_ + bytes <= kResidentRunBytes;
    if (!resident) ::madvise(reinterpret_cast<char*>(r) + kPageBytes, bytes - kPageBytes, MADV_DONTNEED);
    keepSpare(reinterpret_cast<char*>(r), bytes, large && resident);
}

void BlockPool::free(void* p) noexcept {
    if (!p) return;
    Region* r = regionOf(p);
    if (r->kind == kLargeKind) [[unlikely]] {
        freeLarge(r);
        if (stats_.blocksInUse == 0) releaseAll();
        return;
    }
    Slab* s = &r->slabs[(static_cast<char*>(p) - reinterpret_cast<char*>(r)) / kSlabBytes];
    *static_cast<void**>(p) = s->free;
    s->free = p;
    --stats_.blocksInUse;
    stats_.bytesInUse -= s->blockBytes;
    if (--s->live == 0) [[unlikely]]
        return slabEmptied(s);
    if (!s->settled) [[unlikely]] {
        linkFront(classes_[s->cls].withRoom, s);
        s->settled = true;
    }
}

void BlockPool::slabEmptied(Slab* s) noexcept {
    ClassState& c = classes_[s->cls];
    if (s != c.current) {
        if (s->settled) unlink(c.withRoom, s);
        returnSlab(s);
    }
    if (stats_.blocksInUse == 0) releaseAll();
}

// With no block in use, the slabs that serve each class go back too, and
// every spare mapping but one chunk's worth is unmapped.
void BlockPool::releaseAll() noexcept {
    for (ClassState& c : classes_) {
        if (Slab* s = std::exchange(c.current, nullptr)) returnSlab(s);
    }
    trimSpares(kChunkBytes);
}

std::size_t BlockPool::usableSize(const void* p) const noexcept {
    const Region* r = regionOf(p);
    if (r->kind == kLargeKind) return r->mapped - kLargeHeaderBytes;
    return r->slabs[(static_cast<const char*>(p) - reinterpret_cast<const char*>(r)) / kSlabBytes].blockBytes;
}

namespace detail {

namespace {

// Never destroyed: a value held in a static may be released after every
// destructor of the program has run.
union Arena {
    constexpr Arena() : pool() {}
    ~Arena() {}
    BlockPool pool;
};

constinit Arena arena;

}  // namespace

BlockPool& processBlockPool() noexcept { return arena.pool; }

}  // namespace detail

}  // namespace mekalo
