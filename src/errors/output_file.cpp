#include "errors/output_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "errors/exceptions.h"

namespace mekalo {

namespace {

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file a symbolic link finally leads to; the name itself otherwise.
std::string followLinks(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    char resolved[PATH_MAX];
    return ::realpath(name.c_str(), resolved) ? std::string(resolved) : name;
}

}  // namespace

std::unique_ptr<OutStream> openOutputFile(const std::string& name) {
    if (name.find('\0') != std::string::npos) throw Io("The file name holds a NUL byte");
    if (name.empty()) throw Io(systemReason(ENOENT));
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        // Nothing of that name yet (or a link that leads nowhere, which the
        // system would follow to create its file): a new file. Any other
        // reason the name cannot be looked at, the direct open reports.
        if (errno != ENOENT) return OutStream::openFile(name);
        struct stat link {};
        if (::lstat(name.c_str(), &link) == 0) return OutStream::openFile(name);
        return OutStream::openReplacing(name, std::nullopt);
    }
    if (!S_ISREG(st.st_mode)) return OutStream::openFile(name);
    return OutStream::openReplacing(followLinks(name), static_cast<unsigned>(st.st_mode & 07777));
}

std::unique_ptr<OutStream> openOutputFile(const std::string& name, const std::string& sourceName,
                                          TargetCell& errorTarget) {
    refuseSourceAsOutput(name, sourceName, errorTarget);
    return openOutputFile(name);
}

void refuseSourceAsOutput(const std::string& outputName, const std::string& sourceName, TargetCell& errorTarget) {
    if (sameFile(sourceName, outputName))
        reportFailure(kSeverityError, errorTarget, "Output file is the same as the source file " + outputName + "!\n");
}

}  // namespace mekalo
