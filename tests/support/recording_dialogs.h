#pragma once
// A dialog route for tests: instead of opening a dialog it records the
// message, so a test can read back what the user would have been shown.

#include <functional>
#include <string>
#include <vector>

#include "errors/report.h"

namespace mekalo::test {

class RecordingDialogs final : public DialogRoute {
public:
    void reportInDialog(const std::string& message) override;

    std::vector<std::string> shown;  // every message, in the order reported
    // Runs before the message is recorded; a test sets it to make opening the
    // dialog fail or to change targets from inside a report.
    std::function<void(const std::string&)> onDialog;
};

}  // namespace mekalo::test
