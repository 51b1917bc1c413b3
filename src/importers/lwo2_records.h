#pragma once
// What the LWO2 reader keeps of a file: one record per layer with the results
// of the chunks that followed its LAYR chunk, in file order.
//
// The bulk of an object (points, polygons, vertex maps, polygon tags) is held
// in plain arrays, not in building values: a file of a million polygons is
// read in one pass into a few vectors, and the scene is built from them once.
// Their storage comes from the value pool, in huge pages.
// Surfaces keep their channel values as building fields, since those pass
// into the scene as they were read; their texture blocks and the clips stay
// plain until the scene resolves clip numbers and texture-coordinate sets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "values/block_pool.h"
#include "values/building_value.h"
#include "values/point3.h"

namespace mekalo::LWO2 {

// A VMAP or VMAD chunk: entry e names point pointIndices[e] (and, for a VMAD,
// polygon polygonIndices[e] of the layer's POLS chunk polygonChunk) and holds
// the `dimension` reals at values[e * dimension ...]. Maps of every type are
// kept.
struct VertexMap {
    std::string typeTag;  // "TXUV", "RGBA", "WGHT", ...
    std::int32_t dimension = 0;
    std::string name;
    PoolVector<std::int32_t> pointIndices;
    PoolVector<std::int32_t> polygonIndices;  // VMAD only
    PoolVector<double> values;
    std::size_t polygonChunk = 0;  // VMAD only: see PolygonTags::polygonChunk

    std::size_t entries() const { return pointIndices.size(); }
};

// A POLS chunk: polygon i has the point indices
// indices[starts[i] .. starts[i + 1]) in file order.
struct PolygonChunk {
    std::string typeTag;  // "FACE", "PTCH", "CURV", ...
    PoolVector<std::uint32_t> starts{0};
    PoolVector<std::int32_t> indices;

    std::size_t polygons() const { return starts.size() - 1; }
};

// A PTAG chunk: entry e gives polygon polygons[e] the tag name
// tagNames[tags[e]] of the file (LWO2File::tagNames), looked up while reading.
// Its polygon numbers count within one POLS chunk of the layer: the one read
// last before it (the first of the layer when it came before any), whose
// place in Layer::polygonChunks is polygonChunk.
struct PolygonTags {
    std::string typeTag;  // "SURF", "COLR", "PART", ...
    PoolVector<std::int32_t> polygons;
    PoolVector<std::int32_t> tags;
    std::size_t polygonChunk = 0;
};

// A CLIP chunk. The clip number is kept wide: it only ever serves as a key.
struct ClipRecord {
    std::int64_t index = 0;
    std::optional<BFields> fileName;  // a NeutralFileName from the STIL name
};

// A BLOK sub-chunk of a SURF: its header values and the image-map values
// that become a texture. Absent values take their defaults when the block is
// turned into a texture.
struct TextureBlock {
    std::string typeTag;  // "IMAP", "PROC", "GRAD", "SHDR", ...
    std::string ordinal;  // the header's ordinal string, compared byte by byte
    std::optional<std::string> channel;
    std::optional<bool> enabled;
    std::optional<double> opacity;
    std::optional<std::int32_t> projectionMode;
    std::optional<std::int32_t> axis;
    std::optional<std::int32_t> image;  // the clip number
    std::optional<std::string> vmap;    // the name of the vertex map it uses
    std::optional<Point3> center, size, rotation;
    std::optional<std::int32_t> coordinateSystem;
};

// A SURF chunk: its name and source, the channel values as building fields
// ("name", "source", "color", "diffusion", ... newest first) and its blocks
// in file order.
struct SurfaceRecord {
    std::string name;
    std::string source;
    BFields fields;
    std::vector<TextureBlock> blocks;
};

struct Layer {
    std::int32_t number = 0;
    std::int32_t flags = 0;
    Point3 pivot{0.0, 0.0, 0.0};
    std::string name;
    std::int32_t parent = -1;  // -1: no parent

    std::optional<PoolVector<Point3>> points;  // the last PNTS of the layer
    std::vector<VertexMap> vmaps;
    std::vector<VertexMap> vmads;
    std::vector<PolygonChunk> polygonChunks;
    std::vector<PolygonTags> polygonTags;
    std::vector<ClipRecord> clips;
    std::vector<SurfaceRecord> surfaces;
};

// The whole file as read: its layers in file order and every tag name of its
// TAGS chunks (a later TAGS chunk appends its names; the PTAG chunks after it
// refer to those).
struct LWO2File {
    std::vector<Layer> layers;
    std::vector<std::string> tagNames;
    std::size_t bytes = 0;  // the size of the file: what the scene may make of it is bounded by it
};

}  // namespace mekalo::LWO2
