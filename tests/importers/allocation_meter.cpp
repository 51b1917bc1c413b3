/*
 * Tracks the bytes held by the whole process and, between startAllocationMeter and
 * stopAllocationMeter, records the peak held above the starting level and the largest single
 * request. Under AddressSanitizer it counts through the sanitizer's malloc and free hooks.
 * Otherwise it replaces the global operator new and delete, storing each block's size in a header
 * in front so that release can subtract it. Both paths feed counted, which keeps the running total
 * that start takes as its base.
 */
#include "allocation_meter.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// Set when AddressSanitizer is on, detected through GCC's macro or Clang's __has_feature.
#define MEKALO_METER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEKALO_METER_HOOKS 1
#endif
#endif

namespace {

// Signed: blocks made before the hooks were in place may be freed later.
bool metering = false;
// Counted even while not metering, so that base includes the blocks already live when a step
// starts.
std::int64_t held = 0;
std::int64_t base = 0;
mekalo::test::AllocationPeak peak;

// Raises the peak only while held exceeds base, so a total that frees of older blocks drop below
// base never wraps into a huge unsigned peak.
void counted(std::size_t size) {
    held += static_cast<std::int64_t>(size);
    if (metering) {
        if (held > base && static_cast<std::size_t>(held - base) > peak.heldBytes)
            peak.heldBytes = static_cast<std::size_t>(held - base);
        if (size > peak.largestBlock) peak.largestBlock = size;
    }
}

}  // namespace

#ifdef MEKALO_METER_HOOKS

// The sanitizer's allocator interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);

namespace {

void onMalloc(const volatile void*, std::size_t size) { counted(size); }
// The free hook gets no size, so the sanitizer is asked for the block's allocated size.
void onFree(const volatile void* p) { held -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)); }

// Runs during static initialisation, before the tests; allocationMeterSeesEverything reports
// whether the result is nonzero.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);

}  // namespace

namespace mekalo::test {
bool allocationMeterSeesEverything() { return hooksInstalled != 0; }
}  // namespace mekalo::test

#else

namespace {

// Every block carries its size in front, so that deletion can count it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// The header is alignof(max_align_t) wide, so the returned pointer keeps malloc's alignment; with
// a 16-byte header, a request of 24 takes 40 bytes.
void* allocate(std::size_t size) {
    void* raw = std::malloc(size + kHeader);
    if (!raw) throw std::bad_alloc();
    *static_cast<std::size_t*>(raw) = size;
    counted(size);
    return static_cast<char*>(raw) + kHeader;
}

void release(void* p) noexcept {
    // Deleting null must not touch a header that is not there.
    if (!p) return;
    void* raw = static_cast<char*>(p) - kHeader;
    held -= static_cast<std::int64_t>(*static_cast<std::size_t*>(raw));
    std::free(raw);
}

}  // namespace

namespace mekalo::test {
// Replacing operator new misses memory not obtained through it, so this path never reports seeing
// everything.
bool allocationMeterSeesEverything() { return false; }
}  // namespace mekalo::test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms turn allocate's bad_alloc into nullptr.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The sized and nothrow deletes ignore their extra argument and take the size from the header.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

#endif

namespace mekalo::test {

void startAllocationMeter() {
    // Clears the peak and takes the current total as base, so only growth during the step counts.
    peak = AllocationPeak{};
    base = held;
    metering = true;
}

AllocationPeak stopAllocationMeter() {
    // Only the peak stops updating; held keeps counting afterwards, so a later start sees the true
    // total.
    metering = false;
    return peak;
}

}  // namespace mekalo::test
