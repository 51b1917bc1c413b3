#include "errors/output_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "errors/exceptions.h"
#include "file_failure_text.h"
#include "support/test_support.h"

using namespace mekalo;
using mekalo::test::fileFailureOf;
using mekalo::test::readFileBytes;
using mekalo::test::TempDir;
using mekalo::test::writeFileBytes;

namespace fs = std::filesystem;

namespace {

// The names in a folder: a temporary file left behind shows here.
std::set<std::string> namesIn(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    return names;
}

unsigned permissions(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// The largest file this process may write, lowered for one scope, with the
// signal that would end the process ignored so that the write fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
    bool ok_ = false;
};

}  // namespace

TEST(OutputFile, AFileTakesItsNameOnlyWhenCompleteAndClosed) {
    TempDir dir;
    const fs::path file = dir / "out.lwo";
    const std::size_t streams = openOutStreamCount();
    {
        auto out = openOutputFile(file.string());
        out->write("new contents");
        out->flush();
        EXPECT_FALSE(fs::exists(file));  // written, not yet complete
        out->close();
    }
    EXPECT_EQ(readFileBytes(file), "new contents");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"out.lwo"});

    // An older file stays as it was until the new one is closed.
    {
        auto out = openOutputFile(file.string());
        out->write(std::string(3 * OutStream::kBufferSize, 'x'));
        EXPECT_EQ(readFileBytes(file), "new contents");
        out->close();
    }
    EXPECT_EQ(readFileBytes(file), std::string(3 * OutStream::kBufferSize, 'x'));
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"out.lwo"});
    EXPECT_EQ(openOutStreamCount(), streams);
}

// A writer that fails half-way lets its stream go without closing it: the
// older file stays byte for byte, and nothing is left beside it.
TEST(OutputFile, AStreamLetGoBeforeItIsClosedLeavesTheOlderFile) {
    TempDir dir;
    const fs::path file = dir / "scene.rib";
    const std::string older("older\0file", 10);
    writeFileBytes(file, older);
    const std::size_t streams = openOutStreamCount();
    {
        auto out = openOutputFile(file.string());
        out->write(std::string(5 * OutStream::kBufferSize, 'y'));
        out->write("half");
    }
    EXPECT_EQ(readFileBytes(file), older);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"scene.rib"});
    // A new name is never made at all.
    { openOutputFile((dir / "new.t3d").string())->write("partial"); }
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"scene.rib"});
    EXPECT_EQ(openOutStreamCount(), streams);
}

// A disk that fills half-way through: the writes fail with the system's
// reason, the older file stays and the temporary file goes.
TEST(OutputFile, AWriteThatFailsHalfWayLeavesTheOlderFile) {
    TempDir dir;
    const fs::path file = dir / "big.lwo";
    const std::string older(1000, 'o');
    writeFileBytes(file, older);
    auto out = openOutputFile(file.string());
    std::string failure;
    {
        FileSizeLimit limit(8 * OutStream::kBufferSize);
        if (!limit.ok()) GTEST_SKIP() << "the file size limit cannot be lowered";
        failure = fileFailureOf([&] {
            for (int k = 0; k < 64; ++k) out->write(std::string(OutStream::kBufferSize, 'n'));
            out->close();
        });
    }
    EXPECT_EQ(failure, "SysErr: File too large");
    out.reset();
    EXPECT_EQ(readFileBytes(file), older);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"big.lwo"});

    // The same failure met only when the last bytes go out at the close.
    out = openOutputFile(file.string());
    {
        FileSizeLimit limit(8);
        out->write("more than eight bytes");
        failure = fileFailureOf([&] { out->close(); });
    }
    EXPECT_EQ(failure, "SysErr: File too large");
    EXPECT_FALSE(out->isOpen());
    EXPECT_EQ(readFileBytes(file), older);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"big.lwo"});
}

