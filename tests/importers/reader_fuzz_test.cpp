// Every reader over random and mutated inputs: whatever the bytes, a reader
// either gives a value or fails with one of the program's own exceptions. Run
// in the sanitizer build, this also shows that no read leaves the buffer.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "errors/int32.h"
#include "errors/number_reading.h"
#include "errors/report.h"
#include "importers/get_cs.h"
#include "importers/iff.h"
#include "importers/image_headers.h"
#include "importers/neutral_file_names.h"
#include "importers/text_parsers.h"

using namespace mekalo;
using mekalo::test::Bytes;

namespace {

// Runs one reader; the program's exceptions are expected outcomes, anything
// else fails the test.
template <class F>
void guarded(const char* reader, const std::string& input, F&& f) {
    // Only Exn counts as an expected outcome. A std::exception that the first handler does not
    // catch is recorded as a failure naming the reader and the input size, and the run carries on.
    try {
        f();
    } catch (const Exn&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << reader << " raised a foreign exception (" << e.what() << ") on " << input.size() << " bytes";
    }
}

// Chunk readers in the way the object readers use them: read what a chunk
// holds until its data ends, sub-chunks inside SURF.
void walkLightWave(const InputPosition& start) {
    // Reads the FORM header and its type ID, then walks chunks over the form length less the four
    // bytes of the type already read. Each callback returns the position after what it read, and
    // leaves end empty for chunk IDs it does not interpret.
    Read<IFF::ChunkHeader> form = IFF::readChunkHeader(start);
    Read<std::string> type = GetCs::readChunkId(form.next);
    IFF::walkChunks(
        Int32::sub(form.value.length, 4), type.next, [](const IFF::ChunkHeader& h, const InputPosition& data) {
            std::optional<InputPosition> end;
            if (h.id == "PNTS") {
                InputPosition p = data;
                // Each point is three 4-byte values, so the count is length / 12; a negative
                // length gives no iterations.
                for (std::int32_t n = h.length / 12; n > 0; --n) p = GetCs::getXYZ(p).next;
                end = p;
            } else if (h.id == "POLS") {
                InputPosition p = data;
                // A negative length is clamped to zero, so stop is the data start and the loop
                // does not run. Each count keeps only its low ten bits, at most 1023 corners. An
                // empty getVXIndexOpt ends that polygon early. Each turn reads a count, so p
                // always advances.
                const std::size_t stop = data.offset() + static_cast<std::size_t>(std::max(h.length, 0));
                while (p.offset() < stop) {
                    Read<std::int32_t> count = GetCs::getUWord16(p);
                    p = count.next;
                    for (std::int32_t i = 0; i < (count.value & 0x3FF); ++i) {
                        auto index = GetCs::getVXIndexOpt(p);
                        if (!index) break;
                        p = index->next;
                    }
                }
                end = p;
            } else if (h.id == "SRFS" || h.id == "TAGS") {
                // The whole chunk is taken as bytes, with an error naming the chunk, then split
                // into strings.
                Read<std::string_view> bytes = GetCs::getBytes(h.length, "Could not read chunk data in chunk " + h.id,
                                                               data);
                GetCs::vectorToStrings(bytes.value);
                end = bytes.next;
            } else if (h.id == "SURF") {
                // The padded name's bytes come off the chunk length to give the span of
                // sub-chunks. COLR and DIFF read their fixed fields (12 and 4 bytes) and skip the
                // rest of the declared length.
                Read<GetCs::PaddedName> name = GetCs::getString(data);
                end = IFF::readSubChunks(Int32::sub(h.length, name.value.bytesUsed), name.next,
                                         [](const IFF::ChunkHeader& s,
                                            const InputPosition& sub) -> std::optional<InputPosition> {
                                             if (s.id == "COLR") {
                                                 Read<Point3> c = GetCs::getXYZ(sub);
                                                 return GetCs::skipBytes(Int32::sub(s.length, 12), s.id, c.next);
                                             }
                                             if (s.id == "DIFF") {
                                                 Read<double> d = GetCs::getIEEEReal(sub);
                                                 return GetCs::skipBytes(Int32::sub(s.length, 4), s.id, d.next);
                                             }
                                             // TIMG, TFLG and COLB read only their own fields; any
                                             // other ID yields nullopt.
                                             if (s.id == "TIMG") return GetCs::getString(sub).next;
                                             if (s.id == "TFLG") return GetCs::getUWord16(sub).next;
                                             if (s.id == "COLB") {
                                                 InputPosition p = GetCs::getByteFraction(sub).next;
                                                 p = GetCs::getUWord8(p).next;
                                                 return GetCs::getSWord32(p).next;
                                             }
                                             return std::nullopt;
                                         });
            }
            return end;
        });
}

// When a probe accepts the input, its reader runs unguarded here, so its exceptions reach the
// caller's guard. Both readers then run guarded whatever the probes said, so each also meets the
// other format and random headers.
void readImages(const InputPosition& start) {
    TargetCell raise(target::RaiseError{});
    if (ImageResolutions::probeBMPImage(start)) ImageResolutions::readBMPResolution(start, "f", raise);
    if (ImageResolutions::probeTargaImage(start)) ImageResolutions::readTargaResolution(start, "f", raise);
    guarded("readBMPResolution", "", [&] { ImageResolutions::readBMPResolution(start, "f", raise); });
    guarded("readTargaResolution", "", [&] { ImageResolutions::readTargaResolution(start, "f", raise); });
}

// readReal runs over 13-character windows stepped by 7, so neighbouring windows overlap. head,
// numbers and repeatParser all run on the same in.
void readText(const std::string& text) {
    using namespace TextParsers;
    const CharParser ws = charParser(whiteSpace());
    const CharParser number = charParser(numberChar(tableOf("0123456789")));
    words(text);
    TextInput in(text);
    for (std::size_t i = 0; i < text.size(); i += 7) readReal(std::string_view(text).substr(i, 13));
    guarded("readWholeNumber", text, [&] { readWholeNumber(std::string_view(text).substr(0, 12)); });
    auto head = seq(token(ws, "Begin PolyList"), token(ws, "Begin Polygon"));
    guarded("token", text, [&] { head(in); });
    // Optional whitespace, then one or more digits, repeated; only the digit run after the first
    // digit is kept from each.
    auto numbers = many(map(seq(skipper(ws), seq(charOf(number), charsOf(number))), [](auto v) { return v.second; }));
    guarded("many", text, [&] { numbers(in); });
    guarded("repeatParser", text, [&] { repeatParser(5, charOf(number))(in); });
}

// Names are cut to 40 characters. The records of both converters are rendered for both platforms,
// and one cell takes notices and refusals alike.
void readFileNames(const std::string& text) {
    StringOutput sink;
    TargetCell cell(target::ToStream{&sink});
    ReportCells cells(sink);
    FieldAccess access(cells);
    std::string name = text.substr(0, 40);
    for (const BFields& f : {anyFileNameToMeklNeutral(cell, cell, name), lightWaveFileNameToMeklNeutral(name)}) {
        MeklValue record = neutralFileNameRecord(f);
        neutralToPlatform(access, record.asRecord(), "Windows", cell);
        neutralToPlatform(access, record.asRecord(), "Unix", cell);
    }
    replaceFileExtension("tga", name);
}

// Inputs to start from: a small LightWave file, images and a text.
std::vector<std::string> seeds() {
    // The surface name is padded with a zero byte to an even length. GLOS and CRVS are IDs the
    // walker does not interpret, so the unhandled path is exercised too.
    Bytes surf;
    surf.text("wood").u8(0).u8(0);
    surf.subChunk("COLR", Bytes().be32(0x3F800000).be32(0x3F000000).be32(0).be16(0));
    surf.subChunk("DIFF", Bytes().be32(0x3F000000).be16(0));
    surf.subChunk("TIMG", Bytes().text("Images:wood.iff").u8(0));
    surf.subChunk("COLB", Bytes{255, 1, 0, 0, 0, 7});
    surf.subChunk("GLOS", Bytes{1, 2, 3});
    Bytes body;
    body.text("LWO2");
    body.chunk("TAGS", Bytes().text("wood").u8(0).u8(0).text("x").u8(0));
    body.chunk("PNTS", Bytes().be32(0x3F800000).be32(0).be32(0).be32(0).be32(0x3F800000).be32(0));
    body.chunk("POLS", Bytes().be16(3).be16(0).be16(1).u8(0xFF).u8(0).be16(2));
    body.chunk("SURF", surf);
    body.chunk("CRVS", Bytes{1, 2, 3});
    Bytes iff;
    iff.text("FORM").be32(static_cast<std::uint32_t>(body.size())).bytes(body);

    Bytes bmp;
    bmp.text("BM").le32(70).le32(0).le32(54).le32(40).le32(2).le32(0xFFFFFFFE).le16(1).le16(24).zeros(24).zeros(16);
    Bytes os2;
    os2.text("BM").le32(0).le32(0).le32(26).le32(12).le16(4).le16(4).le16(1).le16(24);
    Bytes tga;
    tga.u8(0).u8(1).u8(9).zeros(9).le16(64).le16(32).u8(8).u8(0);
    std::string text =
        "Begin PolyList\r\n Begin Polygon Item=OUTSIDE\r\n  Origin +00128.000000,-1e2,.5\r\n"
        "  Vertex 1.5.7, 2e ,3\r\n End Polygon\r\nEnd PolyList\r\n";
    // The order matters: the test expects the LightWave file at index 0 and the three images at 1
    // to 3.
    return {iff.str(), bmp.str(), os2.str(), tga.str(), text, "C:\\Images\\wood.iff", "\\x:y/z"};
}

// uniform_int_distribution includes both bounds, so pick(n) yields 0..n. That gives 1 to 8 edits
// and six kinds of edit, the sixth as the default branch.
std::string mutate(std::string s, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
    const int edits = 1 + static_cast<int>(pick(7));
    for (int e = 0; e < edits; ++e) {
        switch (pick(5)) {
            case 0:  // flip a byte
                // pick(size - 1) is a valid index, and the empty check keeps size - 1 from
                // wrapping.
                if (!s.empty()) s[pick(s.size() - 1)] = static_cast<char>(pick(255));
                break;
            case 1:  // cut the end off
                // pick(size) can equal the size, so the string is sometimes kept whole.
                s.resize(pick(s.size()));
                break;
            case 2:  // insert bytes
                s.insert(pick(s.size()), std::string(pick(6), static_cast<char>(pick(255))));
                break;
            case 3:  // a length-like word of extremes
                if (s.size() >= 4) {
                    // At most size - 4, so the four-byte replacement never runs past the end.
                    std::size_t at = pick(s.size() - 4);
                    const char* extremes[] = {"\x7f\xff\xff\xff", "\x80\x00\x00\x00", "\xff\xff\xff\xff",
                                              "\x00\x00\x00\x01"};
                    s.replace(at, 4, extremes[pick(3)], 4);
                }
                break;
            case 4:  // delete a run
                if (!s.empty()) {
                    std::size_t at = pick(s.size() - 1);
                    // erase clamps the count, so a run near the end just removes what is left.
                    s.erase(at, pick(8));
                }
                break;
            default:  // special characters of names and numbers
                s.insert(pick(s.size()), 1, ":/\\.\0e-+~"[pick(9)]);
                break;
        }
    }
    return s;
}

// Between 0 and 64 bytes, each of any value.
std::string randomBytes(std::mt19937& rng) {
    std::string s(std::uniform_int_distribution<std::size_t>(0, 64)(rng), '\0');
    for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    return s;
}

}  // namespace

