#pragma once
// Buffered output streams over POSIX file descriptors.
//
// Every stream joins one process-wide list of open output streams when it is
// made and leaves it when it is closed; flushOpenOutStreams writes out what is
// still buffered at exit. The list is process-wide because it stands for the
// process's open descriptors, which are process-wide too.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "errors/text_output.h"

namespace mekalo {

class OutStream final : public TextOutput {
public:
    // Large enough that a writer of a file of hundreds of megabytes makes
    // few system calls.
    static constexpr std::size_t kBufferSize = 1 << 16;

    // Creates the file, or truncates it when it exists. Raises Io when it
    // cannot be opened.
    static std::unique_ptr<OutStream> openFile(const std::string& name);

    // A file written whole or not at all: the bytes go to a new temporary
    // file in the folder of `target`, which close() renames over `target`
    // once they are all written out and the file is closed. A stream
    // destroyed before that (a failure half-way), or whose close fails,
    // removes the temporary file, so a file already named `target` stays as
    // it was. The file gets the permission bits `mode` (those of the file it
    // replaces), or, without one, those of a new file (0666 less the umask).
    // Raises Io when the temporary file cannot be made.
    static std::unique_ptr<OutStream> openReplacing(const std::string& target, std::optional<unsigned> mode);

    // A stream over a descriptor the process already has (standard output,
    // standard error). Closing the stream does not close the descriptor.
    static std::unique_ptr<OutStream> overDescriptor(int fd);

    // Closes the stream if it is still open; buffered bytes are written out
    // when that can be done, and any failure is swallowed. A stream from
    // openReplacing is discarded instead: its temporary file is removed.
    ~OutStream() override;

    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;

    // Raises Io on a closed stream, SysErr when the system call fails.
    void write(std::string_view text) override;
    void writeByte(std::uint8_t byte) {
        if (fd_ < 0 || used_ == kBufferSize || (lineBuffered_ && byte == '\n')) return writeByteSlow(byte);
        buffer_[used_++] = static_cast<char>(byte);
    }
    void flush() override;
    // Room in the stream's own buffer (the buffer is written out first when
    // less is left); a room larger than the whole buffer is a text of its
    // own, written at the commit. Raises Io on a closed stream.
    char* room(std::size_t n) override;
    void commit(const char* end) override;

    // Flushes and closes (and, for a stream from openReplacing, puts the file
    // in place); the stream leaves the list of open streams even when this
    // fails (the failure, SysErr with the system's reason, is raised after
    // the descriptor is closed). Closing a closed stream does nothing.
    void close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }
    // Bytes written through this stream so far, buffered or not.
    std::uint64_t bytesWritten() const { return written_ + used_; }

private:
    OutStream(int fd, bool ownsFd, std::string name);
    void writeByteSlow(std::uint8_t byte);
    void writeOut(const char* data, std::size_t size);
    void leaveList();
    // Closes the descriptor without writing out the buffer and removes the
    // temporary file of a stream from openReplacing.
    void discard() noexcept;

    friend void flushOpenOutStreams();
    friend std::size_t openOutStreamCount();

    int fd_;
    bool ownsFd_;
    bool lineBuffered_;
    std::string name_;
    // For a stream from openReplacing: the temporary file being written.
    std::string temporary_;
    std::uint64_t written_ = 0;
    std::size_t used_ = 0;
    // The room handed out lies outside the buffer (it was larger).
    bool roomOutside_ = false;
    char buffer_[kBufferSize];
    OutStream* prev_ = nullptr;
    OutStream* next_ = nullptr;
};

// Writes out the buffered bytes of every open output stream, in the order the
// streams were opened. A failing stream does not keep the others from being
// flushed; afterwards the first failure is raised.
void flushOpenOutStreams();

// Number of streams currently in the list of open output streams.
std::size_t openOutStreamCount();

}  // namespace mekalo
