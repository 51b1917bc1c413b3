/*
 * Checks OutStream, a buffered output stream over a new file or an existing descriptor. A file
 * stream truncates on open and holds bytes in a buffer of kBufferSize until a flush, a close, an
 * overflow or its destruction. A stream over a terminal writes out at each line end. A writer can
 * ask for room in the buffer, make its text in place, and commit where that text ends. Open
 * streams stay on a list that flushOpenOutStreams writes out and that closing leaves. A failed
 * open and any use of a closed stream raise Io, and a failing write raises SysErr with the
 * system's reason.
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "errors/out_stream.h"
#include "file_failure_text.h"
#include "support/test_support.h"

using namespace mekalo;
using mekalo::test::fileFailureOf;
using mekalo::test::readFileBytes;
using mekalo::test::TempDir;
using mekalo::test::writeFileBytes;

namespace {

// The size on disk counts only bytes written out, never those still in the buffer.
std::size_t sizeOf(const std::filesystem::path& p) { return std::filesystem::file_size(p); }

TEST(OutStream, CreatesOrTruncatesAndBuffersUntilFlushed) {
    TempDir dir;
    auto path = dir / "out.txt";
    writeFileBytes(path, "old contents that must go");
    auto s = OutStream::openFile(path.string());
    // Opening truncates at once, before anything is written.
    EXPECT_EQ(readFileBytes(path), "");
    s->write("Reading ");
    s->write(std::string_view());  // an empty view without storage writes nothing
    s->write("");
    s->writeByte('a');
    EXPECT_EQ(readFileBytes(path), "");  // a file is not line-buffered
    // bytesWritten counts buffered bytes too: "Reading " is 8, plus 'a' makes 9, and the empty
    // writes add nothing.
    EXPECT_EQ(s->bytesWritten(), 9u);
    s->flush();
    EXPECT_EQ(readFileBytes(path), "Reading a");
    s->write("\nrest");
    s.reset();  // closing writes out what is left
    EXPECT_EQ(readFileBytes(path), "Reading a\nrest");
}

// kBufferSize - 1 bytes plus 'b' fill the buffer exactly without writing it out. 'c' sends out the
// full buffer first. A write larger than the buffer then goes out with the pending 'c', giving
// kBufferSize + 1 + 3 * kBufferSize bytes.
TEST(OutStream, WritesOutWhenTheBufferOverflows) {
    TempDir dir;
    auto path = dir / "out.bin";
    auto s = OutStream::openFile(path.string());
    s->write(std::string(OutStream::kBufferSize - 1, 'a'));
    s->writeByte('b');
    EXPECT_EQ(sizeOf(path), 0u);  // exactly full
    s->writeByte('c');
    EXPECT_EQ(sizeOf(path), OutStream::kBufferSize);
    s->write(std::string(3 * OutStream::kBufferSize, 'd'));  // larger than the buffer: straight out
    EXPECT_EQ(sizeOf(path), 4 * OutStream::kBufferSize + 1);
    s->close();
    std::string bytes = readFileBytes(path);
    // 'b' ends the first buffer at kBufferSize - 1, 'c' follows it, and then the run of 'd'
    // begins.
    EXPECT_EQ(bytes.substr(OutStream::kBufferSize - 1, 3), "bcd");
    EXPECT_EQ(s->bytesWritten(), 4 * OutStream::kBufferSize + 1);
}

// A writer that makes its text in place writes into the stream's own
// buffer; the buffer goes out first when the room asked for is not left.
TEST(OutStream, WritesInPlaceIntoItsBuffer) {
    TempDir dir;
    auto path = dir / "out.t3d";
    auto s = OutStream::openFile(path.string());
    s->write("Begin ");
    // room returns space for at least 16 bytes, but commit takes the end of what was used, so only
    // 10 bytes count, making 6 + 10 = 16.
    char* p = s->room(16);
    std::memcpy(p, "PolyList\r\n", 10);
    s->commit(p + 10);
    EXPECT_EQ(sizeOf(path), 0u);
    EXPECT_EQ(s->bytesWritten(), 16u);
    // The buffer now holds 16 + kBufferSize - 20 bytes, which leaves 4 bytes free.
    s->write(std::string(OutStream::kBufferSize - 20, 'a'));
    p = s->room(8);  // 4 bytes left: the buffer goes out first
    EXPECT_EQ(sizeOf(path), OutStream::kBufferSize - 4);
    std::memcpy(p, "bcd", 3);
    s->commit(p + 3);
    // A room larger than the whole buffer.
    p = s->room(OutStream::kBufferSize + 1);
    // A room larger than the whole buffer first writes out the 3 pending bytes, so the file holds
    // kBufferSize - 4 + 3 bytes.
    EXPECT_EQ(sizeOf(path), OutStream::kBufferSize - 1);
    std::memset(p, 'e', OutStream::kBufferSize + 1);
    s->commit(p + OutStream::kBufferSize + 1);
    p = s->room(1);
    *p = 'f';
    s->commit(p + 1);
    s->close();
    const std::string bytes = readFileBytes(path);
    // (kBufferSize - 1) + (kBufferSize + 1) + 1 bytes, with the 'f' last.
    EXPECT_EQ(bytes.size(), 2 * OutStream::kBufferSize + 1);
    EXPECT_EQ(bytes.substr(0, 16), "Begin PolyList\r\n");
    EXPECT_EQ(bytes.substr(OutStream::kBufferSize - 5, 5), "abcde");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "ef");
    // room is refused once the stream is closed, just like writing.
    EXPECT_THROW(s->room(1), Io);
}

// The Io reason is the system's own text: a missing folder and an empty path both report that no
// such file exists, and a directory reports that it is one.
TEST(OutStream, OpenFailureRaisesIoWithTheSystemsReason) {
    TempDir dir;
    EXPECT_EQ(fileFailureOf([&] { OutStream::openFile((dir / "no-such-folder" / "x").string()); }),
              "Io: No such file or directory");
    EXPECT_EQ(fileFailureOf([] { OutStream::openFile(""); }), "Io: No such file or directory");
    EXPECT_EQ(fileFailureOf([&] { OutStream::openFile(dir.path().string()); }), "Io: Is a directory");
}

TEST(OutStream, ClosedStreamRaisesIo) {
    TempDir dir;
    auto s = OutStream::openFile((dir / "x").string());
    s->close();
    EXPECT_FALSE(s->isOpen());
    EXPECT_THROW(s->write("x"), Io);
    // Even an empty write raises on a closed stream, while on an open one it writes nothing.
    EXPECT_THROW(s->write(std::string_view()), Io);
    EXPECT_THROW(s->writeByte('x'), Io);
    EXPECT_THROW(s->flush(), Io);
    // A second close does not raise.
    EXPECT_NO_THROW(s->close());
    // The Io raised by the sink passes out of Excn::output unchanged.
    EXPECT_THROW(Excn::output([&](std::string_view p) { s->write(p); }, Match()), Io);
}

TEST(OutStream, OpenStreamsAreListedUntilClosed) {
    TempDir dir;
    // Counts are taken relative to before, so streams opened elsewhere do not affect the check.
    std::size_t before = openOutStreamCount();
    auto a = OutStream::openFile((dir / "a").string());
    // dup gives the stream a descriptor of its own that the test can close afterwards.
    int descriptor = ::dup(1);
    auto b = OutStream::overDescriptor(descriptor);
    auto c = OutStream::openFile((dir / "c").string());
    EXPECT_EQ(openOutStreamCount(), before + 3);
    a->write("A");
    c->write("C");
    flushOpenOutStreams();
    EXPECT_EQ(readFileBytes(dir / "a"), "A");
    EXPECT_EQ(readFileBytes(dir / "c"), "C");
    b->close();  // leaves a descriptor it did not open open
    // The close succeeds, which shows the descriptor was still open after b closed.
    EXPECT_EQ(::close(descriptor), 0);
    EXPECT_EQ(openOutStreamCount(), before + 2);
    // Destroying a stream takes it off the list, just as closing does.
    c.reset();
    a->close();
    EXPECT_EQ(openOutStreamCount(), before);
}

TEST(OutStream, FailingWritesRaiseSysErrAndTheOtherStreamsAreStillFlushed) {
    // Each write to /dev/full fails with no space left, which gives a failing write on demand.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    TempDir dir;
    auto full = OutStream::openFile("/dev/full");
    auto file = OutStream::openFile((dir / "f").string());
    full->write("lost");
    file->write("kept");
    // The failure is raised, and yet the other stream's bytes still reach its file.
    EXPECT_EQ(fileFailureOf([] { flushOpenOutStreams(); }), "SysErr: No space left on device");
    EXPECT_EQ(readFileBytes(dir / "f"), "kept");
    // The failed bytes are not written a second time.
    EXPECT_NO_THROW(full->flush());
    full->write("x");
    std::size_t before = openOutStreamCount();
    // Closing with pending bytes raises SysErr, but the stream ends up closed and off the list
    // anyway.
    EXPECT_EQ(fileFailureOf([&] { full->close(); }), "SysErr: No space left on device");
    EXPECT_FALSE(full->isOpen());
    EXPECT_EQ(openOutStreamCount(), before - 1);
    // After that close, even a write larger than the buffer raises Io, not SysErr.
    EXPECT_THROW(full->write(std::string(2 * OutStream::kBufferSize, 'x')), Io);
}

// A pseudo terminal in raw mode: what the stream writes arrives unchanged at the master side.
class Terminal {
public:
    // Opens a master, grants and unlocks it, opens the slave and puts it in raw mode, so no output
    // processing changes the bytes on their way. Any failing step leaves slave_ at -1, so ok() is
    // false and the tests skip.
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (!name) return;
        slave_ = ::open(name, O_RDWR | O_NOCTTY);
        if (slave_ < 0) return;
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    ~Terminal() {
        // Only descriptors that were actually opened are closed.
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return slave_ >= 0; }
    int slave() const { return slave_; }
    // What has arrived so far, waiting at most a moment for it.
    std::string received() {
        // Reads until 200 ms pass with nothing new, so each call returns what arrived since the
        // previous call.
        std::string all;
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
            char buf[256];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            all.append(buf, static_cast<std::size_t>(n));
        }
        return all;
    }

private:
    // -1 marks a descriptor that was never opened.
    int master_ = -1;
    int slave_ = -1;
};

TEST(OutStream, LineBufferedOnATerminal) {
    Terminal tty;
    if (!tty.ok()) GTEST_SKIP() << "no pseudo terminal available";
    auto s = OutStream::overDescriptor(tty.slave());
    s->write("Reading ");
    EXPECT_EQ(tty.received(), "");
    // A write that holds a line end sends the whole buffer, including "Conv" after the line end.
    s->write("a.lwo\nConv");
    EXPECT_EQ(tty.received(), "Reading a.lwo\nConv");
    s->write("erting");
    s->writeByte('\n');
    // A line end written as a single byte also sends the line.
    EXPECT_EQ(tty.received(), "erting\n");
    // Text made in place goes out at its line end too.
    char* p = s->room(8);
    std::memcpy(p, "Done", 4);
    s->commit(p + 4);
    // Text committed without a line end stays in the buffer.
    EXPECT_EQ(tty.received(), "");
    p = s->room(8);
    std::memcpy(p, "!\n", 2);
    s->commit(p + 2);
    // A commit that brings a line end sends the held text along with it.
    EXPECT_EQ(tty.received(), "Done!\n");
    s->close();
}

}  // namespace