TEST(ReaderFuzz, RandomAndMutatedInputsFailOnlyWithTheProgramsExceptions) {
    std::mt19937 rng(20240613);
    const std::vector<std::string> starts = seeds();
    // The unmutated seeds read cleanly, so the mutations start from real structure.
    EXPECT_NO_THROW(walkLightWave(InputPosition::ofBytes(starts[0])));
    // Each image seed must pass at least one probe, so its mutations start from headers that the
    // readers accept.
    for (std::size_t k = 1; k <= 3; ++k) {
        const InputPosition image = InputPosition::ofBytes(starts[k]);
        EXPECT_TRUE(ImageResolutions::probeBMPImage(image) || ImageResolutions::probeTargaImage(image)) << k;
    }
    // Every fourth input is random bytes; the rest mutate the seeds in turn by i.
    for (int i = 0; i < 10000; ++i) {
        const std::string input = i % 4 == 0 ? randomBytes(rng)
                                             : mutate(starts[static_cast<std::size_t>(i) % starts.size()], rng);
        const InputPosition start = InputPosition::ofBytes(input);
        // Each reader has its own guard, so a failure in one does not skip the others on the same
        // input.
        guarded("walkLightWave", input, [&] { walkLightWave(start); });
        guarded("images", input, [&] { readImages(start); });
        guarded("text", input, [&] { readText(input); });
        guarded("file names", input, [&] { readFileNames(input); });
        // Starts the read mid-buffer, so a read from an offset meets the end sooner.
        guarded("getString", input, [&] { GetCs::getString(start.advanced(input.size() / 2)); });
        guarded("vectorToStrings", input, [&] { GetCs::vectorToStrings(input); });
        // Stops after the first failing input, so one fault does not repeat ten thousand times.
        if (HasFailure()) break;
    }
}
