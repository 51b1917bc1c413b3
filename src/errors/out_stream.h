#pragma once
// Buffered output streams over POSIX file descriptors.
//
// Every stream joins one process-wide list of open output streams when it is
// made and leaves it when it is closed; flushOpenOutStreams writes out what is
// still buffered at exit. The list is process-wide because it stands for the
// process's open descriptors, which are process-wide too.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "errors/text_output.h"

namespace mekalo {

class OutStream final : public TextOutput {
public:
    static constexpr std::size_t kBufferSize = 4096;

    // Creates the file, or truncates it when it exists. Raises Io when it
    // cannot be opened.
    static std::unique_ptr<OutStream> openFile(const std::string& name);

    // A stream over a descriptor the process already has (standard output,
    // standard error). Closing the stream does not close the descriptor.
    static std::unique_ptr<OutStream> overDescriptor(int fd);

    // Closes the stream if it is still open; buffered bytes are written out
    // when that can be done, and any failure is swallowed.
    ~OutStream() override;

    OutStream(const OutStream&) = delete;
    OutStream& operator=(const OutStream&) = delete;

    // Raises Io on a closed stream, SysErr when the system call fails.
    void write(std::string_view text) override;
    void writeByte(std::uint8_t byte) {
        if (fd_ < 0 || used_ == kBufferSize || (lineBuffered_ && byte == '\n'))
            return writeByteSlow(byte);
        buffer_[used_++] = static_cast<char>(byte);
    }
    void flush() override;

    // Flushes and closes; the stream leaves the list of open streams even when
    // the flush fails (the failure is raised after the descriptor is closed).
    // Closing a closed stream does nothing.
    void close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }
    // Bytes written through this stream so far, buffered or not.
    std::uint64_t bytesWritten() const { return written_ + used_; }

private:
    OutStream(int fd, bool ownsFd, std::string name);
    void writeByteSlow(std::uint8_t byte);
    void writeOut(const char* data, std::size_t size);

    friend void flushOpenOutStreams();
    friend std::size_t openOutStreamCount();

    int fd_;
    bool ownsFd_;
    bool lineBuffered_;
    std::string name_;
    std::uint64_t written_ = 0;
    std::size_t used_ = 0;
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
