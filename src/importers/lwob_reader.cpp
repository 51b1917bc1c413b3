/*
 * Walks the FORM's chunks with IFF::walkFramedChunks, sending each to readLWOBChunk, which fills
 * one ReaderState. A SURF chunk is read sub-chunk by sub-chunk into one building record: each
 * texture-starting sub-chunk prepends a texture, and later texture sub-chunks update the first
 * one, the texture started last. After every chunk and sub-chunk, inStep moves the stream to the
 * declared end, so a reader that takes too little never shifts the next header. When the walk
 * ends, PNTS, SRFS and POLS must all have been seen, and the state moves into an LWOBFile.
 */
#include "importers/lwob_reader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "errors/int32.h"
#include "errors/report.h"
#include "importers/get_cs.h"
#include "importers/iff.h"
#include "values/scene_schema.h"

namespace mekalo::LWOBReader {

namespace {

using MeklScene::kColor;
using MeklScene::kDiffusion;
using MeklScene::kFalloff;
using MeklScene::kFrequency;
using MeklScene::kLuminosity;
using MeklScene::kOpacity;
using MeklScene::kProjection;
using MeklScene::kReflectivity;
using MeklScene::kSpecularity;
using MeklScene::kTextureChannel;
using MeklScene::kTextures;
using MeklScene::kTransparency;
using MeklScene::kValue;
using MeklScene::kVelocity;

// Fields a texture holds only while it is read: the finished texture has
// "transforms", "coordinateSystem" and "image" instead.
const FieldName kFile("file"), kFlags("flags"), kAxis("axis"), kWorld("world"), kNegative("negative"),
    kPixelblend("pixelblend"), kAntialias("antialias"), kSize("size"), kCenter("center");

// The caller checks that digit is '0'..'9', so "TSP2" picks kParams[2].
FieldName paramName(char digit) { return MeklScene::kParams[digit - '0']; }

// The position is passed as its byte offset, widened to 64 bits.
[[noreturn]] void raiseSyntax(std::string message, const InputPosition& at) {
    throw SyntaxError(std::move(message), static_cast<std::int64_t>(at.offset()));
}

// Where the stream goes on after a chunk whose reader stopped at `stop`: the
// end of the chunk's declared data when the reader took less, else `stop`.
// A declared end beyond the file is taken as the file's end: the count then
// decides whether anything more is read (and that read fails).
InputPosition inStep(const InputPosition& stop, const InputPosition& data, std::int32_t length) {
    // Example: data at offset 100 and length 10 give an end of 110. A stop at 106 is advanced 4 to
    // 110, while a stop at 112 stays at 112. A negative length counts as 0, and a file of 105
    // bytes caps the end at 105.
    const std::size_t declared = data.offset() + static_cast<std::size_t>(length > 0 ? length : 0);
    const std::size_t end = std::min(declared, data.size());
    if (stop.offset() >= end) return stop;
    return stop.advanced(end - stop.offset());
}

// ---------------------------------------------------------------------------
// SURF sub-chunks.

using TextureSetter = std::function<BFields(const BFields&)>;

// Holds a reference to the record readSurf is building, so each sub-chunk reader replaces that
// record in place rather than returning it.
struct SurfContext {
    BFields& surface;
    ImportContext& ctx;
};

// The setter is applied to the first texture of the list, the one the latest texture-starting
// sub-chunk prepended; anything updateFirstTextureF reports goes to the line target.
void updateCurrentTexture(SurfContext& s, const TextureSetter& setter) {
    TargetCell& warnings = s.ctx.cells.lineTarget;
    s.surface = setBuildingField(s.surface, kTextures, [&](const BList& textures) {
        return updateFirstTextureF(warnings, textures, setter);
    });
}

// Three byte fractions and a dropped byte.
Read<MeklRealArray> readColor(const InputPosition& p) {
    Read<double> r = GetCs::getByteFraction(p);
    Read<double> g = GetCs::getByteFraction(r.next);
    Read<double> b = GetCs::getByteFraction(g.next);
    // The fourth byte is read only to advance past it, so a color takes four bytes.
    Read<std::int32_t> dropped = GetCs::getUWord8(b.next);
    return {MeklRealArray{r.value, g.value, b.value}, dropped.next};
}

// A surface's COLR; a failed read names the sub-chunk.
Read<MeklRealArray> readSurfColor(const InputPosition& data) {
    try {
        return readColor(data);
    } catch (...) {
        // Any exception is rethrown as an Error whose severity is chained from the cause and whose
        // text names the sub-chunk, unless exnToTextOrCause keeps the cause's own text.
        ExnRef cause = currentException();
        throw Error(chainSeverity(kSeverityError, *cause), exnToTextOrCause("Error in getSURFSubchunk COLR", *cause));
    }
}

// A 2-byte value / 256.
Read<double> readFraction16(const InputPosition& p) {
    Read<std::int32_t> v = GetCs::getUWord16(p);
    // The value is not capped at 1: 0x0100 gives 1.0, and 0xFFFF gives about 255.996.
    return {v.value / 256.0, v.next};
}

const char* channelField(std::string_view id) {
    if (id == "LUMI") return "luminosity";
    if (id == "DIFF") return "diffusion";
    if (id == "SPEC") return "specularity";
    if (id == "REFL") return "reflectivity";
    if (id == "TRAN") return "transparency";
    // A null result is how readSurfSubChunk tells that an ID is not a plain channel.
    return nullptr;
}

bool startsTexture(std::string_view id) {
    return id == "CTEX" || id == "DTEX" || id == "STEX" || id == "RTEX" || id == "TTEX" || id == "BTEX" || id == "LTEX";
}

// The axis a TFLG word names, the lowest of its axis bits (X, Y, Z) first;
// X with a warning when it names none.
std::int32_t axisOfFlags(std::int32_t word, ImportContext& ctx) {
    // The lowest set axis bit wins, so word 6 (Y and Z) gives axis 1.
    if (word & 1) return 0;
    if (word & 2) return 1;
    if (word & 4) return 2;
    reportMessage(kSeverityWarning, ctx.cells.lineTarget,
                  "Warning: No axis specified in texture flags. Assuming X-axis...\n");
    return 0;
}

BFields flagsRecord(std::int32_t word, ImportContext& ctx) {
    const std::int32_t axis = axisOfFlags(word, ctx);
    BFields f = addIntField(BFields(), kAxis, axis);
    // Bits 8, 16, 32 and 64 give world, negative, pixelblend and antialias. For example, 0x0A
    // gives axis 1 with world true.
    f = addBoolField(f, kWorld, (word & 8) != 0);
    f = addBoolField(f, kNegative, (word & 16) != 0);
    f = addBoolField(f, kPixelblend, (word & 32) != 0);
    f = addBoolField(f, kAntialias, (word & 64) != 0);
    return f;
}

// Reads one sub-chunk's data; returns where its reader stopped, or none for
// a sub-chunk this reader does not know.
std::optional<InputPosition> readSurfSubChunk(const IFF::ChunkHeader& h, const InputPosition& data, SurfContext& s) {
    const std::string& id = h.id;
    if (id == "COLR") {
        Read<MeklRealArray> c = readSurfColor(data);
        s.surface = addColorField(s.surface, kColor, std::move(c.value));
        return c.next;
    }
    if (const char* field = channelField(id)) {
        Read<double> v = readFraction16(data);
        s.surface = addRealField(s.surface, FieldName(field), v.value);
        return v.next;
    }
    if (startsTexture(id)) {
        // The whole data plus pad is taken here, so inStep later finds the stop already at the end
        // and leaves it.
        Read<std::string_view> block = GetCs::getBytes(std::int64_t{h.length} + IFF::padOf(h.length),
                                                       "Could not read chunk data in chunk " + id, data);
        std::vector<std::string> names = GetCs::vectorToStrings(block.value);
        // Only a block that splits into exactly one string names a type; zero or several strings
        // give "Unknown texture type".
        const std::string type = names.size() == 1 ? names[0] : std::string("Unknown texture type");
        BFields texture = addStringField(BFields(), kTextureChannel, id);
        texture = addStringField(texture, kProjection, type == "Planar Image Map" ? "planar" : "unknown");
        // Prepending makes this texture the first in the list, so the T* sub-chunks that follow
        // update it rather than an older one.
        s.surface = setBuildingField(s.surface, kTextures, prependRecordUpdate(texture));
        return block.next;
    }
    if (id == "TIMG") {
        Read<GetCs::PaddedName> name = GetCs::getString(data);
        updateCurrentTexture(s, [&](const BFields& t) { return addStringField(t, kFile, name.value.name); });
        return name.next;
    }
    if (id == "TFLG") {
        Read<std::int32_t> word = GetCs::getUWord16(data);
        BFields flags = flagsRecord(word.value, s.ctx);
        updateCurrentTexture(s, [&](const BFields& t) { return addRecordField(t, kFlags, flags); });
        return word.next;
    }
    if (id == "TSIZ" || id == "TCTR" || id == "TFAL" || id == "TVEL") {
        const FieldName name = id == "TSIZ" ? kSize : id == "TCTR" ? kCenter : id == "TFAL" ? kFalloff : kVelocity;
        Read<Point3> p = GetCs::getIEEEPoint(data);
        updateCurrentTexture(s, [&](const BFields& t) { return addPointField(t, name, p.value); });
        return p.next;
    }
    if (id == "TCLR") {
        Read<MeklRealArray> c = readColor(data);
        updateCurrentTexture(s, [&](const BFields& t) { return addColorField(t, kColor, c.value); });
        return c.next;
    }
    if (id == "TVAL") {
        Read<double> v = readFraction16(data);
        updateCurrentTexture(s, [&](const BFields& t) { return addRealField(t, kValue, v.value); });
        return v.next;
    }
    if (id == "TFRQ") {
        Read<std::int32_t> v = GetCs::getUWord16(data);
        updateCurrentTexture(s, [&](const BFields& t) { return addIntField(t, kFrequency, v.value); });
        return v.next;
    }
    // Matches TSP0 through TSP9 only; any other fourth character falls through to the skip.
    const bool isParam = id.size() == 4 && id.compare(0, 3, "TSP") == 0 && id[3] >= '0' && id[3] <= '9';
    if (id == "TAMP" || id == "TOPC" || isParam) {
        // TAMP writes the same "value" field as TVAL, so whichever of the two comes later in the
        // SURF chunk wins.
        const FieldName name = isParam ? paramName(id[3]) : id == "TOPC" ? kOpacity : kValue;
        Read<double> v = GetCs::getIEEEReal(data);
        updateCurrentTexture(s, [&](const BFields& t) { return addRealField(t, name, v.value); });
        return v.next;
    }
    // readSurf skips the data of an unknown sub-chunk with skipChunkData instead of going through
    // inStep.
    return std::nullopt;
}

InputPosition readSurf(const IFF::ChunkHeader& h, const InputPosition& data, std::vector<LWOBSurface>& surfaces,
                       ImportContext& ctx) {
    Read<GetCs::PaddedName> name = GetCs::getString(data);
    BFields fields = defaultSurfaceFields();
    SurfContext s{fields, ctx};
    // The bytes of the SURF data that remain after the name; the loop stops once this reaches zero
    // or below.
    std::int32_t left = Int32::sub(h.length, name.value.bytesUsed);
    InputPosition p = name.next;
    while (left > 0) {
        Read<IFF::ChunkHeader> sub = IFF::readSubChunkHeader(p);
        const IFF::ChunkHeader& sh = sub.value;
        std::optional<InputPosition> stop = readSurfSubChunk(sh, sub.next, s);
        if (stop) {
            // The unread rest and the pad of a sub-chunk longer than its fields.
            p = inStep(*stop, sub.next, Int32::add(sh.length, IFF::padOf(sh.length)));
        } else {
            p = GetCs::skipChunkData(sh.length, sh.id, sub.next);
        }
        // subChunkSpan covers the whole sub-chunk, so the count falls by the declared size even
        // when the reader took more or less.
        left = Int32::sub(left, IFF::subChunkSpan(sh.length));
    }
    // The record is kept even when the SURF chunk has no sub-chunks, in which case it keeps the
    // default fields; fields was changed through s.surface.
    surfaces.push_back({std::move(name.value.name), std::move(fields)});
    // readLWOBChunk passes this position on to inStep with the SURF length.
    return p;
}

// ---------------------------------------------------------------------------
// Top-level chunks.

PoolVector<Point3> readPoints(std::int32_t length, InputPosition& p) {
    PoolVector<Point3> points;
    // Points are 12 bytes each, so a length of 30 gives 2 points; the 6 bytes left over are
    // skipped by inStep.
    const std::int32_t count = length / 12;
    if (count > 0) {
        // Claimed counts beyond the file fail at the first missing point;
        // reserve no more than the file can hold.
        points.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), p.bound() / 12 + 1));
        for (std::int32_t i = 0; i < count; ++i) {
            Read<Point3> pt = GetCs::getIEEEPoint(p);
            points.push_back(pt.value);
            p = std::move(pt.next);
        }
    }
    return points;
}

