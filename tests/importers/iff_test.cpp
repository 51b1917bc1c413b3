/*
 * Tests for the IFF chunk reader: chunk and sub-chunk spans, the walk over a FORM body, and the
 * errors raised on input that is cut short. Each walk is driven by a handler that gets a chunk's
 * header and the position of its data. The handler either returns where its own read ended or
 * returns nullopt, and then the walker skips the data itself. Either way, the pad byte after odd
 * data must be consumed before the next header. Chunk headers are a 4-byte ID and a signed 32-bit
 * big-endian length; sub-chunk headers have a 2-byte length; the framed readers add context to a
 * failed length read.
 */
#include "importers/iff.h"

#include <gtest/gtest.h>

#include <vector>

#include "byte_builder.h"
#include "errors/report.h"

using namespace mekalo;
using mekalo::test::Bytes;

namespace {

InputPosition at(const Bytes& b) { return InputPosition::ofBytes(b); }

// What a walk met: each chunk's ID and length, and what the handler read.
struct Seen {
    std::string id;
    std::int32_t length;
    std::string data;
};

// Reads PNTS and SURF data whole; leaves every other chunk to be skipped.
auto recordingHandler(std::vector<Seen>& seen) {
    // The lambda holds seen by reference, so the vector must outlive every walk it is passed to.
    // Returning r.next tells the walker where the data read stopped, leaving only the pad for the
    // walker to consume.
    return [&seen](const IFF::ChunkHeader& h, const InputPosition& data) -> std::optional<InputPosition> {
        if (h.id != "PNTS" && h.id != "SURF") {
            seen.push_back({h.id, h.length, "(skipped)"});
            return std::nullopt;
        }
        Read<std::string_view> r = GetCs::getBytes(h.length, "Could not read chunk data in chunk " + h.id, data);
        seen.push_back({h.id, h.length, std::string(r.value)});
        return r.next;
    };
}

}  // namespace

TEST(IFF, ChunkSpans) {
    // A chunk spans its 8-byte header, its data and one pad byte when the length is odd. A
    // sub-chunk's header is 6 bytes, so 3 data bytes span 6 + 3 + 1 = 10.
    EXPECT_EQ(IFF::chunkSpan(5), 14);  // 8 + 5 + pad
    EXPECT_EQ(IFF::chunkSpan(4), 12);
    EXPECT_EQ(IFF::subChunkSpan(3), 10);
    EXPECT_EQ(IFF::subChunkSpan(0), 6);
}

TEST(IFF, WalkReadsOddChunksAndSkipsUnknownOnes) {
    Bytes body;
    body.chunk("PNTS", Bytes().text("abcde"))  // odd: one pad byte follows
        .chunk("CRVS", Bytes().text("xyz"))    // unknown and odd
        .chunk("SURF", Bytes().text("12"));
    Bytes file;
    // The FORM length counts the 4-byte type ID plus the body. PNTS spans 8 + 5 + 1 = 14, CRVS
    // spans 8 + 3 + 1 = 12 and SURF spans 8 + 2 = 10, so the length is 4 + 36 = 40.
    file.text("FORM").be32(static_cast<std::uint32_t>(4 + body.size())).text("LWOB").bytes(body);

    InputPosition p = at(file);
    Read<IFF::ChunkHeader> form = IFF::readChunkHeader(p);
    EXPECT_EQ(form.value.id, "FORM");
    EXPECT_EQ(form.value.length, static_cast<std::int32_t>(4 + body.size()));
    Read<std::string> type = GetCs::readChunkId(form.next);
    EXPECT_EQ(type.value, "LWOB");

    std::vector<Seen> seen;
    // The walk is given the body's byte count, which is the FORM length less the type ID, and it
    // starts just after the type ID.
    InputPosition end = IFF::walkChunks(form.value.length - 4, type.next, recordingHandler(seen));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].id, "PNTS");
    EXPECT_EQ(seen[0].data, "abcde");
    EXPECT_EQ(seen[1].id, "CRVS");
    EXPECT_EQ(seen[1].data, "(skipped)");
    EXPECT_EQ(seen[2].id, "SURF");
    EXPECT_EQ(seen[2].data, "12");
    // Ending exactly at the file's end shows that the pads after both the read PNTS and the
    // skipped CRVS were consumed.
    EXPECT_EQ(end.offset(), file.size());
}

