#pragma once
// Helpers of the binding's tests: surfaces shown as rows of characters, and a
// working directory of the test's own for the log files.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdl/sdl_binding.h"
#include "support/test_support.h"

namespace mekalo::test {

using Rows = std::vector<std::string>;

// A surface's pixels read through the binding, one string per row: '.' for
// the value 0, otherwise the character the legend gives the value ('#' when
// it gives none).
inline Rows rowsOf(SDLFuncs::Binding& sdl, SDL_Surface* surface, const std::map<std::uint32_t, char>& legend = {}) {
    Rows rows;
    for (int y = 0; y < sdl.mltSDLSurface_GetHeight(surface); ++y) {
        std::string row;
        for (int x = 0; x < sdl.mltSDLSurface_GetWidth(surface); ++x) {
            std::uint32_t value = sdl.mltQor_GetPixel(surface, x, y);
            auto it = legend.find(value);
            row += value == 0 ? '.' : it == legend.end() ? '#' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// Makes a fresh temporary directory the working directory while it lives.
class InTempWorkingDirectory {
public:
    InTempWorkingDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    ~InTempWorkingDirectory() { std::filesystem::current_path(previous_); }

    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

private:
    std::filesystem::path previous_;
    TempDir dir_;
};

// Sets an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (hadOld_) ::setenv(name_.c_str(), old_.c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool hadOld_ = false;
};

}  // namespace mekalo::test