// Vertex count, that many indices, surface number; a negative surface number
// (top bit set) is followed by the count of the detail polygons that come
// next, which are read as polygons like any other.
LWOBPolygons readPolygons(std::int32_t length, InputPosition& p) {
    LWOBPolygons result;
    std::int32_t left = length;
    while (left > 0) {
        Read<std::int32_t> n = GetCs::getUWord16(p);
        p = std::move(n.next);
        // The offset of this polygon's first index in the shared block, so polygons index one flat
        // array in file order.
        const auto first = static_cast<std::uint32_t>(result.indices.size());
        for (std::int32_t i = 0; i < n.value; ++i) {
            Read<std::int32_t> index = GetCs::getUWord16(p);
            result.indices.push_back(index.value);
            p = std::move(index.next);
        }
        Read<std::int32_t> surface = GetCs::getUWord16(p);
        p = std::move(surface.next);
        std::int32_t number = surface.value;
        // Each polygon takes a count word, n index words and a surface word: a triangle uses 2*3 +
        // 4 = 10 bytes.
        left = Int32::sub(left, Int32::add(Int32::mul(2, n.value), 4));
        if (number >= 0x8000) {
            // This turns a 16-bit negative into its magnitude: 0xFFFE gives 2.
            number = 0x10000 - number;
            // The detail count is read only to advance and to reduce left by 2; the detail
            // polygons that follow are read by this same loop.
            Read<std::int32_t> details = GetCs::getUWord16(p);
            p = std::move(details.next);
            left = Int32::sub(left, 2);
        }
        result.polygons.push_back({number, first, static_cast<std::uint32_t>(n.value)});
    }
    return result;
}