TEST(IFF, WalkStopsAtTheCountNotAtTheFileEnd) {
    // A FORM count that covers only the first chunk: the second is never read.
    Bytes chunks;
    // Each chunk here spans 8 + 2 = 10 bytes, so a count of 10 holds exactly the first one.
    chunks.chunk("PNTS", Bytes().text("ab")).chunk("SURF", Bytes().text("cd"));
    std::vector<Seen> seen;
    IFF::walkChunks(10, at(chunks), recordingHandler(seen));
    ASSERT_EQ(seen.size(), 1u);

    // A last chunk running past the count ends the walk without an error.
    seen.clear();
    // With 11 the loop still has a byte left after PNTS, so it reads the whole SURF even though
    // SURF runs 9 bytes past the count.
    IFF::walkChunks(11, at(chunks), recordingHandler(seen));
    EXPECT_EQ(seen.size(), 2u);

    seen.clear();
    // A count of zero or below starts no iteration.
    IFF::walkChunks(0, at(chunks), recordingHandler(seen));
    IFF::walkChunks(-4, at(chunks), recordingHandler(seen));
    EXPECT_TRUE(seen.empty());
}

TEST(IFF, ShortFiles) {
    std::vector<Seen> seen;
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
        std::int64_t position;
    };
    // Positions are the offsets where the failing read began. After the 10-byte PNTS, the SURF ID
    // starts at 10 and its length at 14, and chunk data starts at 8. A skipped chunk's data and
    // pad fail together at 8 with the data message, while a read chunk's pad is sought after the
    // handler's read ends at 11.
    const Case cases[] = {
        {"inside an ID", Bytes().chunk("PNTS", Bytes().text("ab")).text("SU"), "Could not read IFF chunk ID!", 10},
        {"inside a length", Bytes().chunk("PNTS", Bytes().text("ab")).text("SURF").u8(0).u8(0),
         "Could not read 4 bytes as raw word32!", 14},
        {"in unknown data", Bytes().text("CRVS").be32(9).text("abc"), "Could not read chunk data in chunk CRVS", 8},
        {"missing pad of an unknown chunk", Bytes().text("CRVS").be32(3).text("abc"),
         "Could not read chunk data in chunk CRVS", 8},
        {"missing pad of a read chunk", Bytes().text("PNTS").be32(3).text("abc"),
         "Could not read chunk data in chunk PNTS", 11},
        {"in read data", Bytes().text("PNTS").be32(5).text("abc"), "Could not read chunk data in chunk PNTS", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // seen is not cleared between cases; only the thrown errors are checked.
            IFF::walkChunks(100, at(c.bytes), recordingHandler(seen));
            ADD_FAILURE() << "no failure";
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message, c.message);
            EXPECT_EQ(e.position, c.position);
        }
    }
}

TEST(IFF, ShortLengthIsAPlainSyntaxError) {
    Bytes b;
    b.text("FORM").u8(0).u8(0);
    try {
        // Only the ID and two of the four length bytes exist, so the length read fails at offset
        // 4.
        IFF::readChunkHeader(at(b));
        ADD_FAILURE();
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.message, "Could not read 4 bytes as raw word32!");
        EXPECT_EQ(e.position, 4);
    }
}

// LWOB's headers: a length cut short leaves as Error inside its context, the
// FORM's and a chunk's alike; the rest of the header fails as in the plain read.
TEST(IFF, FramedShortLengthFailsInsideItsContext) {
    // The plain SyntaxError appears as the cause under the context of the length read.
    const std::string expected =
        "Error in GetCs.getSWord32 in readChunk length\nThe exception which caused this:\n"
        "Syntax error: Could not read 4 bytes as raw word32!\n";
    // Runs one read and returns the message of the Error it throws; a read that throws nothing
    // yields a marker text that cannot match.
    auto framedFailure = [](auto&& read) -> std::string {
        try {
            read();
        } catch (const Error& e) {
            EXPECT_EQ(e.severity, 1.0);
            return e.message;
        }
        return "(no Error)";
    };
    Bytes form;
    form.text("FORM").u8(0).u8(0);
    EXPECT_EQ(framedFailure([&] { IFF::readFramedChunkHeader(at(form)); }), expected);

    Bytes chunks;
    chunks.chunk("PNTS", Bytes().text("ab")).text("SURF").u8(0).u8(0);
    std::vector<Seen> seen;
    EXPECT_EQ(framedFailure([&] { IFF::walkFramedChunks(100, at(chunks), recordingHandler(seen)); }), expected);
    // The PNTS handler ran before the second header's length failed; framing the failure does not
    // undo earlier handler calls.
    EXPECT_EQ(seen.size(), 1u);

    Bytes whole;
    whole.text("SURF").be32(2).text("cd");
    Read<IFF::ChunkHeader> h = IFF::readFramedChunkHeader(at(whole));
    EXPECT_EQ(h.value.id, "SURF");
    EXPECT_EQ(h.value.length, 2);
    EXPECT_EQ(h.next.offset(), 8u);
    // A cut-short ID is not framed: it stays a plain SyntaxError.
    EXPECT_THROW(IFF::readFramedChunkHeader(at(Bytes().text("SU"))), SyntaxError);
}

