#include "errors/out_stream.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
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
    if (gTail) gTail->next_ = this;
    else gHead = this;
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

namespace {

// A name for a temporary file in the folder of `target` that no other file
// has: a hidden, short name (the target's own name may already be as long as
// a name can be) from the process number and a count.
std::string temporaryNameBeside(const std::string& target, std::uint64_t count) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + ".mekalo-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".tmp";
}

std::uint64_t gTemporaryCount = 0;

}  // namespace

std::unique_ptr<OutStream> OutStream::openReplacing(const std::string& target, std::optional<unsigned> mode) {
    std::string temporary;
    int fd = -1;
    // Another process may hold a name of the same form; the next count is tried.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = temporaryNameBeside(target, gTemporaryCount++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EINTR && (errno != EEXIST || attempt >= 100)) throw Io(systemReason(errno));
    }
    // A file that replaces another keeps its permissions; failing that, it
    // keeps those of a new file.
    if (mode) (void)::fchmod(fd, static_cast<mode_t>(*mode));
    try {
        std::unique_ptr<OutStream> stream(new OutStream(fd, true, target));
        stream->temporary_ = std::move(temporary);
        return stream;
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
}

std::unique_ptr<OutStream> OutStream::overDescriptor(int fd) {
    return std::unique_ptr<OutStream>(new OutStream(fd, false, "<fd " + std::to_string(fd) + ">"));
}

OutStream::~OutStream() {
    if (!temporary_.empty()) {
        discard();
        return;
    }
    try {
        close();
    } catch (...) {
        // Nothing can be reported from a destructor; the stream is closed anyway.
    }
}

void OutStream::leaveList() {
    if (prev_) prev_->next_ = next_;
    else gHead = next_;
    if (next_) next_->prev_ = prev_;
    else gTail = prev_;
    prev_ = next_ = nullptr;
}

void OutStream::discard() noexcept {
    if (fd_ < 0) return;
    leaveList();
    ::close(fd_);
    fd_ = -1;
    used_ = 0;
    ::unlink(temporary_.c_str());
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

char* OutStream::room(std::size_t n) {
    if (fd_ < 0) throw Io();
    roomOutside_ = n > kBufferSize;
    if (roomOutside_) {
        flush();
        return TextOutput::room(n);
    }
    if (n > kBufferSize - used_) flush();
    return buffer_ + used_;
}

void OutStream::commit(const char* end) {
    if (roomOutside_) {
        roomOutside_ = false;
        TextOutput::commit(end);
        return;
    }
    const char* start = buffer_ + used_;
    used_ = static_cast<std::size_t>(end - buffer_);
    if (lineBuffered_ && std::memchr(start, '\n', static_cast<std::size_t>(end - start))) flush();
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
    leaveList();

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
    if (!temporary_.empty()) {
        // Complete and closed: only now does the file take its name.
        if (!failure && ::rename(temporary_.c_str(), name_.c_str()) != 0) failure = SysErr(systemReason(errno));
        if (failure) ::unlink(temporary_.c_str());
    }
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
