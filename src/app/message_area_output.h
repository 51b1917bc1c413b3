#pragma once
// Where the progress lines go while a main window is up (main_window.h).

#include <memory>
#include <string_view>
#include <utility>

#include "errors/text_output.h"
#include "toolkit/observable_value.h"
#include "toolkit/window_system.h"

namespace mekalo {

// The progress route's sink: each text is appended to the message area's
// "text" through the string setter (its observers redraw it), then the window
// jobs run, so the text is on the screen before the writer goes on.
class MessageAreaOutput final : public TextOutput {
public:
    MessageAreaOutput(WindowSystem& windows, std::shared_ptr<StringCell> text)
        : windows_(windows), text_(std::move(text)) {}

    void write(std::string_view text) override;
    void flush() override {}

private:
    WindowSystem& windows_;
    std::shared_ptr<StringCell> text_;
};

}  // namespace mekalo
