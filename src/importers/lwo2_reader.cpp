#include "importers/lwo2_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "errors/exceptions.h"
#include "errors/int32.h"
#include "errors/number_text.h"
#include "importers/iff.h"
#include "importers/lwo2_cursor.h"
#include "importers/lwo2_surfaces.h"

namespace mekalo::LWO2Reader {

namespace {

using LWO2::ByteCursor;
using LWO2::endOfData;

struct ReaderState {
    LWO2::LWO2File file;
    // The tag table in force: tagNames[tagBase .. tagBase + tagCount).
    std::int32_t tagBase = 0;
    std::int32_t tagCount = 0;
};

// How many items of at least `itemBytes` bytes each can stand in `left`
// bytes of a chunk whose data the cursor reads: a bound to reserve for, so
// that a bulk chunk fills its arrays without moving them, and that a length
// larger than the file reserves no more than the file can hold.
std::size_t itemBound(std::int32_t left, const ByteCursor& c, std::size_t itemBytes) {
    if (left <= 0) return 0;
    return std::min(static_cast<std::size_t>(left), c.bound()) / itemBytes;
}

// The layer that the chunks read now belong to: the one opened last, or the
// implicit first layer when no LAYR chunk came yet.
LWO2::Layer& headLayer(ReaderState& s) {
    if (s.file.layers.empty()) s.file.layers.emplace_back();
    return s.file.layers.back();
}

// The POLS chunk of the layer whose polygons a PTAG or VMAD chunk read now
// numbers: the one read last, or the layer's first when none came yet.
std::size_t currentPolygonChunk(const LWO2::Layer& layer) {
    return layer.polygonChunks.empty() ? 0 : layer.polygonChunks.size() - 1;
}

void readLayer(ReaderState& s, std::int32_t length, ByteCursor& c, std::size_t chunkOffset) {
    LWO2::Layer layer;
    layer.number = c.u16();
    layer.flags = c.u16();
    layer.pivot = c.point();
    GetCs::PaddedName name = c.string();
    layer.name = std::move(name.name);
    const std::int32_t used = Int32::add(16, name.bytesUsed);
    if (used == length) {
        layer.parent = -1;
    } else if (Int32::add(used, 2) == length) {
        layer.parent = c.u16();
    } else {
        throw SyntaxError("Bad chunk length in LAYR chunk!", static_cast<std::int64_t>(chunkOffset));
    }
    s.file.layers.push_back(std::move(layer));
}

void readPoints(ReaderState& s, std::int32_t length, ByteCursor& c) {
    const std::int32_t count = Int32::div(length, 12);
    PoolVector<Point3> points;
    points.reserve(itemBound(length, c, 12));
    for (std::int32_t i = 0; i < count; ++i) points.push_back(c.point());
    headLayer(s).points = std::move(points);
}

void readVertexMap(ReaderState& s, std::int32_t length, ByteCursor& c, bool discontinuous) {
    LWO2::VertexMap map;
    map.typeTag = c.id();
    map.dimension = c.u16();
    GetCs::PaddedName name = c.string();
    map.name = std::move(name.name);
    const std::int32_t valueBytes = Int32::mul(4, map.dimension);
    std::int32_t left = Int32::sub(length, Int32::add(6, name.bytesUsed));
    const std::size_t entries = itemBound(left, c,
                                          (discontinuous ? 4 : 2) + 4 * static_cast<std::size_t>(map.dimension));
    map.pointIndices.reserve(entries);
    if (discontinuous) map.polygonIndices.reserve(entries);
    map.values.reserve(entries * static_cast<std::size_t>(map.dimension));
    while (left > 0) {
        GetCs::VXIndex point = c.vx();
        std::int32_t used = point.bytesUsed;
        map.pointIndices.push_back(point.index);
        if (discontinuous) {
            GetCs::VXIndex polygon = c.vx();
            used += polygon.bytesUsed;
            map.polygonIndices.push_back(polygon.index);
        }
        for (std::int32_t k = 0; k < map.dimension; ++k) map.values.push_back(c.real());
        left = Int32::sub(left, Int32::add(used, valueBytes));
    }
    LWO2::Layer& layer = headLayer(s);
    if (discontinuous) map.polygonChunk = currentPolygonChunk(layer);
    (discontinuous ? layer.vmads : layer.vmaps).push_back(std::move(map));
}

// The point indices of one polygon. A missing index fails the whole
// repetition, naming how many reads were still to come.
std::int32_t readPolygonIndices(std::int32_t n, ByteCursor& c, PoolVector<std::int32_t>& out) {
    std::int32_t used = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        GetCs::VXIndex index;
        try {
            index = c.vx();
        } catch (const SyntaxError&) {
            throw SyntaxError("Could not repeat parser the last " + intToString(n - j) + " times!",
                              static_cast<std::int64_t>(c.offset()));
        }
        used += index.bytesUsed;
        out.push_back(index.index);
    }
    return used;
}

void readPolygons(ReaderState& s, std::int32_t length, ByteCursor& c) {
    LWO2::PolygonChunk chunk;
    chunk.typeTag = c.id();
    // Every index takes two bytes at least, so the indices fill what is
    // reserved for them. A polygon takes two bytes and its indices: as many
    // polygons as triangles of two-byte indices would make are reserved, and
    // more (smaller ones) grow the array.
    std::int32_t left = Int32::sub(length, 4);
    chunk.indices.reserve(itemBound(left, c, 2));
    chunk.starts.reserve(itemBound(left, c, 8) + 1);
    while (left > 0) {
        const std::int32_t n = c.u16() & 0x3FF;  // the top 6 bits are flags
        const std::int32_t used = readPolygonIndices(n, c, chunk.indices);
        chunk.starts.push_back(static_cast<std::uint32_t>(chunk.indices.size()));
        left = Int32::sub(left, Int32::add(2, used));
    }
    headLayer(s).polygonChunks.push_back(std::move(chunk));
}

void readTags(ReaderState& s, std::int32_t length, const InputPosition& data) {
    Read<std::string_view> bytes = GetCs::getBytes(length, "Could not read chunk data in chunk TAGS", data);
    std::vector<std::string> names = GetCs::vectorToStrings(bytes.value);
    s.tagBase = Int32::fromInt64(static_cast<std::int64_t>(s.file.tagNames.size()));
    s.tagCount = Int32::fromInt64(static_cast<std::int64_t>(names.size()));
    for (std::string& n : names) s.file.tagNames.push_back(std::move(n));
}

void readPolygonTags(ReaderState& s, std::int32_t length, ByteCursor& c) {
    LWO2::PolygonTags tags;
    tags.typeTag = c.id();
    std::int32_t left = Int32::sub(length, 4);
    tags.polygons.reserve(itemBound(left, c, 4));
    tags.tags.reserve(itemBound(left, c, 4));
    while (left > 0) {
        GetCs::VXIndex polygon = c.vx();
        const std::int32_t tag = c.u16();
        if (tag >= s.tagCount) throw Subscript();  // a name the tag table does not have
        tags.polygons.push_back(polygon.index);
        tags.tags.push_back(s.tagBase + tag);
        left = Int32::sub(left, Int32::add(polygon.bytesUsed, 2));
    }
    LWO2::Layer& layer = headLayer(s);
    tags.polygonChunk = currentPolygonChunk(layer);
    layer.polygonTags.push_back(std::move(tags));
}

// Reads one chunk's data; none for a chunk that is skipped.
std::optional<InputPosition> readLWO2Chunk(ReaderState& s, const IFF::ChunkHeader& h, const InputPosition& data) {
    ByteCursor c(data);
    const std::string& id = h.id;
    if (id == "LAYR") {
        readLayer(s, h.length, c, data.offset());
    } else if (id == "PNTS") {
        readPoints(s, h.length, c);
    } else if (id == "VMAP" || id == "VMAD") {
        readVertexMap(s, h.length, c, id == "VMAD");
    } else if (id == "POLS") {
        readPolygons(s, h.length, c);
    } else if (id == "TAGS") {
        readTags(s, h.length, data);
        return data.advanced(static_cast<std::size_t>(h.length));
    } else if (id == "PTAG") {
        readPolygonTags(s, h.length, c);
    } else if (id == "CLIP") {
        Read<LWO2::ClipRecord> clip = LWO2Surfaces::readClip(h.length, data);
        headLayer(s).clips.push_back(std::move(clip.value));
        return endOfData(data, h.length, ByteCursor(clip.next));
    } else if (id == "SURF") {
        Read<LWO2::SurfaceRecord> surface = LWO2Surfaces::readSurface(h.length, data);
        headLayer(s).surfaces.push_back(std::move(surface.value));
        return endOfData(data, h.length, ByteCursor(surface.next));
    } else {
        return std::nullopt;
    }
    return endOfData(data, h.length, c);
}

}  // namespace

LWO2::LWO2File readLWO2File(const InputPosition& start) {
    Read<IFF::ChunkHeader> form = IFF::readChunkHeader(start);
    if (form.value.id != "FORM") throw SyntaxError("No IFF FORM chunk found!", 0);
    Read<std::string> type = GetCs::readChunkId(form.next);
    if (type.value != "LWO2") throw SyntaxError("Not an IFF LWO2 file!", static_cast<std::int64_t>(form.next.offset()));

    // Each chunk is read into the layers' arrays once; the file's pages
    // before it can go.
    ReaderState state;
    state.file.bytes = start.size();
    IFF::walkChunks(Int32::sub(form.value.length, 4), type.next,
                    [&](const IFF::ChunkHeader& h, const InputPosition& data) {
                        start.letGoBefore(data.offset());
                        return readLWO2Chunk(state, h, data);
                    });
    start.letGoBefore(start.size());
    return std::move(state.file);
}

}  // namespace mekalo::LWO2Reader
