#pragma once
// Shared blocks: the reference-counted storage of every Mekl payload that is
// not held inline, the array handle over it and the byte string built on it.
// Reference counts are not atomic: values belong to one thread.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/exceptions.h"

namespace mekalo {

namespace detail {

struct BlockHeader {
    std::uint32_t refs;
    std::uint32_t size;
};

// Raises Size above the program's element limit; memory for n elements of T
// after the header, refs = 1, size = 0 (the caller constructs the elements
// and sets size as it goes, so a failure half-way destroys only those).
BlockHeader* allocateBlock(std::size_t n, std::size_t elementSize);
// A node of `bytes` bytes that starts with its header (refs = 1, size = 0).
BlockHeader* allocateNode(std::size_t bytes);
void freeBlock(BlockHeader* b) noexcept;

template <class T>
T* blockData(BlockHeader* b) {
    return reinterpret_cast<T*>(b + 1);
}

template <class T>
void releaseBlock(BlockHeader* b) noexcept {
    if (b && --b->refs == 0) {
        T* d = blockData<T>(b);
        for (std::uint32_t i = b->size; i > 0; --i) d[i - 1].~T();
        freeBlock(b);
    }
}

inline void retainBlock(BlockHeader* b) noexcept {
    if (b) ++b->refs;
}

// A builder's block as a finished payload: a block without elements is freed
// (an empty payload holds none).
inline BlockHeader* finishedBlock(BlockHeader* b) noexcept {
    if (b && b->size == 0) {
        freeBlock(b);
        return nullptr;
    }
    return b;
}

}  // namespace detail

// A reference-counted array of T shared by every copy of the handle. The
// default handle is an array of length 0 without storage. Reads and writes by
// index check the index (Subscript).
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    SharedArray(std::initializer_list<T> items) : SharedArray(items.begin(), items.size()) {}
    SharedArray(const T* first, std::size_t n) {
        if (n == 0) return;
        b_ = detail::allocateBlock(n, sizeof(T));
        Guard g{b_};
        for (std::size_t i = 0; i < n; ++i) {
            new (detail::blockData<T>(b_) + i) T(first[i]);
            ++b_->size;
        }
        g.b = nullptr;
    }
    explicit SharedArray(const std::vector<T>& v) : SharedArray(v.data(), v.size()) {}
    static SharedArray filled(std::size_t n, const T& fill) {
        SharedArray a;
        if (n == 0) return a;
        a.b_ = detail::allocateBlock(n, sizeof(T));  // owned by a from here on
        for (std::size_t i = 0; i < n; ++i) {
            new (detail::blockData<T>(a.b_) + i) T(fill);
            ++a.b_->size;
        }
        return a;
    }

    SharedArray(const SharedArray& o) noexcept : b_(o.b_) { detail::retainBlock(b_); }
    SharedArray(SharedArray&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
    SharedArray& operator=(const SharedArray& o) noexcept {
        detail::retainBlock(o.b_);
        detail::releaseBlock<T>(b_);
        b_ = o.b_;
        return *this;
    }
    SharedArray& operator=(SharedArray&& o) noexcept {
        if (this != &o) {
            detail::releaseBlock<T>(b_);
            b_ = std::exchange(o.b_, nullptr);
        }
        return *this;
    }
    ~SharedArray() { detail::releaseBlock<T>(b_); }

    std::size_t size() const { return b_ ? b_->size : 0; }
    bool empty() const { return size() == 0; }
    const T* data() const { return b_ ? detail::blockData<T>(b_) : nullptr; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    const T& operator[](std::size_t i) const { return data()[i]; }
    const T& at(std::int64_t i) const {
        if (i < 0 || static_cast<std::uint64_t>(i) >= size()) throw Subscript();
        return data()[i];
    }
    // Writes into the shared storage: every handle of this block sees it.
    void set(std::int64_t i, T value) {
        if (i < 0 || static_cast<std::uint64_t>(i) >= size()) throw Subscript();
        detail::blockData<T>(b_)[i] = std::move(value);
    }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    // A new block with the same elements (element handles are shared).
    SharedArray copy() const { return SharedArray(data(), size()); }
    bool sameStorage(const SharedArray& o) const { return b_ == o.b_; }
    const void* identity() const { return b_; }

    // For the value cells: adopt / give up a block without touching its count.
    static SharedArray adopt(detail::BlockHeader* b) {
        SharedArray a;
        a.b_ = b;
        return a;
    }
    detail::BlockHeader* release() { return std::exchange(b_, nullptr); }
    detail::BlockHeader* block() const { return b_; }

private:
    struct Guard {
        detail::BlockHeader* b;
        ~Guard() { detail::releaseBlock<T>(b); }
    };
    detail::BlockHeader* b_ = nullptr;
};

// An immutable byte string shared by every copy of the handle.
class MeklString {
public:
    MeklString() = default;  // ""
    explicit MeklString(std::string_view s) : a_(s.data(), s.size()) {}

    std::string_view view() const { return std::string_view(a_.data(), a_.size()); }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return a_.size(); }
    bool empty() const { return a_.empty(); }
    operator std::string_view() const { return view(); }  // NOLINT
    operator std::string() const { return str(); }        // NOLINT

    bool sameObject(const MeklString& o) const { return a_.sameStorage(o.a_); }
    const void* identity() const { return a_.identity(); }

    friend bool operator==(const MeklString& a, const MeklString& b) { return a.view() == b.view(); }
    friend bool operator==(const MeklString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const MeklString& a, const char* b) { return a.view() == b; }

    static MeklString adopt(detail::BlockHeader* b) {
        MeklString s;
        s.a_ = SharedArray<char>::adopt(b);
        return s;
    }
    detail::BlockHeader* block() const { return a_.block(); }

private:
    SharedArray<char> a_;
};

}  // namespace mekalo