// A device is written directly: there is no file to keep, and a full disk
// says so.
TEST(OutputFile, DevFullThroughASymbolicLinkSaysTheDiskIsFull) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    TempDir dir;
    fs::create_symlink("/dev/full", dir / "out.lwo");
    auto out = openOutputFile((dir / "out.lwo").string());
    out->write("bytes");
    EXPECT_EQ(fileFailureOf([&] { out->close(); }), "SysErr: No space left on device");
    EXPECT_TRUE(fs::is_symlink(dir / "out.lwo"));
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"out.lwo"});
}

// A link to a regular file: the file it leads to is replaced, in its own
// folder, and the link stays a link.
TEST(OutputFile, ALinkToAFileReplacesTheFileAndStays) {
    TempDir dir;
    fs::create_directory(dir / "real");
    writeFileBytes(dir / "real" / "scene.rib", "old");
    fs::create_symlink(dir / "real" / "scene.rib", dir / "link.rib");
    auto out = openOutputFile((dir / "link.rib").string());
    out->write("new");
    out->close();
    EXPECT_TRUE(fs::is_symlink(dir / "link.rib"));
    EXPECT_EQ(readFileBytes(dir / "real" / "scene.rib"), "new");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"link.rib", "real"}));
    EXPECT_EQ(fs::directory_iterator(dir / "real")->path().filename(), "scene.rib");
}

TEST(OutputFile, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsPermissions) {
    TempDir dir;
    const mode_t old = ::umask(022);
    openOutputFile((dir / "new.lwo").string())->close();
    writeFileBytes(dir / "private.lwo", "secret");
    fs::permissions(dir / "private.lwo", fs::perms::owner_read | fs::perms::owner_write);
    openOutputFile((dir / "private.lwo").string())->close();
    ::umask(old);
    EXPECT_EQ(permissions(dir / "new.lwo"), 0644u);
    EXPECT_EQ(permissions(dir / "private.lwo"), 0600u);
    EXPECT_EQ(readFileBytes(dir / "private.lwo"), "");
}

TEST(OutputFile, NamesThatCannotBeWrittenAreRefusedWithTheReason) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    struct Case {
        std::string name;
        std::string failure;
    };
    const Case cases[] = {
        {(dir / "missing" / "x.lwo").string(), "Io: No such file or directory"},
        {(dir / "folder").string(), "Io: Is a directory"},
        {"", "Io: No such file or directory"},
        // The system would take the name up to the NUL: another file.
        {(dir / "first.t3d").string() + std::string("\0.bak", 5), "Io: The file name holds a NUL byte"},
    };
    const std::size_t streams = openOutStreamCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileFailureOf([&] { openOutputFile(c.name); }), c.failure);
    }
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"folder"});
    EXPECT_EQ(openOutStreamCount(), streams);
}

// An output that leads to its own source would destroy it: refused before
// anything is opened, by any name that leads there.
TEST(OutputFile, TheSourceFileIsNeverReplaced) {
    TempDir dir;
    writeFileBytes(dir / "box.lwo", "source");
    fs::create_symlink(dir / "box.lwo", dir / "link.lwo");
    fs::create_hard_link(dir / "box.lwo", dir / "hard.lwo");
    TargetCell errorTarget{target::RaiseError{}};
    const std::string source = (dir / "box.lwo").string();
    for (const std::string& output :
         {source, (dir / "." / "box.lwo").string(), (dir / "link.lwo").string(), (dir / "hard.lwo").string()}) {
        SCOPED_TRACE(output);
        EXPECT_EQ(fileFailureOf([&] { openOutputFile(output, source, errorTarget); }),
                  "Error: Output file is the same as the source file " + output + "!\n");
    }
    EXPECT_EQ(readFileBytes(dir / "box.lwo"), "source");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"box.lwo", "hard.lwo", "link.lwo"}));
    // Another file, or no source at all, opens as usual.
    openOutputFile((dir / "box.rib").string(), source, errorTarget)->close();
    openOutputFile((dir / "box.sl").string(), "", errorTarget)->close();
    EXPECT_TRUE(fs::exists(dir / "box.rib"));
    EXPECT_TRUE(fs::exists(dir / "box.sl"));
}
