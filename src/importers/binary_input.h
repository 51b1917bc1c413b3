#pragma once
// The bytes of one input file and positions in them.
//
// A file is in memory once: a regular file is mapped, anything else read;
// every position shares those bytes and holds an offset into them. A position
// is a value: reading from it never changes it, so a probe can read and the
// reader start again from byte 0, and a caller that catches a failed read
// still holds the position from before it.
//
// A reader that has parsed the bytes before some offset lets their pages go
// (letGoBefore): a mapped file's pages leave the process's memory and come
// back from the file if they are read again, so a large object is never held
// whole while its scene is built. A file that another program shortens while
// it is mapped cannot be read to its end (the system stops the program).
//
// The bytes are shared through a reference count that is not atomic: the
// program runs on one thread, and a count that costs a plain increment keeps
// the per-value readers cheap.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mekalo {

namespace detail {
// The shared bytes: a header, then the bytes themselves in the same block, or
// a header over a mapping of the file.
struct SharedBytes {
    std::size_t refs;
    std::size_t size;
    const std::uint8_t* bytes;  // after the header, or the mapping
    std::size_t mapped;         // the mapping's length; 0 when the bytes follow the header
    std::size_t letGo;          // the mapping's pages before this offset have been let go

    const std::uint8_t* data() const { return bytes; }
    std::uint8_t* writableData() { return reinterpret_cast<std::uint8_t*>(this + 1); }

    static SharedBytes* make(std::size_t size);         // refs = 1, bytes uninitialised
    static SharedBytes* map(int fd, std::size_t size);  // null when the file cannot be mapped
    static void release(SharedBytes* s) noexcept;
    void letGoBefore(std::size_t offset) noexcept;
};
}  // namespace detail

class InputPosition {
public:
    // A position in an empty input.
    InputPosition() = default;

    // The start of an input holding these bytes.
    static InputPosition ofBytes(std::string_view bytes);

    // The start of the file: the whole file (a regular file mapped, anything
    // else read into memory at once), or its first maxBytes bytes read. Raises
    // Io when the file cannot be opened or read.
    static InputPosition openFile(const std::string& name, std::size_t maxBytes = SIZE_MAX);

    InputPosition(const InputPosition& o) noexcept : shared_(o.shared_), offset_(o.offset_) {
        if (shared_) ++shared_->refs;
    }
    InputPosition(InputPosition&& o) noexcept : shared_(o.shared_), offset_(o.offset_) {
        o.shared_ = nullptr;
        o.offset_ = 0;
    }
    InputPosition& operator=(const InputPosition& o) noexcept {
        if (o.shared_) ++o.shared_->refs;
        detail::SharedBytes* old = shared_;
        shared_ = o.shared_;
        offset_ = o.offset_;
        if (old && --old->refs == 0) detail::SharedBytes::release(old);
        return *this;
    }
    InputPosition& operator=(InputPosition&& o) noexcept {
        if (this != &o) {
            detail::SharedBytes* old = shared_;
            shared_ = o.shared_;
            offset_ = o.offset_;
            o.shared_ = nullptr;
            o.offset_ = 0;
            if (old && --old->refs == 0) detail::SharedBytes::release(old);
        }
        return *this;
    }
    ~InputPosition() {
        if (shared_ && --shared_->refs == 0) detail::SharedBytes::release(shared_);
    }

    // Bytes before this position, counted from the start of the input.
    std::size_t offset() const { return offset_; }
    std::size_t size() const { return shared_ ? shared_->size : 0; }
    std::size_t remaining() const { return size() - offset_; }

    // The n bytes at this position; only valid when n <= remaining(). The
    // view lives as long as any position of this input.
    const std::uint8_t* bytes() const { return shared_ ? shared_->data() + offset_ : nullptr; }
    std::string_view view(std::size_t n) const { return {reinterpret_cast<const char*>(bytes()), n}; }

    // The position n bytes further on; only valid when n <= remaining().
    InputPosition advanced(std::size_t n) const {
        InputPosition p(*this);
        p.offset_ += n;
        return p;
    }

    // The position at the start of the same input.
    InputPosition start() const { return atOffset(0); }

    // The bytes before `offset` have been parsed: the memory of a mapped
    // file's whole pages before it is given back. They can still be read.
    void letGoBefore(std::size_t offset) const noexcept {
        if (shared_) shared_->letGoBefore(offset);
    }

private:
    InputPosition atOffset(std::size_t offset) const {
        InputPosition p(*this);
        p.offset_ = offset;
        return p;
    }

    detail::SharedBytes* shared_ = nullptr;
    std::size_t offset_ = 0;
};

// The whole file as one string (text files); raises Io when it cannot be
// opened or read.
std::string readWholeFile(const std::string& name);

// A value read and the position after it.
template <class T>
struct Read {
    T value;
    InputPosition next;
};

}  // namespace mekalo
