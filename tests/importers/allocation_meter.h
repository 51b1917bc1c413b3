#pragma once
// Measures what a step allocates through operator new: the most bytes held
// at once and the largest single block. The executable that links
// allocation_meter.cpp replaces the global allocation functions, so the
// meter sees every container of the program; it is its own test executable
// for that reason.

#include <cstddef>

namespace mekalo::test {

struct AllocationPeak {
    std::size_t heldBytes = 0;     // most bytes held at once, above what was held before the step
    std::size_t largestBlock = 0;  // the largest single request
};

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
