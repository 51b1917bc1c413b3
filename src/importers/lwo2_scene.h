#pragma once
// The conversion half of the LWO2 importer: the layers of a read file become
// one canonical scene (MeklScene).
//
// Per layer (the last layer of the file first, so its reports come first):
//   surfaces: blocks sorted by ordinal, disabled and non-"IMAP" blocks
//     dropped, the others made textures; a "source" surface that the layer
//     lacks is reported;
//   vertices: the points as read; every non-empty "TXUV" vertex map is a
//     texture-coordinate set (numbered from 0), written into the "sts" of
//     the points it names;
//   faces: from the layer's first "FACE" polygon chunk (none when it has no
//     such chunk); a layer of several chunks has the several-polygon-chunks
//     notice, and one whose only chunk is of another type the
//     curved-surfaces notice. A polygon tag or discontinuous map numbers the
//     polygons of the chunk read last before it in its layer (the first when
//     none came yet), and is passed over with the polygons of a chunk left
//     out; "SURF" polygon tags name the faces' surfaces; "TXUV" VMADs give
//     single corners coordinates of their own.
// Then the hierarchy: a layer hangs below the layer its "parent" number
// names, and is moved by minus its own pivot and those of its ancestors; a
// layer whose parent does not exist is reported and taken as a top-level
// layer (the parent 0xFFFF, -1 as some writers store it, silently). A parent
// is the layer of that number nearest before the child in the file, else the
// nearest after it, never one that hangs below the child itself. The layers, flattened in file order (each parent before its
// children), are joined with the last one first; face surface names and
// texture clip numbers are resolved over the joined lists.
// A texture's set is its vertex map's number in the layer under which its
// surface was read, else in the first layer that has the map. Where a face
// would then find another map's coordinates at that number in its own layer
// (the layers number the maps otherwise), the scene numbers its sets by map
// name instead, in the order the joined layers, in file order, first name
// them: each texture takes its map's number, each vertex and corner holds
// its layer's coordinates at the numbers of its maps' names.
//
// Scene fields and their order:
//   scene {mesh {vertices, faces}, images, surfaces}
//   vertex {point {x, y, z}, sts}      sts only in layers with coordinate sets
//   face {corners, surface}            surface -1: no surface
//   corner {vertex, sts}               sts without entries unless a VMAD named it
//   st {s, t}
//   image {fileName}                   a NeutralFileName, or {} for a clip without STIL
//   surface {name, source, <channel values as read>, textures, opacity}
//   texture {transforms, coordinateSystem, textureChannel, image, opacity,
//            projection, stIndex, value}
//
// Reports: warnings (a missing parent surface or parent layer, a texture
// without an image) and the several-polygon-chunks notice go to
// cells.lineTarget; the curved-surfaces notice to cells.textTarget; internal
// errors to cells.errorTarget through reportFailure (severity 1.0). Point and
// polygon indices outside their arrays raise Subscript. The texture
// coordinates the scene holds (every entry of every "sts" array) are bounded
// by 65536 plus the file's size in bytes: beyond that the object is refused
// through cells.errorTarget with "Error: The texture coordinates of this
// object need far more memory than its file size allows!\n". The pivot steps
// (points times the depth of their layer) are bounded by 2^24 plus 16 per
// byte of the file, beyond which the object is refused with "Error: The layer
// hierarchy of this object is too deep for the number of its points!\n".

#include "errors/report.h"
#include "importers/lwo2_records.h"
#include "values/mekl_value.h"

namespace mekalo::LWO2ToMeklScene {

// Takes the file over (its point arrays move into the scene's vertices).
MeklValue lwo2ToScene(LWO2::LWO2File file, ReportCells& cells);

}  // namespace mekalo::LWO2ToMeklScene
