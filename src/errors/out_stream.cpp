#include "errors/out_stream.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

// The list of open output streams, oldest first.
OutStream* gHead = nullptr;
OutStream* gTail = nullptr;

}  // namespace

OutStream::OutStream(int fd, bool ownsFd, std::string name)
    : fd_(fd), ownsFd_(ownsFd), lineBuffered_(::isatty(fd) == 1), name_(std::move(name)) {
    prev_ = gTail;
    if (gTail) gTail->next_ = this; else gHead = this;
    gTail = this;
}

std::unique_ptr<OutStream> OutStream::openFile(const std::string& name) {
    int fd;
    do {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw Io(systemReason(errno));
    try {
        return std::unique_ptr<OutStream>(new OutStream(fd, true, name));
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::unique_ptr<OutStream> OutStream::overDescriptor(int fd) {
    return std::unique_ptr<OutStream>(new OutStream(fd, false, "<fd " + std::to_string(fd) + ">"));
}

OutStream::~OutStream() {
    try {
        close();
    } catch (...) {
        // Nothing can be reported from a destructor; the stream is closed anyway.
    }
}

void OutStream::writeOut(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        // 0 for a non-empty write would loop for ever.
        if (n <= 0) throw SysErr(systemReason(n < 0 ? errno : EIO));
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
}

void OutStream::write(std::string_view text) {
    if (fd_ < 0) throw Io();
    // An empty view may carry a null pointer, which memcpy must never see.
    if (text.empty()) return;
    if (text.size() > kBufferSize - used_) {
        flush();
        if (text.size() >= kBufferSize) {
            writeOut(text.data(), text.size());
            return;
        }
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
    if (lineBuffered_ && text.find('\n') != std::string_view::npos) flush();
}

void OutStream::writeByteSlow(std::uint8_t byte) {
    char c = static_cast<char>(byte);
    write(std::string_view(&c, 1));
}

void OutStream::flush() {
    if (fd_ < 0) throw Io();
    if (used_ == 0) return;
    std::size_t n = used_;
    used_ = 0;  // a failed write is not retried at the next flush
    writeOut(buffer_, n);
}

void OutStream::close() {
    if (fd_ < 0) return;
    // Leave the list first, so a failure below never leaves a closed stream in it.
    if (prev_) prev_->next_ = next_; else gHead = next_;
    if (next_) next_->prev_ = prev_; else gTail = prev_;
    prev_ = next_ = nullptr;

    // The first failure is the one raised, with its reason.
    std::optional<SysErr> failure;
    try {
        flush();
    } catch (const SysErr& e) {
        failure = e;
    } catch (...) {
        failure = SysErr();
    }
    int fd = fd_;
    fd_ = -1;
    if (ownsFd_ && ::close(fd) != 0 && !failure) failure = SysErr(systemReason(errno));
    if (failure) throw *failure;
}

void flushOpenOutStreams() {
    std::exception_ptr firstFailure;
    for (OutStream* s = gHead; s; s = s->next_) {
        try {
            s->flush();
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

std::size_t openOutStreamCount() {
    std::size_t n = 0;
    for (OutStream* s = gHead; s; s = s->next_) ++n;
    return n;
}

}  // namespace mekalo
