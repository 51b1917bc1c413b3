#include "importers/get_cs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "byte_builder.h"
#include "errors/report.h"
#include "support/test_support.h"

using namespace mekalo;
using mekalo::test::Bytes;

namespace {

// A position `skip` bytes into the input, so that failure positions show
// where the read began rather than 0.
InputPosition at(std::string_view bytes, std::size_t skip = 0) { return InputPosition::ofBytes(bytes).advanced(skip); }

// The integer readers: what they give and where they leave the position.
struct IntCase {
    const char* reader;
    std::function<Read<std::int64_t>(const InputPosition&)> read;
    Bytes bytes;
    std::int64_t expected;
    std::size_t next;
};

template <class F>
std::function<Read<std::int64_t>(const InputPosition&)> widen(F f) {
    return [f](const InputPosition& p) {
        auto r = f(p);
        return Read<std::int64_t>{static_cast<std::int64_t>(r.value), r.next};
    };
}

}  // namespace

TEST(GetCs, IntegerReadersDecodeTheirBytes) {
    auto u8 = widen(GetCs::getUWord8);
    auto u16 = widen(GetCs::getUWord16);
    auto raw32 = widen(GetCs::getRawWord32);
    auto s32 = widen(GetCs::getSWord32);
    auto u16le = widen(GetCs::getUWord16LE);
    auto raw32le = widen(GetCs::getRawWord32LE);
    const IntCase cases[] = {
        {"getUWord8", u8, {0xFF}, 255, 1},
        {"getUWord8", u8, {0x00, 0x01}, 0, 1},
        {"getUWord16", u16, {0x12, 0x34}, 4660, 2},
        {"getUWord16 no sign from the top bit", u16, {0xFF, 0xFE}, 0xFFFE, 2},
        {"getRawWord32", raw32, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFll, 4},
        {"getRawWord32", raw32, {0x01, 0x02, 0x03, 0x04, 0x05}, 0x01020304, 4},
        {"getSWord32 all ones", s32, {0xFF, 0xFF, 0xFF, 0xFF}, -1, 4},
        {"getSWord32 top bit", s32, {0x80, 0x00, 0x00, 0x00}, -2147483648ll, 4},
        {"getSWord32", s32, {0x00, 0x00, 0x01, 0x00}, 256, 4},
        {"getUWord16LE", u16le, {0x80, 0x02}, 640, 2},
        {"getRawWord32LE", raw32le, {0xE0, 0x01, 0x00, 0x00}, 480, 4},
        {"getRawWord32LE largest", raw32le, {0xFF, 0xFF, 0xFF, 0x7F}, 2147483647, 4},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.reader);
        InputPosition p = at(c.bytes);
        Read<std::int64_t> r = c.read(p);
        EXPECT_EQ(r.value, c.expected);
        EXPECT_EQ(r.next.offset(), c.next);
        EXPECT_EQ(p.offset(), 0u);  // the position read from is untouched
    }
}

TEST(GetCs, ByteFraction) {
    EXPECT_EQ(GetCs::getByteFraction(at(Bytes{255})).value, 0.99609375);
    EXPECT_EQ(GetCs::getByteFraction(at(Bytes{128})).value, 0.5);
    EXPECT_EQ(GetCs::getByteFraction(at(Bytes{0})).value, 0.0);
}

