#pragma once
// Helpers of the image and font tests: the program's resources installed in
// a working directory of the test's own, and checks of the errors raised.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "controls/app_config.h"
#include "errors/exceptions.h"
#include "sdl/sdl_test_support.h"

namespace mekalo::test {

// The files the program ships (data/ui).
inline const std::filesystem::path kUiDataDir = MEKALO_UI_DATA_DIR;

// A copy of data/ui as the working directory while it lives, as the program
// is installed, with its app.config read.
class InstalledUi {
public:
    InstalledUi() {
        std::filesystem::copy(kUiDataDir, cwd / "", std::filesystem::copy_options::recursive);
        config = readAppConfig();
    }

    InTempWorkingDirectory cwd;
    std::optional<AppConfig> config;
};

// The step raises EGeneric with that bug flag, kind and message.
inline void expectGenericError(const std::function<void()>& step, bool isBug, const std::string& kind,
                               const std::string& message) {
    try {
        step();
        ADD_FAILURE() << "nothing raised, expected: " << message;
    } catch (const EGeneric& e) {
        EXPECT_EQ(e.value.isBug, isBug);
        EXPECT_EQ(e.value.typeName, kind);
        EXPECT_EQ(e.value.message, message);
    }
}

}  // namespace mekalo::test
