/*
 * Checks the IFF item encoder and the form writer. Each item is measured with iffItemSize and
 * written through encodeIFFItems to a temporary file, and both the size and the bytes must match
 * the expected string. Packed lists are compared byte for byte with the explicit item lists they
 * abbreviate. Values outside an item's range must fail while sizing, wrapped in the context of
 * each enclosing group. Form tests check the FORM and chunk lengths and padding, and that a chunk
 * failing while being sized leaves no bytes and no file behind.
 */
#include "converter/iff_writer.h"

#include <gtest/gtest.h>

#include "converter/converter_harness.h"
#include "errors/output_file.h"
#include "support/test_support.h"

namespace mekalo::test {
namespace {

// One table row: the trace label, the item, and its exact encoding, whose length is also the size
// iffItemSize must report.
struct ItemCase {
    const char* name;
    IFFItem item;
    std::string bytes;
};

// Encodes the item into item.bin inside dir and returns the file's bytes; every call writes the
// same path.
std::string encoded(const TempDir& dir, TargetCell& errorTarget, const IFFItem& item) {
    std::string file = (dir / "item.bin").string();
    {
        // The stream lives in its own scope and is closed before readFileBytes, so the whole
        // encoding is on disk when it is read.
        std::unique_ptr<OutStream> out = openOutputFile(file);
        encodeIFFItems(*out, errorTarget, item);
        out->close();
    }
    return readFileBytes(file);
}

TEST(IFFItems, SizesAndBytes) {
    // Worked values: UInt16 300 is 0x012C big-endian; an Index is four bytes, 0xFF then the value
    // in three bytes, so 300 gives FF 00 01 2C and the largest index FF FF FF FF; a CString gets a
    // NUL and pads to even length ("default" 7+1=8, "layer1" 6+1+1=8, "" gives two NULs); group
    // and list add no bytes of their own, and the name "ctx" is not written.
    const std::vector<ItemCase> cases = {
        {"Id4", IFFItem::id4("FACE"), "FACE"},
        {"UInt16 300", IFFItem::uInt16(300), Bytes().u8(0x01).u8(0x2C).str()},
        {"UInt16 65535", IFFItem::uInt16(65535), Bytes().u8(0xFF).u8(0xFF).str()},
        {"Index 5", IFFItem::index(5), Bytes().u8(0xFF).u8(0).u8(0).u8(5).str()},
        {"Index 300", IFFItem::index(300), Bytes().u8(0xFF).u8(0).u8(0x01).u8(0x2C).str()},
        {"largest Index", IFFItem::index(kMaxIndex), Bytes().u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).str()},
        {"odd CString", IFFItem::cString("default"), std::string("default\0", 8)},
        {"even CString", IFFItem::cString("layer1"), std::string("layer1\0\0", 8)},
        {"empty CString", IFFItem::cString(""), std::string("\0\0", 2)},
        {"Vec3 rounds to single precision", IFFItem::vec3(Point3{1.0, -2.5, 0.1}),
         Bytes().be32(0x3F800000).be32(0xC0200000).be32(0x3DCCCCCD).str()},
        {"Group and List in order",
         IFFItem::list({IFFItem::group("ctx", {IFFItem::index(1), IFFItem::uInt16(0)}), IFFItem::id4("SURF")}),
         Bytes().u8(0xFF).u8(0).u8(0).u8(1).be16(0).text("SURF").str()},
    };
    // One harness and one directory serve all cases; errorTarget raises errors rather than
    // recording them.
    ConverterHarness h;
    TempDir dir;
    for (const ItemCase& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(iffItemSize(k.item, h.cells.errorTarget), static_cast<std::int64_t>(k.bytes.size()));
        EXPECT_EQ(encoded(dir, h.cells.errorTarget, k.item), k.bytes);
    }
}

TEST(IFFItems, PackedListsWriteWhatTheirItemsWould) {
    ConverterHarness h;
    TempDir dir;
    // Polygon k takes the indices from offset k up to offset k+1: {0,1,2} and {7}. Each polygon
    // costs a 2-byte count plus 4 bytes per index, so (2+12)+(2+4)=20.
    IFFItem polygons{PackedPolygonList{
        "ctx", std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{0, 3, 4}),
        std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 1, 2, 7})}};
    IFFItem asItems = IFFItem::list({
        IFFItem::group("ctx", {IFFItem::uInt16(3), IFFItem::index(0), IFFItem::index(1), IFFItem::index(2)}),
        IFFItem::group("ctx", {IFFItem::uInt16(1), IFFItem::index(7)}),
    });
    EXPECT_EQ(iffItemSize(polygons, h.cells.errorTarget), 20);
    EXPECT_EQ(encoded(dir, h.cells.errorTarget, polygons), encoded(dir, h.cells.errorTarget, asItems));

    // Two entries with tag 3 and indices 0 and 1; each is a 4-byte index plus a 2-byte value,
    // 2*6=12.
    IFFItem tags{PackedIndexTagList{"ctx", 2, 3}};
    IFFItem tagItems = IFFItem::list({IFFItem::group("ctx", {IFFItem::index(0), IFFItem::uInt16(3)}),
                                      IFFItem::group("ctx", {IFFItem::index(1), IFFItem::uInt16(3)})});
    EXPECT_EQ(iffItemSize(tags, h.cells.errorTarget), 12);
    EXPECT_EQ(encoded(dir, h.cells.errorTarget, tags), encoded(dir, h.cells.errorTarget, tagItems));

    IFFItem points{PackedVec3List{std::make_shared<const std::vector<Point3>>(std::vector<Point3>{{1.0, -2.5, 0.1}})}};
    EXPECT_EQ(encoded(dir, h.cells.errorTarget, points),
              encoded(dir, h.cells.errorTarget, IFFItem::vec3(Point3{1.0, -2.5, 0.1})));
}

