/*
 * Records each dialog message after the test's hook, which may throw first.
 */
#include "support/recording_dialogs.h"

namespace mekalo::test {

void RecordingDialogs::reportInDialog(const std::string& message) {
    if (onDialog) onDialog(message);
    shown.push_back(message);
}

}  // namespace mekalo::test
