#pragma once
// The bytes of one input file and positions in them.
//
// A position is a value: reading from it never changes it, so a probe can
// read and the reader start again from byte 0, and a caller that catches a
// failed read still holds the position from before it.
//
// A regular file is read on demand: its bytes go into one address range
// reserved for the whole file, a piece ahead at a time, when a reader asks for
// bytes that are not there yet (has). A reader that has parsed the bytes
// before some offset lets them go (letGoBefore): their memory goes back to the
// system, so a large object is never held whole while its scene is built. A
// file that another program shortens meanwhile simply ends where its bytes
// end: the reads past it fail as the reads of any short file do. Anything
// else (a pipe, the first bytes of a file, bytes given in memory) is held
// whole.
//
// Before reading the bytes at a position a reader asks has(n); bytes() and
// view(n) then hold them. The addresses never move while any position of the
// input lives.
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
// a header over a range reserved for a file that is read on demand.
struct SharedBytes {
    std::size_t refs;
    std::size_t size;     // where the input ends: less than the file's size at opening when it turned out shorter
    std::uint8_t* bytes;  // after the header, or the reserved range
    std::size_t from;     // [from, to) holds the input's bytes
    std::size_t to;
    std::size_t letGo;     // the reserved range's pages before this offset have been given back
    std::size_t reserved;  // the reserved range's length; 0 when the bytes follow the header
    int fd;                // the file read on demand; -1 when every byte is here

    std::uint8_t* writableData() { return reinterpret_cast<std::uint8_t*>(this + 1); }

    // The n bytes at offset are here.
    bool holds(std::size_t offset, std::size_t n) const { return offset >= from && offset <= to && n <= to - offset; }

    static SharedBytes* make(std::size_t size);             // refs = 1, bytes uninitialised, all held
    static SharedBytes* reserve(int fd, std::size_t size);  // null when no range can be reserved
    static void release(SharedBytes* s) noexcept;
    bool fetch(std::size_t offset, std::size_t n);  // reads the n bytes at offset in; false past the end
    bool reaches(std::size_t end);                  // the input holds bytes up to end
    void endAtMost(std::size_t end);                // the file is no longer than end now
    void letGoBefore(std::size_t offset) noexcept;
};
}  // namespace detail

class InputPosition {
public:
    // A position in an empty input.
    InputPosition() = default;

    // The start of an input holding these bytes.
    static InputPosition ofBytes(std::string_view bytes);

    // The start of the file: the whole file (a regular file read on demand,
    // anything else read at once), or its first maxBytes bytes read. Raises Io
    // when the file cannot be opened or read.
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

    // The input's size: a file's size when it was opened, or less once a read
    // found that it ends sooner.
    std::size_t size() const { return shared_ ? shared_->size : 0; }

    // At most this many bytes follow: a bound for what a count from the file
    // may reserve, not a promise that the bytes can be read.
    std::size_t bound() const { return offset_ < size() ? size() - offset_ : 0; }

    // The n bytes at this position can be read: they are here, read in if
    // they were not. False when the input ends before them. Raises Io when
    // the file cannot be read.
    bool has(std::size_t n) const {
        return shared_ ? shared_->holds(offset_, n) || shared_->fetch(offset_, n) : n == 0;
    }

    // The input goes on for n bytes from here, whether or not they have been
    // read in: enough to step over them.
    bool reaches(std::size_t n) const {
        if (n > bound()) return false;
        return !shared_ || shared_->holds(offset_, n) || shared_->reaches(offset_ + n);
    }

    // The bytes from here that are read in, at least those of the last has().
    std::size_t held() const { return shared_ && shared_->holds(offset_, 0) ? shared_->to - offset_ : 0; }

    // The bytes at this position: the first n are valid after has(n). They
    // stay where they are as long as any position of this input lives.
    const std::uint8_t* bytes() const { return shared_ ? shared_->bytes + offset_ : nullptr; }
    std::string_view view(std::size_t n) const { return {reinterpret_cast<const char*>(bytes()), n}; }

    // Every byte from here to the end of the input, read in.
    std::string_view rest() const;

    // The position n bytes further on; only valid when reaches(n).
    InputPosition advanced(std::size_t n) const {
        InputPosition p(*this);
        p.offset_ += n;
        return p;
    }

    // The position at the start of the same input.
    InputPosition start() const { return atOffset(0); }

    // The bytes before `offset` have been parsed: the memory of a file's whole
    // pages before it is given back. A later has() reads them in again.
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