void readCurves(std::int32_t length, InputPosition& p) {
    std::int32_t left = length;
    while (left > 0) {
        Read<std::int32_t> n = GetCs::getUWord16(p);
        p = std::move(n.next);
        // Each curve takes n + 2 words after its count (indices, surface, flags), which is 2n + 6
        // bytes including the count.
        for (std::int32_t i = 0; i < n.value + 2; ++i) p = GetCs::getUWord16(p).next;  // indices, surface, flags
        left = Int32::sub(left, Int32::add(Int32::mul(2, n.value), 6));
    }
}

// Each optional separates a chunk never seen from one that was read empty; a later chunk of the
// same ID overwrites the earlier one.
struct ReaderState {
    std::optional<PoolVector<Point3>> points;
    std::optional<std::vector<std::string>> surfaceNames;
    std::optional<LWOBPolygons> polygons;
    std::vector<LWOBSurface> surfaces;
};

std::optional<InputPosition> readLWOBChunk(const IFF::ChunkHeader& h, const InputPosition& data, ReaderState& st,
                                           ImportContext& ctx) {
    InputPosition p = data;
    if (h.id == "PNTS") {
        st.points = readPoints(h.length, p);
    } else if (h.id == "SRFS") {
        // SRFS is read as one byte block and split into names.
        Read<std::string_view> block = GetCs::getBytes(h.length, "Could not read chunk data in chunk SRFS", data);
        st.surfaceNames = GetCs::vectorToStrings(block.value);
        p = block.next;
    } else if (h.id == "POLS") {
        st.polygons = readPolygons(h.length, p);
    } else if (h.id == "CRVS") {
        readCurves(h.length, p);
    } else if (h.id == "SURF") {
        p = readSurf(h, data, st.surfaces, ctx);
    } else {
        // An unknown chunk returns no position, which hands it back to walkFramedChunks.
        return std::nullopt;
    }
    // Unlike SURF sub-chunks, no pad is added here, so any pad is left to the walker.
    return inStep(p, data, h.length);
}

}  // namespace