// Values an item cannot hold fail while sizing, before anything is written,
// wrapped in the context of every group around them.
TEST(IFFItems, ValuesOutOfReachFailInsteadOfLosingBits) {
    // The tail the wrapping appends when a group's context surrounds a bare Overflow.
    const std::string overflow =
        "\nThe exception which caused this:\n"
        "Software bug: Unanticipated exception of type: Overflow raised with the following message: Overflow";
    struct Case {
        const char* name;
        IFFItem item;
        std::string message;  // empty: Overflow unwrapped
    };
    // UInt16 holds 0..65535 and Index holds 0..2^24-1 (three value bytes), so each case is one
    // step past an end. The packed tag list of (1<<24)+1 entries fails on its last index, 1<<24.
    const std::vector<Case> cases = {
        {"UInt16 65536", IFFItem::uInt16(65536), ""},
        {"negative UInt16", IFFItem::uInt16(-1), ""},
        {"Index 2^24", IFFItem::index(kMaxIndex + 1), ""},
        {"negative Index", IFFItem::index(-1), ""},
        {"inside a group", IFFItem::group("Exception in outPolygon", {IFFItem::index(1 << 24)}),
         "Exception in outPolygon\n" + overflow},
        {"packed polygon index",
         IFFItem{PackedPolygonList{"Exception in outPolygon",
                                   std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{0, 2}),
                                   std::make_shared<const std::vector<std::int32_t>>(
                                       std::vector<std::int32_t>{0, 1 << 24})}},
         "Exception in outPolygon\n" + overflow},
        {"packed tags past 2^24", IFFItem{PackedIndexTagList{"Exception in outPTAG", (1 << 24) + 1, 0}},
         "Exception in outPTAG\n" + overflow},
    };
    ConverterHarness h;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // An empty message means Overflow must escape unwrapped straight from sizing.
        if (k.message.empty()) {
            EXPECT_THROW(iffItemSize(k.item, h.cells.errorTarget), Overflow);
            continue;
        }
        try {
            iffItemSize(k.item, h.cells.errorTarget);
            // ADD_FAILURE, not FAIL, so the remaining cases still run.
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.message, k.message);
            // Wrapped failures carry severity 1.0.
            EXPECT_EQ(e.severity, 1.0);
        }
    }
}

TEST(WriteIFFForm, EmptyFormAndChunkLengths) {
    ConverterHarness h;
    TempDir dir;
    std::string file = (dir / "f.iff").string();
    {
        std::unique_ptr<OutStream> out = openOutputFile(file);
        // An empty form is FORM, a length of 4 (only the type "LWO2"), then the type.
        writeIFFForm(*out, h.cells.errorTarget, "LWO2", {});
        out->close();
    }
    EXPECT_EQ(readFileBytes(file), Bytes().text("FORM").be32(4).text("LWO2").str());

    {
        std::unique_ptr<OutStream> out = openOutputFile(file);
        // TAGS is an 8-byte header plus "default" and NUL (8) = 16; XYZW is a header plus 2 bytes
        // of UInt16 plus "ab", NUL and a pad byte (4) = 14; FORM length 4+16+14=34. The context
        // strings never reach the file.
        writeIFFForm(*out, h.cells.errorTarget, "LWO2",
                     {IFFChunk{"TAGS", {IFFItem::cString("default")}, "Exception in outTAGS"},
                      IFFChunk{"XYZW", {IFFItem::uInt16(1), IFFItem::cString("ab")}, "c"}});
        out->close();
    }
    EXPECT_EQ(readFileBytes(file), Bytes()
                                       .text("FORM")
                                       .be32(4 + 16 + 14)
                                       .text("LWO2")
                                       .text("TAGS")
                                       .be32(8)
                                       .text("default")
                                       .u8(0)
                                       .text("XYZW")
                                       .be32(6)
                                       .be16(1)
                                       .text("ab")
                                       .zeros(2)
                                       .str());
}

TEST(WriteIFFForm, AFailingChunkLeavesNothingWrittenAndNamesTheChunk) {
    ConverterHarness h;
    TempDir dir;
    std::string file = (dir / "f.iff").string();
    std::unique_ptr<OutStream> out = openOutputFile(file);
    try {
        // 70000 exceeds the UInt16 range, so POLS fails; the message nests the chunk context, then
        // the group context, then the Overflow.
        writeIFFForm(*out, h.cells.errorTarget, "LWO2",
                     {IFFChunk{"TAGS", {IFFItem::cString("default")}, "Exception in outTAGS"},
                      IFFChunk{"POLS",
                               {IFFItem::group("Exception in outPolygon", {IFFItem::uInt16(70000)})},
                               "Exception in outPolygons"}});
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(e.message,
                  "Exception in outPolygons\n\nThe error which caused this:\nException in outPolygon\n"
                  "\nThe exception which caused this:\nSoftware bug: Unanticipated exception of type: Overflow "
                  "raised with the following message: Overflow");
    }
    // The TAGS chunk comes first yet is not written either, because the whole form is sized before
    // any output.
    EXPECT_EQ(out->bytesWritten(), 0u);  // sized before any byte
    // The stream is released without close(), and no file may remain at the path.
    out.reset();
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace mekalo::test
