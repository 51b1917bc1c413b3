/*
 * Encodes a tree of IFF items as the big-endian bytes of a FORM. writeIFFForm first sizes every
 * chunk through iffChunkSize and iffItemSize, which also check each value. It then writes the
 * header and each chunk through encodeIFFItems, reusing the lengths it computed. Scalar items
 * write straight to the stream, while the three packed lists batch their bytes through Pieces, a
 * 64 KiB buffer. Chunks and Group items are sized and written under underContext, so a failure is
 * chained under their context to the error target.
 */
#include "converter/iff_writer.h"

#include <bit>
#include <limits>

#include "errors/overloaded.h"

namespace mekalo {

namespace {

// The largest FORM length that its 32-bit length field can hold.
constexpr std::int64_t kMaxUInt32 = 0xFFFFFFFF;

// Runs step under a failure context: a failure is chained under context + "\n".
template <class Step>
decltype(auto) underContext(TargetCell& errorTarget, const std::string& context, Step&& step) {
    return withCause(
        errorTarget, kSeverityError, [&] { return context + "\n"; }, std::forward<Step>(step));
}

void checkUInt16(std::int64_t v) {
    if (v < 0 || v > kMaxUInt16) throw Overflow();
}

void checkIndex(std::int64_t i) {
    if (i < 0 || i > kMaxIndex) throw Overflow();
}

// Sizes are summed as signed 64-bit numbers; a sum that overflows throws Size instead of wrapping
// to a small or negative length.
std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) throw Size();
    return r;
}

// The string plus its NUL, padded to an even count: "abc" takes 3 + 1 = 4 bytes, while "ab" takes
// 2 + 1 = 3, made 4 by a second NUL. This matches the CString writer, which adds that second NUL
// when the byte count is even.
std::int64_t cStringSize(std::size_t n) {
    auto bytes = static_cast<std::int64_t>(n);
    return (bytes + 1) % 2 == 0 ? bytes + 1 : bytes + 2;
}