TEST(GetCs, ShortReadsRaiseTheirTextAtTheStartOfTheRead) {
    struct Case {
        const char* reader;
        std::function<void(const InputPosition&)> read;
        std::string message;
    };
    const Case cases[] = {
        {"getUWord8", [](auto& p) { GetCs::getUWord8(p); }, "Could not read 1 byte as unsigned integer!"},
        {"getByteFraction", [](auto& p) { GetCs::getByteFraction(p); }, "Could not read 1 byte as unsigned integer!"},
        {"getUWord16", [](auto& p) { GetCs::getUWord16(p); }, "Could not read 2 bytes as unsigned integer!"},
        {"getUWord16LE", [](auto& p) { GetCs::getUWord16LE(p); }, "Could not read 2 bytes as unsigned integer!"},
        {"getRawWord32", [](auto& p) { GetCs::getRawWord32(p); }, "Could not read 4 bytes as raw word32!"},
        {"getSWord32", [](auto& p) { GetCs::getSWord32(p); }, "Could not read 4 bytes as raw word32!"},
        {"getRawWord32LE", [](auto& p) { GetCs::getRawWord32LE(p); }, "Could not read 4 bytes as raw word32!"},
        {"getVXIndex", [](auto& p) { GetCs::getVXIndex(p); }, "Could not read 4 bytes as raw word32!"},
        {"readChunkId", [](auto& p) { GetCs::readChunkId(p); }, "Could not read IFF chunk ID!"},
        {"getString", [](auto& p) { GetCs::getString(p); }, "Could not skip NULL bytes in string!"},
        {"getBytes", [](auto& p) { GetCs::getBytes(1, "my text", p); }, "my text"},
        {"skipChunkData", [](auto& p) { GetCs::skipChunkData(1, "CRVS", p); },
         "Could not read chunk data in chunk CRVS"},
        {"skipBytes", [](auto& p) { GetCs::skipBytes(1, "COLR", p); },
         "Error while trying to skip bytes in chunk COLR"},
        {"skip", [](auto& p) { GetCs::skip(1, "Could not get 9 bytes", p); }, "Could not get 9 bytes"},
    };
    // Three bytes, read from offset 3: nothing is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        try {
            c.read(at(Bytes{1, 2, 3}, 3));
            ADD_FAILURE() << "no failure";
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message, c.message);
            EXPECT_EQ(e.position, 3);
        }
    }
}

TEST(GetCs, PartlyPresentValuesFailWhole) {
    // One byte of a 2-byte value, three of a 4-byte one: the read fails where it began.
    try {
        GetCs::getUWord16(at(Bytes{9, 9, 0x12}, 2));
        ADD_FAILURE();
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.message, "Could not read 2 bytes as unsigned integer!");
        EXPECT_EQ(e.position, 2);
    }
    try {
        GetCs::getSWord32(at(Bytes{9, 1, 2, 3}, 1));
        ADD_FAILURE();
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.position, 1);
    }
}

TEST(GetCs, IEEESinglesWidenExactly) {
    struct Case {
        std::uint32_t word;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0x3F800000, 1.0},
        {0xC0000000, -2.0},
        {0x00000000, 0.0},
        {0x3DCCCCCD, 0.100000001490116119384765625},  // 0.1f, not 0.1
        {0x7F7FFFFF, 3.4028234663852886e38},          // the largest single
        {0x00800000, std::ldexp(1.0, -126)},          // the smallest normal
        {0x00000001, std::ldexp(1.0, -149)},          // the smallest subnormal
        {0x007FFFFF, std::ldexp(8388607.0, -149)},    // the largest subnormal
        {0x80000001, -std::ldexp(1.0, -149)},
        {0x7F800000, inf},
        {0xFF800000, -inf},
        {0x42F60000, 123.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Read<double> r = GetCs::getIEEEReal(at(Bytes().be32(c.word)));
        EXPECT_EQ(r.value, c.expected);
        EXPECT_EQ(r.next.offset(), 4u);
    }
    double negativeZero = GetCs::getIEEEReal(at(Bytes().be32(0x80000000))).value;
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_TRUE(std::isnan(GetCs::getIEEEReal(at(Bytes().be32(0x7FC00000))).value));
    EXPECT_TRUE(std::isnan(GetCs::getIEEEReal(at(Bytes().be32(0x7F800001))).value));  // signalling payload
    EXPECT_TRUE(std::isnan(GetCs::getIEEEReal(at(Bytes().be32(0xFFFFFFFF))).value));
}

