#pragma once
// LWOBToMeklScene: what an LWOB file read by LWOBReader becomes in the
// canonical scene.
//
//   pairSurfaces: one surface per SRFS name, in SRFS order: the first SURF
//     record of that name (textures put back into file order), or the default
//     surface; "name" added.
//   assembleScene: every surface's opacity and finished textures, the image
//     list (each distinct texture file name once, in order of first use), the
//     mesh, and the scene record "mesh" {"vertices", "faces"}, "surfaces",
//     "images". A texture without an image file (a procedural texture) is
//     left out; a surface that loses any warns once, "Warning: A texture of
//     the surface named \"" + name + "\" has no image and is left out!\n" to
//     ctx.cells.lineTarget (not again for a later SRFS entry of its name).

#include <string>
#include <vector>

#include "importers/import_context.h"
#include "importers/lwob_reader.h"
#include "values/building_value.h"
#include "values/mekl_value.h"

namespace mekalo::LWOBToMeklScene {

// The channel of a texture-starting sub-chunk ID: "CTEX" "color", "DTEX"
// "diffusion", "STEX" "specularity", "RTEX" "reflectivity", "TTEX"
// "transparency", "BTEX" "bump", "LTEX" "luminosity", anything else "unknown".
const char* textureChannelName(std::string_view chunkId);

// One texture as the reader built it, finished: "flags", "size" and "center"
// give way to "transforms" and "coordinateSystem", "textureChannel" becomes
// the channel name; every other field stays. A value that is not a building
// record fails through errorTarget.
BLV textureLWOBToMekl(TargetCell& errorTarget, const BLV& texture);

std::vector<BFields> pairSurfaces(const LWOBReader::LWOBFile& file);

// Polygons whose surface number is outside 1..surfaces.size() get "surface"
// -1, with one warning for the file to ctx.cells.lineTarget. Image names go
// through anyFileNameToMeklNeutral with ctx.cells.lineTarget for its refusal
// and notice. The mesh is packed (values/packed_mesh.h): the file's point and
// index arrays move into it.
MeklValue assembleScene(LWOBReader::LWOBFile& file, const std::vector<BFields>& surfaces, ImportContext& ctx);

// The warning given once for a file whose polygons name surfaces it lacks.
extern const char* const kSurfaceOutOfRangeWarning;

// The textures of all surfaces together (a SURF record counted once for
// every SRFS name it serves) may number kTextureAllowanceFloor plus one per
// four bytes of the file (a texture takes six bytes at least, and becomes a
// record of a kilobyte or more); assembleScene refuses a file with more
// through ctx.cells.errorTarget with this text.
inline constexpr std::size_t kTextureAllowanceFloor = 65536;
extern const char* const kTooManySurfaceTextures;

}  // namespace mekalo::LWOBToMeklScene
