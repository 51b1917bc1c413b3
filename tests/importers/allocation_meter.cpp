#include "allocation_meter.h"

#include <cstdlib>
#include <new>

namespace {

// Every block carries its size in front, so that deletion can count it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

bool metering = false;
std::size_t held = 0;
std::size_t base = 0;
mekalo::test::AllocationPeak peak;

void* allocate(std::size_t size) {
    void* raw = std::malloc(size + kHeader);
    if (!raw) throw std::bad_alloc();
    *static_cast<std::size_t*>(raw) = size;
    held += size;
    if (metering) {
        if (held > base && held - base > peak.heldBytes) peak.heldBytes = held - base;
        if (size > peak.largestBlock) peak.largestBlock = size;
    }
    return static_cast<char*>(raw) + kHeader;
}

void release(void* p) noexcept {
    if (!p) return;
    void* raw = static_cast<char*>(p) - kHeader;
    held -= *static_cast<std::size_t*>(raw);
    std::free(raw);
}

}  // namespace

namespace mekalo::test {

void startAllocationMeter() {
    peak = AllocationPeak{};
    base = held;
    metering = true;
}

AllocationPeak stopAllocationMeter() {
    metering = false;
    return peak;
}

}  // namespace mekalo::test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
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
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
