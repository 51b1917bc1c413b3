#pragma once
// Growable arrays: a mutable array held in a reference and extended by
// replacing it with a longer copy (the toolkit's caches and control slots).
//
// Usage:
//   GrowableArray<Image> images;                 // capacity 0, count 0
//   growArrayAppend(images, img);                // grows to 32 slots first
//   const std::optional<Image>& s = growArrayGet(images, 0);
//
//   GrowableRef<int> slots(-1);                  // the fill value of new slots
//   slots.array = growArray(slots, 10);          // ten slots of -1
//   growArraySet(slots, position, 7);
//   int v = growArrayAt(slots, 3);
//
// Failures: growing beyond 2147483645 elements (or to a negative length)
// raises Size before anything is allocated; a store at a position not below
// the array's length (negative included) raises Subscript; a read at an index
// not below the count raises EGeneric {clear, "readAt", "IndexOutOfRange"},
// a negative index Subscript. A failed grow, store or read changes nothing.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "errors/exceptions.h"

namespace mekalo {

// A mutable reference holding an array; slots past the old end are filled
// with `fill` when the array grows.
template <class T>
struct GrowableRef {
    GrowableRef() = default;
    explicit GrowableRef(T fillValue) : fill(std::move(fillValue)) {}

    std::vector<T> array;
    T fill{};
};

// A growable array with a count of used slots: capacity = array length;
// slots from count on hold none.
template <class T>
struct GrowableArray {
    GrowableRef<std::optional<T>> slots;
    std::int32_t count = 0;

    std::int32_t capacity() const { return static_cast<std::int32_t>(slots.array.size()); }
};

// The failure of a read at or beyond the count.
[[noreturn]] void throwReadAtOutOfRange();

// A new array of n elements: element i of the array in r for i below its
// length, the fill value after it (n below the length truncates). The caller
// stores it in the reference.
template <class T>
std::vector<T> growArray(const GrowableRef<T>& r, std::int64_t n) {
    if (n < 0 || n > kMaxArrayElements) throw Size();
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(n));
    const std::size_t m = r.array.size();
    for (std::int64_t i = 0; i < n; ++i)
        out.push_back(static_cast<std::size_t>(i) < m ? r.array[static_cast<std::size_t>(i)] : r.fill);
    return out;
}

// Stores value at the position held in `position` (which is not changed).
template <class T>
void growArraySet(GrowableRef<T>& r, const std::int32_t& position, T value) {
    if (static_cast<std::uint32_t>(position) >= r.array.size()) throw Subscript();
    r.array[static_cast<std::size_t>(position)] = std::move(value);
}

// The element at position i of the array in r; Subscript at or beyond its
// length (the toolkit's per-control arrays are read this way).
template <class T>
const T& growArrayAt(const GrowableRef<T>& r, std::int32_t i) {
    if (static_cast<std::uint32_t>(i) >= r.array.size()) throw Subscript();
    return r.array[static_cast<std::size_t>(i)];
}

// The element at i.
template <class T>
const std::optional<T>& growArrayGet(const GrowableArray<T>& a, std::int32_t i) {
    if (i >= a.count) throwReadAtOutOfRange();
    if (i < 0 || static_cast<std::size_t>(i) >= a.slots.array.size()) throw Subscript();
    return a.slots.array[static_cast<std::size_t>(i)];
}

template <class T>
const std::optional<T>& growArraySub(const GrowableArray<T>& a, std::int32_t i) {
    return growArrayGet(a, i);
}

// Stores value at count and increments count; when the array is full it first
// grows to 32 slots (capacity 15 or less) or to twice its capacity.
template <class T>
void growArrayAppend(GrowableArray<T>& a, T value) {
    if (a.count >= a.capacity()) {
        const std::int64_t cap = a.capacity();
        a.slots.array = growArray(a.slots, cap <= 15 ? 32 : cap * 2);
    }
    const std::int32_t at = a.count;
    growArraySet(a.slots, at, std::optional<T>(std::move(value)));
    a.count = at + 1;
}

}  // namespace mekalo