namespace {

// The text a framed reader's Error carries when its bytes are missing.
std::string framedShortRead(const std::string& context, const std::string& message) {
    return exnToTextOrCause(context, SyntaxError(message, 0));
}

}  // namespace

TEST(GetCs, FramedReadersFailAsErrorWithTheirContext) {
    struct Case {
        const char* context;
        std::function<void(const InputPosition&)> read;
        const char* message;
        Bytes bytes;
    };
    const Case cases[] = {
        {"Error in getIEEEReal", [](auto& p) { GetCs::getIEEEReal(p); }, "Could not read real number!",
         Bytes{0x3F, 0x80, 0x00}},
        {"Error in getXYZ", [](auto& p) { GetCs::getXYZ(p); }, "Could not read 3D point!", Bytes().zeros(11)},
        {"Error in getIEEEPoint", [](auto& p) { GetCs::getIEEEPoint(p); }, "Could not read 3D point!",
         Bytes().zeros(11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        try {
            c.read(at(c.bytes));
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, framedShortRead(c.context, c.message));
            EXPECT_EQ(e.message.rfind(c.context, 0), 0u);
            EXPECT_EQ(e.severity, 1.0);
        }
    }
}

TEST(GetCs, PointsReadXThenYThenZ) {
    Bytes b;
    b.be32(0x3F800000).be32(0xC0000000).be32(0x3F000000).u8(0x77);
    for (auto reader : {GetCs::getXYZ, GetCs::getIEEEPoint}) {
        Read<Point3> r = reader(at(b));
        EXPECT_EQ(r.value.x, 1.0);
        EXPECT_EQ(r.value.y, -2.0);
        EXPECT_EQ(r.value.z, 0.5);
        EXPECT_EQ(r.next.offset(), 12u);
    }
}

TEST(GetCs, VariableLengthIndices) {
    struct Case {
        Bytes bytes;
        std::int32_t index;
        std::int32_t used;
    };
    const Case cases[] = {
        {{0x12, 0x34}, 4660, 2},
        {{0xFE, 0xFF}, 65279, 2},
        {{0x00, 0x00, 0xFF}, 0, 2},
        {{0xFF, 0x00, 0x01, 0x02}, 258, 4},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFF, 4},
        {{0xFF, 0x12, 0x34, 0x56, 0x00}, 0x123456, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Read<GetCs::VXIndex> r = GetCs::getVXIndex(at(c.bytes));
        EXPECT_EQ(r.value.index, c.index);
        EXPECT_EQ(r.value.bytesUsed, c.used);
        EXPECT_EQ(r.next.offset(), static_cast<std::size_t>(c.used));
    }
}

TEST(GetCs, IndexWithMissingBytes) {
    // 0xFF announces four bytes; with only two or three present, or fewer
    // than two at all, the four-byte read's failure is raised.
    for (Bytes b : {Bytes{0xFF, 0x00}, Bytes{0xFF, 0x00, 0x01}, Bytes{0x12}, Bytes{}}) {
        SCOPED_TRACE(b.size());
        try {
            GetCs::getVXIndex(at(b));
            ADD_FAILURE();
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message, "Could not read 4 bytes as raw word32!");
            EXPECT_EQ(e.position, 0);
        }
        EXPECT_FALSE(GetCs::getVXIndexOpt(at(b)).has_value());
    }
    auto some = GetCs::getVXIndexOpt(at(Bytes{0x00, 0x07}));
    ASSERT_TRUE(some.has_value());
    EXPECT_EQ(some->value.index, 7);
}

TEST(GetCs, PaddedNames) {
    struct Case {
        Bytes bytes;
        std::string name;
        std::int32_t used;
    };
    const Case cases[] = {
        {Bytes().text("ab").u8(0).u8(0).text("zz"), "ab", 4},  // NUL and one pad byte
        {Bytes().text("abc").u8(0).text("zz"), "abc", 4},      // no pad
        {Bytes{0, 0}, "", 2},
        {Bytes().text("Default").u8(0), "Default", 8},
        {Bytes().text("wood").u8(0).u8(0x55), "wood", 6},  // the pad's value is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read<GetCs::PaddedName> r = GetCs::getString(at(c.bytes));
        EXPECT_EQ(r.value.name, c.name);
        EXPECT_EQ(r.value.bytesUsed, c.used);
        EXPECT_EQ(r.next.offset(), static_cast<std::size_t>(c.used));
    }
}

