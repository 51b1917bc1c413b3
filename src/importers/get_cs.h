#pragma once
// GetCs: the readers that take values out of a binary input.
//
// Every reader takes a position as its last argument and returns the value
// together with the position after it; the position it was given stays valid.
// A reader that finds fewer bytes than it needs raises SyntaxError (reader
// form) with its own text and the offset at which the read began. LightWave
// numbers are big-endian; the image-header readers (the ...LE ones) are
// little-endian.
//
// The point and real readers run inside a context ("Error in getXYZ", ...):
// their failures leave them as Error carrying the chained text.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/exceptions.h"
#include "importers/binary_input.h"
#include "importers/repeat_failure.h"
#include "values/point3.h"

namespace mekalo::GetCs {

namespace detail {
[[noreturn]] void raiseShortRead(std::string_view message, std::size_t offset);
[[noreturn]] void raiseShortReadInContext(std::string_view context, std::string_view message, std::size_t offset);
// A framed failure: Error with the context's chain text around the cause.
[[noreturn]] void raiseInContext(std::string_view context, const Exn& cause);
double decodeIEEESingle(std::uint32_t word);

inline std::uint32_t bigEndian32(const std::uint8_t* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
}

// The bytes of a fixed-size read, or the reader's failure.
inline const std::uint8_t* take(const InputPosition& p, std::size_t n, std::string_view message) {
    if (!p.has(n)) raiseShortRead(message, p.offset());
    return p.bytes();
}
}  // namespace detail

inline constexpr std::string_view kMsgByte = "Could not read 1 byte as unsigned integer!";
inline constexpr std::string_view kMsgWord16 = "Could not read 2 bytes as unsigned integer!";
inline constexpr std::string_view kMsgWord32 = "Could not read 4 bytes as raw word32!";
inline constexpr std::string_view kMsgReal = "Could not read real number!";
inline constexpr std::string_view kMsgPoint = "Could not read 3D point!";
inline constexpr std::string_view kMsgStringEnd = "Could not skip NULL bytes in string!";
inline constexpr std::string_view kMsgChunkId = "Could not read IFF chunk ID!";

// Exactly count bytes; a negative count raises Size. The view lives as long
// as any position of the same input.
Read<std::string_view> getBytes(std::int64_t count, std::string_view message, const InputPosition& p);

// 0..255.
inline Read<std::int32_t> getUWord8(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 1, kMsgByte);
    return {b[0], p.advanced(1)};
}

// byte / 256: 255 gives 0.99609375.
inline Read<double> getByteFraction(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 1, kMsgByte);
    return {b[0] * 0.00390625, p.advanced(1)};
}

// 0..65535, big-endian.
inline Read<std::int32_t> getUWord16(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 2, kMsgWord16);
    return {(b[0] << 8) | b[1], p.advanced(2)};
}

inline Read<std::uint32_t> getRawWord32(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 4, kMsgWord32);
    return {detail::bigEndian32(b), p.advanced(4)};
}

// The same bits as a signed integer: 0xFFFFFFFF gives -1.
inline Read<std::int32_t> getSWord32(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 4, kMsgWord32);
    return {static_cast<std::int32_t>(detail::bigEndian32(b)), p.advanced(4)};
}

// An IEEE single, widened exactly. Framed by "Error in getIEEEReal".
inline Read<double> getIEEEReal(const InputPosition& p) {
    if (!p.has(4)) detail::raiseShortReadInContext("Error in getIEEEReal", kMsgReal, p.offset());
    return {detail::decodeIEEESingle(detail::bigEndian32(p.bytes())), p.advanced(4)};
}

namespace detail {
inline Read<Point3> getPoint(const InputPosition& p, std::string_view context) {
    if (!p.has(12)) raiseShortReadInContext(context, kMsgPoint, p.offset());
    const std::uint8_t* b = p.bytes();
    Point3 pt{decodeIEEESingle(bigEndian32(b)), decodeIEEESingle(bigEndian32(b + 4)),
              decodeIEEESingle(bigEndian32(b + 8))};
    return {pt, p.advanced(12)};
}
}  // namespace detail

