/*
 * Primitive readers over an InputPosition: exact byte runs, even-padded NUL-terminated names,
 * chunk skips and the splitting of a name list, each giving its value and the next position. Short
 * reads raise through raiseShortRead as SyntaxError at the offset where the read began.
 * raiseInContext wraps a cause in an Error whose severity and text are chained from it.
 */
#include "importers/get_cs.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "errors/int32.h"
#include "errors/report.h"

namespace mekalo::GetCs {

namespace detail {

void raiseShortRead(std::string_view message, std::size_t offset) {
    throw SyntaxError(std::string(message), static_cast<std::int64_t>(offset));
}

void raiseInContext(std::string_view context, const Exn& cause) {
    throw Error(chainSeverity(kSeverityError, cause), exnToTextOrCause(context, cause));
}

void raiseShortReadInContext(std::string_view context, std::string_view message, std::size_t offset) {
    raiseInContext(context, SyntaxError(std::string(message), static_cast<std::int64_t>(offset)));
}

// Sign, 8-bit exponent with bias 127, 23-bit fraction. The double is built
// from the same fields, so every single (subnormals, infinities and NaN
// payloads included) arrives unrounded.
double decodeIEEESingle(std::uint32_t word) {
    const std::uint64_t sign = word >> 31;
    const std::uint32_t exponent = (word >> 23) & 0xFFu;
    const std::uint64_t fraction = word & 0x7FFFFFu;
    std::uint64_t bits;
    if (exponent == 0xFF) {
        // An all-ones exponent stays all-ones in the double, so infinity and NaN come through, the
        // fraction bits moved as for normal numbers.
        bits = (sign << 63) | (std::uint64_t{0x7FF} << 52) | (fraction << 29);
    } else if (exponent != 0) {
        // Normal numbers are rebiased from 127 to 1023: 0x3F800000 has exponent 127, giving 1023
        // with fraction 0, which is 1.0; the shift of 29 puts the 23 fraction bits at the top of
        // the double's 52.
        bits = (sign << 63) | (std::uint64_t{exponent - 127u + 1023u} << 52) | (fraction << 29);
    } else if (fraction == 0) {
        // Zero keeps its sign: 0x80000000 gives -0.0.
        bits = sign << 63;
    } else {
        // Subnormal: fraction / 2^23 * 2^-126, exact in a double.
        double magnitude = std::ldexp(static_cast<double>(fraction), -149);
        return sign ? -magnitude : magnitude;
    }
    return std::bit_cast<double>(bits);
}

}  // namespace detail

Read<std::string_view> getBytes(std::int64_t count, std::string_view message, const InputPosition& p) {
    if (count < 0) throw Size();
    if (!p.has(static_cast<std::size_t>(count))) detail::raiseShortRead(message, p.offset());
    auto n = static_cast<std::size_t>(count);
    return {p.view(n), p.advanced(n)};
}

namespace {

// The bytes before the first NUL from p, or to the end of the input when
// there is none: the search goes on as more of the file is read in.
std::size_t nameLength(const InputPosition& p) {
    std::size_t searched = 0;
    for (;;) {
        const std::size_t held = p.held();
        if (held > searched) {
            const void* nul = std::memchr(p.bytes() + searched, 0, held - searched);
            if (nul) return static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p.bytes());
            searched = held;
        }
        // When no byte follows what was searched, the name runs to the end of the input; otherwise
        // the loop searches the bytes now held past searched.
        if (!p.has(searched + 1)) return searched;
    }
}

}  // namespace

Read<PaddedName> getString(const InputPosition& p) {
    const std::size_t n = nameLength(p);
    std::string name(p.view(n));
    // A name and its NUL are padded to an even length: n = 3 uses 4 bytes, n = 4 uses 6. A name
    // that runs to the end of the input fails below with kMsgStringEnd at the offset just after
    // it.
    const std::size_t terminator = 1 + ((n + 1) % 2);  // the NUL and, for an odd n + 1, one pad byte
    InputPosition afterName = p.advanced(n);
    InputPosition next = getBytes(static_cast<std::int64_t>(terminator), kMsgStringEnd, afterName).next;
    std::int32_t used = Int32::fromInt64(static_cast<std::int64_t>(n + terminator));
    return {{std::move(name), used}, std::move(next)};
}

InputPosition skipBytes(std::int32_t count, std::string_view chunkId, const InputPosition& p) {
    // A count of 0 or less skips nothing and raises nothing, even at the end of the input.
    if (count <= 0) return p;
    if (!p.reaches(static_cast<std::uint32_t>(count)))
        detail::raiseShortRead("Error while trying to skip bytes in chunk " + std::string(chunkId), p.offset());
    return p.advanced(static_cast<std::size_t>(count));
}

InputPosition skipChunkData(std::int32_t length, std::string_view chunkId, const InputPosition& p) {
    // A length of 5 takes 6 bytes: the data and its pad.
    const std::int32_t count = Int32::add(length, Int32::mod(length, 2));
    if (count < 0) throw Size();
    if (!p.reaches(static_cast<std::uint32_t>(count)))
        detail::raiseShortRead("Could not read chunk data in chunk " + std::string(chunkId), p.offset());
    return p.advanced(static_cast<std::size_t>(count));
}

InputPosition skip(std::int64_t count, std::string_view message, const InputPosition& p) {
    return getBytes(count, message, p).next;
}

std::vector<std::string> vectorToStrings(std::string_view bytes) {
    try {
        std::vector<std::string> names;
        std::size_t start = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A NUL before start is the pad after the previous name and ends no name.
            if (bytes[i] != '\0' || i < start) continue;
            names.emplace_back(bytes.substr(start, i - start));
            // Names start at even offsets: a NUL at 2 gives start 4, so a NUL at 3 is taken as
            // pad.
            start = (i + 1) + ((i + 1) % 2);
        }
        return names;
    } catch (...) {
        // Any exception, not only a short read, leaves as Error framed by "Error in
        // vectorToStrings".
        ExnRef cause = currentException();
        detail::raiseInContext("Error in vectorToStrings", *cause);
    }
}

}  // namespace mekalo::GetCs
