#pragma once
// Where text goes: the reporter's stream targets, the progress route and the
// writers all write through this interface, so a test or the message area can
// stand in for a file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace mekalo {

class TextOutput {
public:
    virtual ~TextOutput() = default;
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;

    // Writing in place, for a writer that makes much text in small pieces:
    // room(n) gives room for n more characters after what was written, and
    // commit(end) takes what was written into it, up to `end`. Nothing else
    // is written to the output between the two. An output with a buffer of
    // its own hands out that buffer; any other one gets a text kept here,
    // which commit writes. That text only grows, and is not cleared: the
    // writer fills what it takes.
    virtual char* room(std::size_t n) {
        if (n > roomSize_) {
            room_ = std::make_unique_for_overwrite<char[]>(n);
            roomSize_ = n;
        }
        return room_.get();
    }
    virtual void commit(const char* end) {
        write(std::string_view(room_.get(), static_cast<std::size_t>(end - room_.get())));
    }

private:
    std::unique_ptr<char[]> room_;
    std::size_t roomSize_ = 0;
};

// Collects everything written, and counts the flushes.
class StringOutput final : public TextOutput {
public:
    void write(std::string_view text) override { text_.append(text); }
    void flush() override { ++flushes_; }
    char* room(std::size_t n) override {
        const std::size_t start = text_.size();
        text_.resize(start + n);
        return text_.data() + start;
    }
    void commit(const char* end) override { text_.resize(static_cast<std::size_t>(end - text_.data())); }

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
