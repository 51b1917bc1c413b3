#pragma once
// Measures what a step allocates: the most bytes held at once and the
// largest single block. The executable that links allocation_meter.cpp
// counts every allocation of the program: in a build with AddressSanitizer
// through the sanitizer's allocation hooks (every block there, the values'
// pool included, is a malloc block), elsewhere by replacing operator new,
// which leaves out the pool's own mappings. It is its own test executable for
// that reason.

#include <cstddef>

namespace mekalo::test {

struct AllocationPeak {
    std::size_t heldBytes = 0;     // most bytes held at once, above what was held before the step
    std::size_t largestBlock = 0;  // the largest single request
};

// True when the meter sees every allocation, the values' pool included.
bool allocationMeterSeesEverything();

void startAllocationMeter();
AllocationPeak stopAllocationMeter();

template <class Step>
AllocationPeak measureAllocations(Step&& step) {
    startAllocationMeter();
    try {
        step();
    } catch (...) {
        stopAllocationMeter();
        throw;
    }
    return stopAllocationMeter();
}

}  // namespace mekalo::test
