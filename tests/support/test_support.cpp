/*
 * Gives tests the fixtures location, a self-removing temporary directory, and whole-file read and
 * write helpers that report failures through gtest instead of throwing.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace mekalo::test {

std::filesystem::path fixturesDir() { return std::filesystem::path(MEKALO_FIXTURES_DIR); }

bool haveFixtures() {
    std::error_code ec;
    return std::filesystem::is_directory(fixturesDir(), ec);
}

TempDir::TempDir() {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    auto base = std::filesystem::temp_directory_path();
    // Draws random names until create_directory makes a new directory; a name that already exists
    // makes it return false, so the loop tries again.
    for (;;) {
        auto candidate = base / ("mekalo-test-" + std::to_string(gen()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Opening with trunc replaces any earlier contents of the file.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << file;
}

}  // namespace mekalo::test
