#include "importers/binary_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <new>
#include <string>

#include "errors/exceptions.h"

namespace mekalo {

namespace detail {

SharedBytes* SharedBytes::make(std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
    void* block = ::operator new(sizeof(SharedBytes) + size);
    return new (block) SharedBytes{1, size};
}

void SharedBytes::release(SharedBytes* s) noexcept {
    s->~SharedBytes();
    ::operator delete(s);
}

}  // namespace detail

InputPosition InputPosition::ofBytes(std::string_view bytes) {
    InputPosition p;
    p.shared_ = detail::SharedBytes::make(bytes.size());
    if (!bytes.empty()) std::memcpy(p.shared_->data(), bytes.data(), bytes.size());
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

std::string readFile(const std::string& name, std::size_t maxBytes) {
    Descriptor d{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) throw Io();
    struct stat st;
    if (::fstat(d.fd, &st) != 0) throw Io();

    // Read in pieces until the end: the size from fstat is only a hint (a
    // pipe or a file that grows reads on), and a directory fails the read.
    std::string bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        const std::size_t expected = std::min(static_cast<std::size_t>(st.st_size), maxBytes);
        if (expected > static_cast<std::size_t>(kMaxArrayElements)) throw Size();
        bytes.reserve(expected);
    }
    char buffer[65536];
    while (bytes.size() < maxBytes) {
        ssize_t n = ::read(d.fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Io();
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxArrayElements))
            throw Size();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace

InputPosition InputPosition::openFile(const std::string& name, std::size_t maxBytes) {
    return ofBytes(readFile(name, maxBytes));
}

std::string readWholeFile(const std::string& name) { return readFile(name, SIZE_MAX); }

}  // namespace mekalo
