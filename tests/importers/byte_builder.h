#pragma once
// Builds binary test files byte by byte, so a test shows the bytes that
// matter: big-endian numbers for IFF, little-endian ones for image headers,
// and IFF chunks and sub-chunks with their pads.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mekalo::test {

class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<int> bytes) {
        for (int b : bytes) u8(b);
    }

    Bytes& u8(int b) {
        s_ += static_cast<char>(static_cast<unsigned char>(b));
        return *this;
    }
    Bytes& be16(std::uint32_t v) { return u8(int((v >> 8) & 0xFF)).u8(int(v & 0xFF)); }
    Bytes& be32(std::uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    Bytes& le16(std::uint32_t v) { return u8(int(v & 0xFF)).u8(int((v >> 8) & 0xFF)); }
    Bytes& le32(std::uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    Bytes& text(std::string_view t) {
        s_ += t;
        return *this;
    }
    Bytes& bytes(const Bytes& b) {
        s_ += b.s_;
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        s_.append(n, '\0');
        return *this;
    }
    // ID, 4-byte length, data, pad byte when the length is odd.
    Bytes& chunk(std::string_view id, const Bytes& data) {
        text(id).be32(static_cast<std::uint32_t>(data.size())).bytes(data);
        if (data.size() % 2) u8(0);
        return *this;
    }
    // ID, 2-byte length, data, pad byte when the length is odd.
    Bytes& subChunk(std::string_view id, const Bytes& data) {
        text(id).be16(static_cast<std::uint32_t>(data.size())).bytes(data);
        if (data.size() % 2) u8(0);
        return *this;
    }

    std::size_t size() const { return s_.size(); }
    const std::string& str() const { return s_; }
    operator std::string_view() const { return s_; }

private:
    std::string s_;
};

}  // namespace mekalo::test
