#pragma once
// Helpers shared by every test executable: where the real object files are,
// and a private temporary directory per test.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace mekalo::test {

// The folder of real object files (set at configure time with MEKALO_FIXTURES_DIR).
std::filesystem::path fixturesDir();

// True when the fixtures folder exists; tests that need it skip otherwise.
bool haveFixtures();

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Whole file as bytes; fails the current test when it cannot be read.
std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace mekalo::test

// Skips the current test, with a message, when the fixtures folder is absent.
#define MEKALO_REQUIRE_FIXTURES()                                                                   \
    do {                                                                                            \
        if (!::mekalo::test::haveFixtures())                                                        \
            GTEST_SKIP() << "fixtures folder not found: " << ::mekalo::test::fixturesDir().string() \
                         << " (configure with -DMEKALO_FIXTURES_DIR=...)";                          \
    } while (0)
