#include "importers/binary_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <new>
#include <string>

#include "errors/exceptions.h"
#include "values/block_pool.h"

namespace mekalo {

namespace detail {

// From the values' pool: a whole file gets a mapping of its own with huge
// pages, so reading it costs a page fault per 2 MB.
SharedBytes* SharedBytes::make(std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    void* block = poolAllocate(sizeof(SharedBytes) + size);
    if (!block) throw Size();
    auto* s = new (block) SharedBytes{1, size, nullptr, 0, 0};
    s->bytes = s->writableData();
    return s;
}

SharedBytes* SharedBytes::map(int fd, std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    ::madvise(p, size, MADV_SEQUENTIAL);  // readers walk the file front to back
    void* block = poolAllocate(sizeof(SharedBytes));
    if (!block) {
        ::munmap(p, size);
        throw Size();
    }
    return new (block) SharedBytes{1, size, static_cast<const std::uint8_t*>(p), size, 0};
}

void SharedBytes::release(SharedBytes* s) noexcept {
    if (s->mapped != 0) ::munmap(const_cast<std::uint8_t*>(s->bytes), s->mapped);
    s->~SharedBytes();
    poolFree(s);
}

void SharedBytes::letGoBefore(std::size_t offset) noexcept {
    if (mapped == 0) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, mapped) / page * page;
    if (end <= letGo) return;
    ::madvise(const_cast<std::uint8_t*>(bytes) + letGo, end - letGo, MADV_DONTNEED);
    letGo = end;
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

// Fills [to, to + n) from the file; fewer bytes when the file ends first.
std::size_t readInto(int fd, std::uint8_t* to, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t k = ::read(fd, to + got, n - got);
        if (k < 0) {
            if (errno == EINTR) continue;
            throw Io(systemReason(errno));
        }
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return got;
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

// A whole regular file is mapped; the first bytes of one, or a file of
// another kind, are read straight into the shared bytes, in one piece.
InputPosition InputPosition::openFile(const std::string& name, std::size_t maxBytes) {
    Descriptor d{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) throw Io(systemReason(errno));
    const std::size_t expected = expectedSize(d.fd, maxBytes);
    InputPosition p;
    if (maxBytes == SIZE_MAX && expected > 0) {
        p.shared_ = detail::SharedBytes::map(d.fd, expected);
        if (p.shared_) return p;
    }
    p.shared_ = detail::SharedBytes::make(expected);
    const std::size_t got = readInto(d.fd, p.shared_->writableData(), expected);
    p.shared_->size = got;
    if (got < expected || got == maxBytes) return p;

    // More than the size said: the rest in pieces, then all in one block.
    std::string rest;
    readRest(d.fd, rest, maxBytes - got);
    if (rest.empty()) return p;
    if (got + rest.size() > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    InputPosition whole;
    whole.shared_ = detail::SharedBytes::make(got + rest.size());
    if (got > 0) std::memcpy(whole.shared_->writableData(), p.shared_->data(), got);
    std::memcpy(whole.shared_->writableData() + got, rest.data(), rest.size());
    return whole;
}

std::string readWholeFile(const std::string& name) { return readFile(name, SIZE_MAX); }

}  // namespace mekalo