TEST(IFF, LengthWithTheTopBitSetIsNegative) {
    Bytes b;
    b.text("XXXX").be32(0xFFFFFFFE);
    // 0xFFFFFFFE read as a signed 32-bit value is -2.
    EXPECT_EQ(IFF::readChunkHeader(at(b)).value.length, -2);
    std::vector<Seen> seen;
    // XXXX is not a chunk the handler reads, so the walker has to skip its data itself.
    EXPECT_THROW(IFF::walkChunks(100, at(b), recordingHandler(seen)), Size);  // cannot skip -2 bytes
}

TEST(IFF, SubChunksConsumeTheirPads) {
    // A SURF body: an odd COLR the handler reads, an unknown odd sub-chunk,
    // then a DIFF. Were the pads only counted, DIFF's ID would be misread.
    Bytes body;
    // COLR spans 6 + 3 + 1 = 10, GLOS spans 6 + 1 + 1 = 8 and DIFF spans 6 + 2 = 8, making 26
    // bytes in all.
    body.subChunk("COLR", Bytes{1, 2, 3}).subChunk("GLOS", Bytes{9}).subChunk("DIFF", Bytes{0, 128});
    std::vector<std::string> read;
    InputPosition end = IFF::readSubChunks(static_cast<std::int32_t>(body.size()), at(body),
                                           [&](const IFF::ChunkHeader& h,
                                               const InputPosition& data) -> std::optional<InputPosition> {
                                               // Returning nullopt leaves GLOS's byte and its pad
                                               // for the loop to skip.
                                               if (h.id == "GLOS") return std::nullopt;
                                               Read<std::string_view> r = GetCs::getBytes(h.length, "data", data);
                                               read.push_back(h.id + ":" + std::to_string(h.length));
                                               return r.next;
                                           });
    EXPECT_EQ(read, (std::vector<std::string>{"COLR:3", "DIFF:2"}));
    EXPECT_EQ(end.offset(), body.size());
}

TEST(IFF, SubChunkLoopCountsSixPlusLengthPlusPad) {
    // A sub-chunk of length 3 inside a parent of 10 bytes uses them all; the
    // bytes after it are not read.
    Bytes body;
    body.subChunk("LUMI", Bytes{0, 0, 0}).text("JUNK");
    int calls = 0;
    // The handler reads nothing, so the loop skips LUMI's 3 bytes and pad. 10 - 10 leaves no count
    // for the JUNK ID.
    InputPosition end = IFF::readSubChunks(10, at(body), [&](const IFF::ChunkHeader&, const InputPosition&) {
        ++calls;
        return std::optional<InputPosition>();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(end.offset(), 10u);
}

TEST(IFF, ShortSubChunkHeaders) {
    struct Case {
        Bytes bytes;
        std::string message;
        std::int64_t position;
    };
    // Sub-chunk IDs start at 0, the 2-byte length at 4 and the data at 6. In the third case the
    // handler returns nullopt, so the failure comes from skipping 4 data bytes.
    const Case cases[] = {
        {Bytes().text("CO"), "Could not read IFF chunk ID!", 0},
        {Bytes().text("COLR").u8(0), "Could not read 2 bytes as unsigned integer!", 4},
        {Bytes().text("COLR").be16(4).text("ab"), "Could not read chunk data in chunk COLR", 6},
    };
    for (const Case& c : cases) {
        try {
            IFF::readSubChunks(20, at(c.bytes), [](const IFF::ChunkHeader&, const InputPosition&) {
                return std::optional<InputPosition>();
            });
            ADD_FAILURE();
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message, c.message);
            EXPECT_EQ(e.position, c.position);
        }
    }
}