TEST(GetCs, NamesCutOffByTheEndOfTheFile) {
    // No NUL at all, and a NUL without its pad: the skip fails after the characters.
    struct Case {
        Bytes bytes;
        std::int64_t position;
    };
    for (const Case& c : {Case{Bytes().text("abc"), 3}, Case{Bytes().text("ab").u8(0), 2}}) {
        try {
            GetCs::getString(at(c.bytes));
            ADD_FAILURE();
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message, "Could not skip NULL bytes in string!");
            EXPECT_EQ(e.position, c.position);
        }
    }
}

TEST(GetCs, VectorToStrings) {
    struct Case {
        Bytes bytes;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {Bytes().text("ab").u8(0).u8(0).text("cde").u8(0), {"ab", "cde"}},
        {Bytes().text("ab").u8(0).u8(0).text("x"), {"ab"}},  // no final NUL: no name
        {Bytes().text("AB").u8(0).u8(0).text("C").u8(0), {"AB", "C"}},
        {Bytes().text("a").u8(0).text("b").u8(0), {"a", "b"}},
        {Bytes().text("Default").u8(0), {"Default"}},
        {Bytes{0, 0, 0, 0}, {"", ""}},  // empty names with their pads
        {Bytes{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetCs::vectorToStrings(c.bytes), c.names);
    }
}

TEST(GetCs, Skipping) {
    InputPosition p = at(Bytes{1, 2, 3, 4, 5}, 1);
    EXPECT_EQ(GetCs::skipBytes(0, "COLR", p).offset(), 1u);
    EXPECT_EQ(GetCs::skipBytes(-5, "COLR", p).offset(), 1u);
    EXPECT_EQ(GetCs::skipBytes(2, "COLR", p).offset(), 3u);
    EXPECT_EQ(GetCs::skipChunkData(3, "CRVS", p).offset(), 5u);  // 3 and the pad
    EXPECT_EQ(GetCs::skipChunkData(2, "CRVS", p).offset(), 3u);
    EXPECT_THROW(GetCs::skipChunkData(-3, "CRVS", p), Size);
    EXPECT_THROW(GetCs::getBytes(-1, "x", p), Size);
    Read<std::string_view> r = GetCs::getBytes(3, "x", p);
    EXPECT_EQ(r.value, std::string_view("\x02\x03\x04", 3));
    EXPECT_EQ(r.next.offset(), 4u);
}

TEST(GetCs, PositionsAreValues) {
    InputPosition start = at(Bytes{0x00, 0x05, 0x00, 0x06});
    InputPosition second = GetCs::getUWord16(start).next;
    EXPECT_EQ(GetCs::getUWord16(start).value, 5);  // read twice from the same place
    EXPECT_EQ(GetCs::getUWord16(second).value, 6);
    EXPECT_EQ(second.start().offset(), 0u);
    // A position keeps its bytes alive on its own.
    InputPosition kept;
    {
        InputPosition local = at(Bytes{0x00, 0x09});
        kept = local;
    }
    EXPECT_EQ(GetCs::getUWord16(kept).value, 9);
}

TEST(BinaryInput, OpenFileReadsTheWholeFile) {
    test::TempDir dir;
    test::writeFileBytes(dir / "f.bin", std::string("FORM\0\0\0\4LWO2", 12));
    InputPosition p = InputPosition::openFile((dir / "f.bin").string());
    EXPECT_EQ(p.size(), 12u);
    EXPECT_EQ(GetCs::readChunkId(p).value, "FORM");
    EXPECT_THROW(InputPosition::openFile((dir / "missing.bin").string()), Io);
    EXPECT_THROW(InputPosition::openFile(dir.path().string()), Io);  // a directory
}

// The resident bytes of the mapping that holds p, from the process's own
// account; none where the system gives none.
std::optional<std::size_t> residentBytesOfMapping(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = at >= from && at < to;
            continue;
        }
        if (inside && line.rfind("Rss:", 0) == 0) return std::stoul(line.substr(4)) * 1024;
    }
    return std::nullopt;
}

