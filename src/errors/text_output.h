#pragma once
// Where text goes: the reporter's stream targets, the progress route and the
// writers all write through this interface, so a test or the message area can
// stand in for a file.

#include <string>
#include <string_view>

namespace mekalo {

class TextOutput {
public:
    virtual ~TextOutput() = default;
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;
};

// Collects everything written, and counts the flushes.
class StringOutput final : public TextOutput {
public:
    void write(std::string_view text) override { text_.append(text); }
    void flush() override { ++flushes_; }

    const std::string& text() const { return text_; }
    int flushes() const { return flushes_; }
    void clear() {
        text_.clear();
        flushes_ = 0;
    }

private:
    std::string text_;
    int flushes_ = 0;
};

}  // namespace mekalo
