#pragma once
// The LWOB file reader: the chunks of an IFF "FORM" of type "LWOB" (LightWave
// objects before version 6) read into points, surface names, polygons and
// one building record per SURF chunk. LWOBToMeklScene turns the result into
// the scene; LWOBImport frames the read with its messages.
//
// Chunks: "PNTS" (points), "SRFS" (surface names), "POLS" (polygons), "CRVS"
// (curves, read and dropped), "SURF" (a surface's channels and textures);
// any other chunk is skipped. A later PNTS, SRFS or POLS chunk replaces an
// earlier one.
//
// A chunk or SURF sub-chunk whose reader takes fewer bytes than its length
// has the rest skipped (with its pad), so the stream stays in step with the
// counts; one whose reader runs past its length is continued from where the
// reader stopped.

#include <cstdint>
#include <string>
#include <vector>

#include "importers/binary_input.h"
#include "importers/import_context.h"
#include "values/block_pool.h"
#include "values/building_value.h"
#include "values/point3.h"

namespace mekalo::LWOBReader {

struct LWOBPolygon {
    // The surface number, 1 for the first SRFS name (0 and numbers beyond the
    // names stay as read). A polygon stored with a negative number (one that
    // has detail polygons) carries the number's magnitude.
    std::int32_t surface;
    std::uint32_t firstIndex;  // into LWOBPolygons::indices
    std::uint32_t indexCount;
};

// Polygons in file order, detail polygons in their place in the file; the
// point indices of all of them in one block.
struct LWOBPolygons {
    PoolVector<std::int32_t> indices;
    std::vector<LWOBPolygon> polygons;
};

struct LWOBSurface {
    std::string name;
    BFields fields;  // from the default surface; "textures" newest first
};

struct LWOBFile {
    PoolVector<Point3> points;
    std::vector<std::string> surfaceNames;
    LWOBPolygons polygons;
    std::vector<LWOBSurface> surfaces;  // file order
    std::size_t bytes = 0;              // the size of the file
};

// "color" (0, 0, 0); "luminosity", "diffusion", "specularity",
// "reflectivity", "transparency" 0.0; "textures" empty.
BFields defaultSurfaceFields();

// Reads the whole file from its first byte. Raises SyntaxError (reader form)
// for "No IFF FORM chunk found!", "Not an IFF LWOB file!", a missing PNTS,
// SRFS or POLS chunk (checked in that order) and every short read; Error for
// failures inside the readers' context frames ("Error in getSURFSubchunk
// COLR" ...). Texture warnings go to ctx.cells.lineTarget, among them
// "Warning: No axis specified in texture flags. Assuming X-axis...\n" for a
// TFLG word without an axis bit.
LWOBFile readLWOBFile(const InputPosition& start, ImportContext& ctx);

}  // namespace mekalo::LWOBReader