// Bytes that differ from page to page and within each page.
std::string patternBytes(std::size_t n) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

// A file is read in as readers ask for it; once a reader lets its pages go
// they leave the process's memory, and a position that reads them again gets
// the same bytes.
TEST(BinaryInput, AFileLetGoReadsTheSame) {
    test::TempDir dir;
    const std::string bytes = patternBytes(3 << 20);
    test::writeFileBytes(dir / "big.bin", bytes);
    const InputPosition start = InputPosition::openFile((dir / "big.bin").string());
    ASSERT_EQ(start.size(), bytes.size());
    EXPECT_LT(start.held(), bytes.size());  // not read whole at opening
    const InputPosition middle = start.advanced(1 << 20);
    EXPECT_EQ(start.rest(), bytes);  // every page read once
    const std::optional<std::size_t> before = residentBytesOfMapping(start.bytes());
    start.letGoBefore(start.size());
    const std::optional<std::size_t> after = residentBytesOfMapping(start.bytes());
    if (std::ifstream("/proc/self/smaps")) {
        ASSERT_TRUE(before && after);
        EXPECT_GE(*before, bytes.size() / 2);
        EXPECT_LT(*after, bytes.size() / 8);
    }
    ASSERT_TRUE(middle.has(16));
    EXPECT_EQ(middle.view(16), bytes.substr(1 << 20, 16));
    EXPECT_EQ(start.rest(), bytes);
    start.letGoBefore(5);  // less than a page, and behind what was let go: nothing happens
    EXPECT_EQ(GetCs::getUWord16(start).value, ((bytes[0] & 0xFF) << 8) | (bytes[1] & 0xFF));

    // Bytes given in memory stay as they are.
    const InputPosition copy = InputPosition::ofBytes("abc");
    copy.letGoBefore(3);
    EXPECT_EQ(copy.view(3), "abc");
}