// Twelve bytes, three reals x, y, z. Framed by "Error in getXYZ" (LWO2) and
// "Error in getIEEEPoint" (LWOB).
inline Read<Point3> getXYZ(const InputPosition& p) { return detail::getPoint(p, "Error in getXYZ"); }
inline Read<Point3> getIEEEPoint(const InputPosition& p) { return detail::getPoint(p, "Error in getIEEEPoint"); }

// An LWO2 index: two bytes when the first is not 0xFF, else four bytes with
// the first dropped.
struct VXIndex {
    std::int32_t bytesUsed;
    std::int32_t index;
};

// None when the bytes of an index are missing; the position is not moved.
inline std::optional<Read<VXIndex>> getVXIndexOpt(const InputPosition& p) {
    const std::uint8_t* b = p.bytes();
    if (p.has(2) && b[0] != 0xFF) return Read<VXIndex>{{2, (b[0] << 8) | b[1]}, p.advanced(2)};
    if (p.has(4)) {
        auto index = static_cast<std::int32_t>(detail::bigEndian32(b) & 0xFFFFFFu);
        return Read<VXIndex>{{4, index}, p.advanced(4)};
    }
    return std::nullopt;
}

// When both forms lack bytes, the four-byte read's failure is the one raised.
inline Read<VXIndex> getVXIndex(const InputPosition& p) {
    if (auto r = getVXIndexOpt(p)) return std::move(*r);
    detail::raiseShortRead(kMsgWord32, p.offset());
}

// A NUL-terminated name padded to an even length, and the bytes it used.
struct PaddedName {
    std::string name;
    std::int32_t bytesUsed;
};
Read<PaddedName> getString(const InputPosition& p);

// Four bytes as a four-character identifier, whatever their values.
inline Read<std::string> readChunkId(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 4, kMsgChunkId);
    return {std::string(reinterpret_cast<const char*>(b), 4), p.advanced(4)};
}

// Skips the rest of a sub-chunk: count <= 0 skips nothing; missing bytes
// raise "Error while trying to skip bytes in chunk " + chunkId.
InputPosition skipBytes(std::int32_t count, std::string_view chunkId, const InputPosition& p);

// Skips a chunk or sub-chunk with its pad: length + (length mod 2) bytes;
// missing bytes raise "Could not read chunk data in chunk " + chunkId.
InputPosition skipChunkData(std::int32_t length, std::string_view chunkId, const InputPosition& p);

// Skips count bytes with the caller's failure text (the image headers).
InputPosition skip(std::int64_t count, std::string_view message, const InputPosition& p);

// The names of an SRFS or TAGS chunk's data, in order; bytes after the last
// NUL form no name.
std::vector<std::string> vectorToStrings(std::string_view bytes);

// n reads one after the other, their values in order. A read failing with
// SyntaxError fails the repetition with SyntaxError "Could not repeat parser
// the last " + k + " times!" (k the reads still missing) where that read
// began; any other failure (the Error of a framed reader) passes through.
template <class Reader>
auto repeatRead(std::int32_t n, Reader&& read, const InputPosition& p) -> Read<std::vector<decltype(read(p).value)>> {
    std::vector<decltype(read(p).value)> values;
    // A count from a damaged file can be huge; every read takes a byte at least.
    const std::int64_t fitting = std::min<std::int64_t>(n, static_cast<std::int64_t>(p.bound()));
    values.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, fitting)));
    InputPosition at = p;
    for (std::int32_t i = 0; i < n; ++i) {
        try {
            auto r = read(at);
            values.push_back(std::move(r.value));
            at = std::move(r.next);
        } catch (const SyntaxError&) {
            detail::raiseShortRead(repeatFailureText(n - i), at.offset());
        }
    }
    return {std::move(values), std::move(at)};
}

// Little-endian readers of the image headers.
inline Read<std::int32_t> getUWord16LE(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 2, kMsgWord16);
    return {b[0] | (b[1] << 8), p.advanced(2)};
}

// A word with its top bit set does not fit an integer: Overflow.
inline Read<std::int32_t> getRawWord32LE(const InputPosition& p) {
    const std::uint8_t* b = detail::take(p, 4, kMsgWord32);
    std::uint32_t w = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                      (std::uint32_t{b[3]} << 24);
    if (w & 0x80000000u) throw Overflow();
    return {static_cast<std::int32_t>(w), p.advanced(4)};
}

}  // namespace mekalo::GetCs
