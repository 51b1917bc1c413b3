#include "importers/binary_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "errors/exceptions.h"
#include "values/block_pool.h"

namespace mekalo {

namespace detail {

namespace {

// How far ahead of a reader's need a file is read: each read costs a system
// call, and a reader walking a bulk chunk should meet one every megabyte, not
// one per value.
#ifndef MEKALO_READ_AHEAD_BYTES
#define MEKALO_READ_AHEAD_BYTES (std::size_t{1} << 20)
#endif
constexpr std::size_t kReadAhead = MEKALO_READ_AHEAD_BYTES;

std::size_t pageSize() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t pageDown(std::size_t offset) { return offset / pageSize() * pageSize(); }

// Fills [to, to + n) from the file, at `at` when it is given (a regular
// file), else from where the file stands; fewer bytes when the file ends
// first.
std::size_t readFully(int fd, std::uint8_t* to, std::size_t n, std::optional<std::size_t> at = std::nullopt) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t k = at ? ::pread(fd, to + got, n - got, static_cast<off_t>(*at + got)) : ::read(fd, to + got, n - got);
        if (k < 0) {
            if (errno == EINTR) continue;
            throw Io(systemReason(errno));
        }
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return got;
}

}  // namespace

// From the values' pool: a whole file gets a mapping of its own with huge
// pages, so reading it costs a page fault per 2 MB.
SharedBytes* SharedBytes::make(std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    void* block = poolAllocate(sizeof(SharedBytes) + size);
    if (!block) throw Size();
    auto* s = new (block) SharedBytes{1, size, nullptr, 0, size, 0, 0, -1};
    s->bytes = s->writableData();
    return s;
}

// The range only takes memory where bytes are read into it. It is private
// memory, not a mapping of the file, so no change to the file can take a
// page away from under a reader.
SharedBytes* SharedBytes::reserve(int fd, std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    ::madvise(p, size, MADV_HUGEPAGE);  // a page fault per 2 MB read in, not per 4 KB
    void* block = poolAllocate(sizeof(SharedBytes));
    if (!block) {
        ::munmap(p, size);
        throw Size();
    }
    return new (block) SharedBytes{1, size, static_cast<std::uint8_t*>(p), 0, 0, 0, size, fd};
}

void SharedBytes::release(SharedBytes* s) noexcept {
    if (s->reserved != 0) ::munmap(s->bytes, s->reserved);
    if (s->fd >= 0) ::close(s->fd);
    s->~SharedBytes();
    poolFree(s);
}

// The bytes held stay one run [from, to): a read that joins it extends it; a
// read elsewhere (behind what was let go, or past a stretch that was stepped
// over unread) starts a new run at its own page.
bool SharedBytes::fetch(std::size_t offset, std::size_t n) {
    if (fd < 0 || offset > size || n > size - offset) return false;
    if (offset < from || offset > to) {
        from = to = pageDown(offset);
        letGo = std::min(letGo, from);
    }
    const std::size_t end = offset + n;
    const std::size_t want = std::min(size, std::max(end, to + kReadAhead));
    to += readFully(fd, bytes + to, want - to, to);
    if (to < want) endAtMost(to);
    return end <= to;
}

// Past what is held, the file itself says how far it goes now.
bool SharedBytes::reaches(std::size_t end) {
    if (end <= to) return true;
    if (fd < 0 || end > size) return end <= size;
    endAtMost(size);
    return end <= size;
}

// A file that is shorter than it was when it was opened ends the input where
// it ends now; nothing past that end counts as held.
void SharedBytes::endAtMost(std::size_t end) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size >= 0) end = std::min(end, static_cast<std::size_t>(st.st_size));
    size = std::min(size, end);
    to = std::min(to, size);
    from = std::min(from, to);
}

void SharedBytes::letGoBefore(std::size_t offset) noexcept {
    if (reserved == 0) return;
    const std::size_t end = pageDown(std::min(offset, reserved));
    if (end <= letGo) return;
    ::madvise(bytes + letGo, end - letGo, MADV_DONTNEED);
    letGo = end;
    if (from < end) {
        from = end;
        to = std::max(to, from);
    }
}

}  // namespace detail

InputPosition InputPosition::ofBytes(std::string_view bytes) {
    InputPosition p;
    p.shared_ = detail::SharedBytes::make(bytes.size());
    if (!bytes.empty()) std::memcpy(p.shared_->writableData(), bytes.data(), bytes.size());
    return p;
}

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads on until the end of the file or until `bytes` holds maxBytes bytes.
void readRest(int fd, std::string& bytes, std::size_t maxBytes) {
    char buffer[65536];
    while (bytes.size() < maxBytes) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Io(systemReason(errno));
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The number of bytes a regular file says it holds, up to maxBytes; 0 for
// anything else. Only a hint: a pipe or a file that grows reads on, and a
// directory fails the read.
std::size_t expectedSize(int fd, std::size_t maxBytes) {
    struct stat st;
    if (::fstat(fd, &st) != 0) throw Io(systemReason(errno));
    if (!S_ISREG(st.st_mode) || st.st_size <= 0) return 0;
    const std::size_t expected = std::min(static_cast<std::size_t>(st.st_size), maxBytes);
    if (expected > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    return expected;
}

std::string readFile(const std::string& name, std::size_t maxBytes) {
    Descriptor d{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) throw Io(systemReason(errno));
    std::string bytes;
    bytes.reserve(expectedSize(d.fd, maxBytes));
    readRest(d.fd, bytes, maxBytes);
    return bytes;
}

}  // namespace

// A whole regular file is read on demand; the first bytes of one, or a file
// of another kind, are read straight into the shared bytes, in one piece.
InputPosition InputPosition::openFile(const std::string& name, std::size_t maxBytes) {
    Descriptor d{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) throw Io(systemReason(errno));
    const std::size_t expected = expectedSize(d.fd, maxBytes);
    InputPosition p;
    if (maxBytes == SIZE_MAX && expected > 0) {
        p.shared_ = detail::SharedBytes::reserve(d.fd, expected);
        if (p.shared_) {
            d.fd = -1;  // the shared bytes own it now
            return p;
        }
    }
    p.shared_ = detail::SharedBytes::make(expected);
    const std::size_t got = detail::readFully(d.fd, p.shared_->writableData(), expected);
    p.shared_->size = p.shared_->to = got;
    if (got < expected || got == maxBytes) return p;

    // More than the size said: the rest in pieces, then all in one block.
    std::string rest;
    readRest(d.fd, rest, maxBytes - got);
    if (rest.empty()) return p;
    if (got + rest.size() > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    InputPosition whole;
    whole.shared_ = detail::SharedBytes::make(got + rest.size());
    if (got > 0) std::memcpy(whole.shared_->writableData(), p.shared_->bytes, got);
    std::memcpy(whole.shared_->writableData() + got, rest.data(), rest.size());
    return whole;
}

// A file found shorter than it was ends sooner: each failed read moves the
// end back to where the file ends now, so the loop ends.
std::string_view InputPosition::rest() const {
    for (;;) {
        const std::size_t n = bound();
        if (n == 0) return {};
        if (has(n)) return view(n);
    }
}

std::string readWholeFile(const std::string& name) { return readFile(name, SIZE_MAX); }

}  // namespace mekalo