// Another program shortens the file after it was opened and partly read: the
// reads past its new end fail as the reads of a file that short do, each with
// its own text, and never stop the program. What was read before stays read.
TEST(BinaryInput, AFileShortenedWhileReadEndsWhereItsBytesEnd) {
    test::TempDir dir;
    const std::string bytes = patternBytes(4 << 20);
    const std::size_t newEnd = (2 << 20) + 6;
    struct Case {
        const char* reader;
        std::function<void(const InputPosition&)> read;  // at 3 MiB, past the new end
        std::string failure;                             // the message of what it raises
    };
    const std::string word32 = std::string(GetCs::kMsgWord32);
    const std::vector<Case> cases = {
        {"getRawWord32", [](const InputPosition& p) { GetCs::getRawWord32(p); }, word32},
        {"getVXIndex", [](const InputPosition& p) { GetCs::getVXIndex(p); }, word32},
        {"getBytes", [](const InputPosition& p) { GetCs::getBytes(8, "Could not read chunk data in chunk TAGS", p); },
         "Could not read chunk data in chunk TAGS"},
        {"skipChunkData", [](const InputPosition& p) { GetCs::skipChunkData(4, "PNTS", p); },
         "Could not read chunk data in chunk PNTS"},
        {"getXYZ", [](const InputPosition& p) { GetCs::getXYZ(p); },
         "Error in getXYZ\nThe exception which caused this:\n" +
             exnToText(SyntaxError(std::string(GetCs::kMsgPoint), 3 << 20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        test::writeFileBytes(dir / "shrinking.bin", bytes);
        const InputPosition start = InputPosition::openFile((dir / "shrinking.bin").string());
        EXPECT_EQ(GetCs::getRawWord32(start).value,
                  GetCs::detail::bigEndian32(reinterpret_cast<const std::uint8_t*>(bytes.data())));
        std::filesystem::resize_file(dir / "shrinking.bin", newEnd);

        try {
            c.read(start.advanced(3 << 20));
            ADD_FAILURE() << "read past the end";
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.message, c.failure);
            EXPECT_EQ(e.position, 3 << 20);
        } catch (const Error& e) {
            EXPECT_EQ(e.message, c.failure);
        }
        // The bytes up to the new end still read as they are; the input ends there.
        EXPECT_FALSE(start.reaches(newEnd + 1));
        EXPECT_EQ(start.rest(), bytes.substr(0, newEnd));
        EXPECT_EQ(start.size(), newEnd);
        EXPECT_EQ(GetCs::getUWord16(start.advanced(newEnd - 2)).next.offset(), newEnd);
    }
}

// A name that runs into the new end has no NUL: its terminator is missing.
// A file that grows meanwhile still ends where it ended when it was opened.
TEST(BinaryInput, NamesAndGrowthReadTheFileAsItWasOrWhereItEnds) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "f.bin";
    test::writeFileBytes(file, std::string(3 << 20, 'a'));
    const InputPosition shrinking = InputPosition::openFile(file.string());
    ASSERT_TRUE(shrinking.has(4));
    std::filesystem::resize_file(file, (2 << 20) + 1);
    EXPECT_THROW(
        {
            try {
                GetCs::getString(shrinking.advanced(16));
            } catch (const SyntaxError& e) {
                EXPECT_EQ(e.message, GetCs::kMsgStringEnd);
                throw;
            }
        },
        SyntaxError);

    test::writeFileBytes(file, "FORM");
    const InputPosition growing = InputPosition::openFile(file.string());
    std::ofstream(file, std::ios::app | std::ios::binary) << "more bytes after the opening";
    EXPECT_EQ(growing.rest(), "FORM");
    EXPECT_FALSE(growing.advanced(4).has(1));
}

TEST(BinaryInput, PrefixesAndWholeTexts) {
    test::TempDir dir;
    test::writeFileBytes(dir / "t.txt", "Begin PolyList\r\n");
    EXPECT_EQ(readWholeFile((dir / "t.txt").string()), "Begin PolyList\r\n");
    EXPECT_EQ(InputPosition::openFile((dir / "t.txt").string(), 5).size(), 5u);
    EXPECT_THROW(readWholeFile((dir / "none.txt").string()), Io);
}

TEST(GetCs, Repetitions) {
    Bytes b;
    b.be16(1).be16(2).be16(3).u8(9);
    Read<std::vector<std::int32_t>> r = GetCs::repeatRead(3, GetCs::getUWord16, at(b));
    EXPECT_EQ(r.value, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(r.next.offset(), 6u);
    EXPECT_TRUE(GetCs::repeatRead(0, GetCs::getUWord16, at(b)).value.empty());
    EXPECT_TRUE(GetCs::repeatRead(-2, GetCs::getUWord16, at(b)).value.empty());

    // The fourth read finds one byte: 2 reads are still missing, counted from it.
    try {
        GetCs::repeatRead(5, GetCs::getUWord16, at(b));
        ADD_FAILURE();
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.message, "Could not repeat parser the last 2 times!");
        EXPECT_EQ(e.position, 6);
    }
    // A huge count from a damaged file fails the same way, without reserving it.
    EXPECT_THROW(GetCs::repeatRead(2147483647, GetCs::getUWord16, at(b)), SyntaxError);
    // The Error of a framed reader passes through.
    EXPECT_THROW(GetCs::repeatRead(2, GetCs::getXYZ, at(Bytes().zeros(13))), Error);
}