BFields defaultSurfaceFields() {
    BFields f = addColorField(BFields(), kColor, MeklRealArray{0.0, 0.0, 0.0});
    f = addRealField(f, kLuminosity, 0.0);
    f = addRealField(f, kDiffusion, 0.0);
    f = addRealField(f, kSpecularity, 0.0);
    f = addRealField(f, kReflectivity, 0.0);
    f = addRealField(f, kTransparency, 0.0);
    f = addListField(f, kTextures, BList());
    return f;
}

LWOBFile readLWOBFile(const InputPosition& start, ImportContext& ctx) {
    Read<IFF::ChunkHeader> form = IFF::readFramedChunkHeader(start);
    if (form.value.id != "FORM") raiseSyntax("No IFF FORM chunk found!", start);
    // The type ID lies within the FORM's length, which is why 4 is subtracted from the length
    // passed to the walk.
    Read<std::string> type = GetCs::readChunkId(form.next);
    if (type.value != "LWOB") raiseSyntax("Not an IFF LWOB file!", form.next);

    // Each chunk is read into the reader's arrays once; the file's pages
    // before it can go.
    ReaderState st;
    InputPosition end = IFF::walkFramedChunks(Int32::sub(form.value.length, 4), type.next,
                                              [&](const IFF::ChunkHeader& h, const InputPosition& data) {
                                                  // Pages before each chunk's data are released before
                                                  // it is read; the arrays built so far hold copies of
                                                  // what they need.
                                                  start.letGoBefore(data.offset());
                                                  return readLWOBChunk(h, data, st, ctx);
                                              });
    // After the walk nothing more is read from the input, so every page can go.
    start.letGoBefore(start.size());
    // The three required chunks are checked in the order PNTS, SRFS, POLS, each reported at the
    // position where the walk ended.
    if (!st.points) raiseSyntax("No PNTS chunk found in file!", end);
    if (!st.surfaceNames) raiseSyntax("No SRFS chunk found in file!", end);
    if (!st.polygons) raiseSyntax("No POLS chunk found in file!", end);
    return {std::move(*st.points), std::move(*st.surfaceNames), std::move(*st.polygons), std::move(st.surfaces),
            start.size()};
}

}  // namespace mekalo::LWOBReader
