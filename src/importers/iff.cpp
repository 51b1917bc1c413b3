/*
 * Reads IFF chunk and sub-chunk headers and consumes the pad byte after odd-length data. The two
 * chunk-header readers share readHeader and differ only in how a length cut short fails.
 */
#include "importers/iff.h"

#include "errors/report.h"

namespace mekalo::IFF {

namespace {

// The ID, then the 4-byte length; a length cut short fails inside
// lengthContext when there is one, else as the plain SyntaxError.
Read<ChunkHeader> readHeader(const InputPosition& p, std::string_view lengthContext) {
    Read<std::string> id = GetCs::readChunkId(p);
    // The check comes before getSWord32 so that a cut length leaves as the framed Error and not as
    // getSWord32's plain SyntaxError; a missing ID fails plainly in both forms.
    if (!lengthContext.empty() && !id.next.has(4)) {
        GetCs::detail::raiseShortReadInContext(lengthContext, GetCs::kMsgWord32, id.next.offset());
    }
    Read<std::int32_t> length = GetCs::getSWord32(id.next);
    return {{std::move(id.value), length.value}, std::move(length.next)};
}

}  // namespace

Read<ChunkHeader> readChunkHeader(const InputPosition& p) { return readHeader(p, {}); }

Read<ChunkHeader> readFramedChunkHeader(const InputPosition& p) {
    return readHeader(p, "Error in GetCs.getSWord32 in readChunk length");
}

Read<ChunkHeader> readSubChunkHeader(const InputPosition& p) {
    Read<std::string> id = GetCs::readChunkId(p);
    Read<std::int32_t> length = GetCs::getUWord16(id.next);
    return {{std::move(id.value), length.value}, std::move(length.next)};
}

InputPosition skipPad(std::int32_t length, std::string_view id, const InputPosition& afterData) {
    // An even length has no pad, and the position is returned untouched.
    if (padOf(length) == 0) return afterData;
    if (!afterData.has(1))
        GetCs::detail::raiseShortRead("Could not read chunk data in chunk " + std::string(id), afterData.offset());
    return afterData.advanced(1);
}

}  // namespace mekalo::IFF