void putU16(OutStream& out, std::int64_t v) {
    out.writeByte(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.writeByte(static_cast<std::uint8_t>(v & 0xFF));
}

void putU32(OutStream& out, std::uint32_t v) {
    out.writeByte(static_cast<std::uint8_t>(v >> 24));
    out.writeByte(static_cast<std::uint8_t>((v >> 16) & 0xFF));
    out.writeByte(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.writeByte(static_cast<std::uint8_t>(v & 0xFF));
}

// An Index is 0xFF followed by the low 24 bits of i. Callers run checkIndex first, so no value
// above 2^24 - 1 reaches this function.
void putIndex(OutStream& out, std::int64_t i) {
    out.writeByte(0xFF);
    out.writeByte(static_cast<std::uint8_t>((i >> 16) & 0xFF));
    out.writeByte(static_cast<std::uint8_t>((i >> 8) & 0xFF));
    out.writeByte(static_cast<std::uint8_t>(i & 0xFF));
}

// bit_cast yields the float's IEEE bits, which putU32 writes big-endian.
void putFloat(OutStream& out, float f) { putU32(out, std::bit_cast<std::uint32_t>(f)); }

// Gathers the bytes of a packed list and hands them to the stream a piece at
// a time, so that millions of small items cost a few hundred writes.
class Pieces {
public:
    explicit Pieces(OutStream& out) : out_(out) {}

    void u16(std::int64_t v) {
        room(2);
        put(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        put(static_cast<std::uint8_t>(v & 0xFF));
    }
    void u32(std::uint32_t v) {
        room(4);
        put(static_cast<std::uint8_t>(v >> 24));
        put(static_cast<std::uint8_t>((v >> 16) & 0xFF));
        put(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        put(static_cast<std::uint8_t>(v & 0xFF));
    }
    // The same four bytes as putIndex: 0xFF, then the low three bytes of i. For example, i = 5
    // gives FF 00 00 05.
    void index(std::int64_t i) { u32(0xFF000000u | static_cast<std::uint32_t>(i & 0xFFFFFF)); }
    // Called when the next value would not fit, and at the end of inPieces; resetting used_ lets
    // the buffer be filled again.
    void flush() {
        if (used_ > 0) out_.write(std::string_view(buffer_, used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 16;
    // Flushes before a value that would straddle the buffer end, so every u16 or u32 lands whole;
    // n is at most 4, far below the buffer size.
    void room(std::size_t n) {
        if (kPieceBytes - used_ < n) flush();
    }
    void put(std::uint8_t b) { buffer_[used_++] = static_cast<char>(b); }

    OutStream& out_;
    std::size_t used_ = 0;
    // The 64 KiB buffer is held inline, so each Pieces object created in inPieces carries all of
    // it.
    char buffer_[kPieceBytes];
};

// Fills pieces; what was gathered before a failure still reaches the stream.
template <class Fill>
void inPieces(OutStream& out, Fill&& fill) {
    Pieces pieces(out);
    // On failure, the bytes already gathered are flushed, so the stream holds everything before
    // the failing value. An exception from that flush is swallowed, so the original failure is the
    // one rethrown.
    try {
        fill(pieces);
    } catch (...) {
        try {
            pieces.flush();
        } catch (...) {
        }
        throw;
    }
    pieces.flush();
}

std::int64_t sizeOfItems(const std::vector<IFFItem>& items, TargetCell& errorTarget) {
    std::int64_t total = 0;
    for (const IFFItem& item : items) total = checkedAdd(total, iffItemSize(item, errorTarget));
    return total;
}

void encodeItems(OutStream& out, TargetCell& errorTarget, const std::vector<IFFItem>& items) {
    for (const IFFItem& item : items) encodeIFFItems(out, errorTarget, item);
}

// The starts of a packed polygon list, checked against its corners: from 0,
// never falling, to the number of corners.
void checkStarts(const PackedPolygonList& p) {
    // Example: starts {0, 3, 7} with 7 corners describe two polygons of 3 and 4 corners. An empty
    // starts list is allowed only with no corners, and a lone start must be both 0 and the corner
    // count, which describes zero polygons.
    const std::span<const std::uint32_t> starts = p.starts.items;
    if (starts.empty()) {
        if (!p.corners.items.empty()) throw Size();
        return;
    }
    if (starts.front() != 0 || starts.back() != p.corners.items.size()) throw Size();
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
        if (starts[k] > starts[k + 1]) throw Size();
}

std::int64_t packedPolygonListSize(const PackedPolygonList& p, TargetCell& errorTarget) {
    checkStarts(p);
    const std::span<const std::uint32_t> starts = p.starts.items;
    const std::span<const std::int32_t> corners = p.corners.items;
    std::int64_t total = 0;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        // The counts and indices are checked here, before any byte is
        // written, so a file never holds one cut to its low bits.
        const std::int64_t count = starts[k + 1] - starts[k];
        // checkUInt16 runs only for a count already known to be too large, so it always throws.
        // Running it under underContext attaches the polygon context in the same way the writer
        // does.
        if (count > kMaxUInt16) underContext(errorTarget, p.context, [&] { checkUInt16(count); });
        for (std::size_t c = starts[k]; c < starts[k + 1]; ++c) {
            if (corners[c] < 0 || corners[c] > kMaxIndex)
                underContext(errorTarget, p.context, [&] { checkIndex(corners[c]); });
        }
        // Each polygon takes a 2-byte count plus 4 bytes per corner, so 3 corners take 2 + 12 = 14
        // bytes.
        total = checkedAdd(total, 2 + 4 * count);
    }
    return total;
}

std::int64_t packedIndexTagListSize(const PackedIndexTagList& t, TargetCell& errorTarget) {
    // A count of zero is a list with no entries and takes 0 bytes; the index and the tag are
    // checked only when at least one entry exists.
    if (t.count < 0) throw Size();
    if (t.count > 0) {
        // The entries are numbered 0 .. count - 1; the last one is the largest.
        underContext(errorTarget, t.context, [&] {
            checkIndex(t.count - 1);
            checkUInt16(t.tag);
        });
    }
    // Each entry takes 6 bytes, a 4-byte Index and a 2-byte tag, and this test keeps that product
    // within 64 bits.
    if (t.count > (std::numeric_limits<std::int64_t>::max() / 6)) throw Size();
    return 6 * t.count;
}

void encodePolygons(OutStream& out, TargetCell& errorTarget, const PackedPolygonList& p) {
    checkStarts(p);
    const std::span<const std::uint32_t> starts = p.starts.items;
    const std::int32_t* corners = p.corners.items.data();
    // The sizing checks are repeated while writing, so encodeIFFItems called on its own also never
    // cuts a count or corner to its low bits.
    inPieces(out, [&](Pieces& pieces) {
        for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
            underContext(errorTarget, p.context, [&] {
                const std::int64_t count = starts[k + 1] - starts[k];
                checkUInt16(count);
                pieces.u16(count);
                for (std::size_t c = starts[k]; c < starts[k + 1]; ++c) {
                    checkIndex(corners[c]);
                    pieces.index(corners[c]);
                }
            });
        }
    });
}

void encodeIndexTags(OutStream& out, TargetCell& errorTarget, const PackedIndexTagList& t) {
    inPieces(out, [&](Pieces& pieces) {
        // Entry j writes Index j and then the shared tag, so a count of 3 with tag 7 gives (0,7),
        // (1,7), (2,7).
        for (std::int64_t j = 0; j < t.count; ++j) {
            underContext(errorTarget, t.context, [&] {
                checkIndex(j);
                checkUInt16(t.tag);
                pieces.index(j);
                pieces.u16(t.tag);
            });
        }
    });
}

void encodePoints(OutStream& out, const PackedVec3List& p) {
    inPieces(out, [&](Pieces& pieces) {
        for (const Point3& v : p.points.items) {
            // Each coordinate is narrowed to single precision before its bits are taken, which
            // gives the same bytes a Vec3 item writes.
            pieces.u32(std::bit_cast<std::uint32_t>(static_cast<float>(v.x)));
            pieces.u32(std::bit_cast<std::uint32_t>(static_cast<float>(v.y)));
            pieces.u32(std::bit_cast<std::uint32_t>(static_cast<float>(v.z)));
        }
    });
}

}  // namespace

std::int64_t iffItemSize(const IFFItem& item, TargetCell& errorTarget) {
    return std::visit(
        Overloaded{
            [](const IFFItem::Id4& v) -> std::int64_t {
                // Sizing rejects an Id4 of any length other than four; the Id4 writer writes the
                // text as it is.
                if (v.id.size() != 4) throw Size();
                return 4;
            },
            [](const IFFItem::UInt16& v) -> std::int64_t {
                checkUInt16(v.value);
                return 2;
            },
            [](const IFFItem::Index& v) -> std::int64_t {
                checkIndex(v.value);
                return 4;
            },
            [](const IFFItem::Vec3&) -> std::int64_t { return 12; },
            [](const IFFItem::CString& v) -> std::int64_t { return cStringSize(v.value.size()); },
            [&](const IFFItem::Group& g) -> std::int64_t {
                // The group's items are summed under its context, so a failure inside the group
                // arrives chained under that context.
                return underContext(errorTarget, g.context, [&] { return sizeOfItems(g.items, errorTarget); });
            },
            [&](const IFFItem::List& l) -> std::int64_t { return sizeOfItems(l.items, errorTarget); },
            [](const PackedVec3List& p) -> std::int64_t {
                // The point count must fit in 32 bits before it is multiplied by 12 bytes per
                // point.
                if (p.points.items.size() > static_cast<std::size_t>(kMaxUInt32)) throw Size();
                return static_cast<std::int64_t>(p.points.items.size()) * 12;
            },
            [&](const PackedPolygonList& p) -> std::int64_t { return packedPolygonListSize(p, errorTarget); },
            [&](const PackedIndexTagList& t) -> std::int64_t { return packedIndexTagListSize(t, errorTarget); },
        },
        item.value);
}

std::int64_t iffChunkSize(const IFFChunk& chunk, TargetCell& errorTarget) {
    // A chunk is a 4-character id, a 4-byte length and its items, which is why 8 is added to the
    // size of the items.
    if (chunk.id.size() != 4) throw Size();
    return checkedAdd(8, sizeOfItems(chunk.items, errorTarget));
}

void encodeIFFItems(OutStream& out, TargetCell& errorTarget, const IFFItem& item) {
    std::visit(Overloaded{
                   [&](const IFFItem::Id4& v) { out.write(v.id); },
                   [&](const IFFItem::UInt16& v) {
                       checkUInt16(v.value);
                       putU16(out, v.value);
                   },
                   [&](const IFFItem::Index& v) {
                       checkIndex(v.value);
                       putIndex(out, v.value);
                   },
                   [&](const IFFItem::Vec3& v) {
                       putFloat(out, static_cast<float>(v.value.x));
                       putFloat(out, static_cast<float>(v.value.y));
                       putFloat(out, static_cast<float>(v.value.z));
                   },
                   [&](const IFFItem::CString& v) {
                       out.write(v.value);
                       out.writeByte(0);
                       if (v.value.size() % 2 == 0) out.writeByte(0);
                   },
                   [&](const IFFItem::Group& g) {
                       underContext(errorTarget, g.context, [&] { encodeItems(out, errorTarget, g.items); });
                   },
                   [&](const IFFItem::List& l) { encodeItems(out, errorTarget, l.items); },
                   [&](const PackedVec3List& p) { encodePoints(out, p); },
                   [&](const PackedPolygonList& p) { encodePolygons(out, errorTarget, p); },
                   [&](const PackedIndexTagList& t) { encodeIndexTags(out, errorTarget, t); },
               },
               item.value);
}

void writeIFFForm(OutStream& out, TargetCell& errorTarget, std::string_view formType,
                  const std::vector<IFFChunk>& chunks) {
    if (formType.size() != 4) throw Size();
    std::vector<std::int64_t> lengths;
    lengths.reserve(chunks.size());
    // The FORM length counts the form type (4) and every chunk with its 8-byte header, but not
    // "FORM" or the length field itself. Example: one chunk with 10 item bytes gives 4 + 18 = 22.
    std::int64_t formLength = 4;
    for (const IFFChunk& chunk : chunks) {
        std::int64_t size = underContext(errorTarget, chunk.context, [&] { return iffChunkSize(chunk, errorTarget); });
        // A chunk's own length field leaves out its 8-byte header; it is stored here so the
        // writing pass does not size the chunk again.
        lengths.push_back(size - 8);
        formLength = checkedAdd(formLength, size);
    }
    // This test comes before "FORM" is written, so a form that is too large leaves the stream
    // untouched.
    if (formLength > kMaxUInt32) throw Size();

    out.write("FORM");
    putU32(out, static_cast<std::uint32_t>(formLength));
    out.write(formType);
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        const IFFChunk& chunk = chunks[k];
        underContext(errorTarget, chunk.context, [&] {
            out.write(chunk.id);
            // Each chunk length is smaller than the FORM length, which was checked to fit in 32
            // bits, so the cast keeps its value.
            putU32(out, static_cast<std::uint32_t>(lengths[k]));
            encodeItems(out, errorTarget, chunk.items);
        });
    }
}

}  // namespace mekalo
