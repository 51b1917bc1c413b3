#pragma once
// IFF framing: chunk and sub-chunk headers, the loops over a parent's chunks
// and the skipping of chunks no reader handles.
//
// A chunk is an ID, a 4-byte big-endian signed length, the data and one pad
// byte when the length is odd. A sub-chunk (inside SURF, BLOK, TMAP, CLIP)
// has a 2-byte unsigned length instead. Lengths are not checked against the
// parent's count: a loop ends when its count reaches 0 or less, and a
// negative count is no error.
//
// Pads are consumed, not only counted, so that an odd length never leaves the
// stream out of step with the count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "errors/int32.h"
#include "importers/get_cs.h"

namespace mekalo::IFF {

struct ChunkHeader {
    std::string id;
    std::int32_t length;
};

// The ID, then the 4-byte length. Also reads the FORM header. A length cut
// short raises SyntaxError "Could not read 4 bytes as raw word32!" (LWO2).
Read<ChunkHeader> readChunkHeader(const InputPosition& p);

// The same header as LWOB reads it: the length inside the context
// "Error in GetCs.getSWord32 in readChunk length", so that a length cut short
// leaves as Error carrying the chained text.
Read<ChunkHeader> readFramedChunkHeader(const InputPosition& p);

// The ID, then the 2-byte length.
Read<ChunkHeader> readSubChunkHeader(const InputPosition& p);

// The pad after data of this length: 1 when the length is odd.
inline std::int32_t padOf(std::int32_t length) { return Int32::mod(length, 2); }

// What a chunk of this length takes of its parent's count, header and pad included.
inline std::int32_t chunkSpan(std::int32_t length) { return Int32::add(8, Int32::add(length, padOf(length))); }
inline std::int32_t subChunkSpan(std::int32_t length) { return Int32::add(6, Int32::add(length, padOf(length))); }

// Consumes the pad after a chunk's data; a missing pad byte raises
// "Could not read chunk data in chunk " + id.
InputPosition skipPad(std::int32_t length, std::string_view id, const InputPosition& afterData);

namespace detail {
// One loop for chunks and sub-chunks: readHeader and span say which.
template <class ReadHeader, class Span, class Handler>
InputPosition walk(std::int32_t bytesLeft, InputPosition p, ReadHeader readHeader, Span span, Handler& handler) {
    while (bytesLeft > 0) {
        Read<ChunkHeader> h = readHeader(p);
        std::optional<InputPosition> afterData = handler(std::as_const(h.value), std::as_const(h.next));
        if (afterData) {
            p = skipPad(h.value.length, h.value.id, *afterData);
        } else {
            p = GetCs::skipChunkData(h.value.length, h.value.id, h.next);
        }
        bytesLeft = Int32::sub(bytesLeft, span(h.value.length));
    }
    return p;
}
}  // namespace detail

// The loop over the chunks of a parent with `bytesLeft` bytes. For every
// chunk, handler(header, dataPosition) either reads the chunk's data and
// returns the position after it (the pad is then consumed here) or returns
// none, and the chunk is skipped with its pad. Returns the position after
// the last chunk read.
template <class Handler>
InputPosition walkChunks(std::int32_t bytesLeft, InputPosition p, Handler&& handler) {
    return detail::walk(bytesLeft, std::move(p), readChunkHeader, chunkSpan, handler);
}

// The same loop with LWOB's chunk headers (readFramedChunkHeader).
template <class Handler>
InputPosition walkFramedChunks(std::int32_t bytesLeft, InputPosition p, Handler&& handler) {
    return detail::walk(bytesLeft, std::move(p), readFramedChunkHeader, chunkSpan, handler);
}

// The same loop over the sub-chunks of a parent (readSubChunks): the parent's
// reader supplies the handler for the IDs it knows.
template <class Handler>
InputPosition readSubChunks(std::int32_t bytesLeft, InputPosition p, Handler&& handler) {
    return detail::walk(bytesLeft, std::move(p), readSubChunkHeader, subChunkSpan, handler);
}

}  // namespace mekalo::IFF
