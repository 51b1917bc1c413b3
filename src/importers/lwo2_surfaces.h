#pragma once
// The LWO2 readers of appearance: CLIP chunks (image clips), SURF chunks
// (surfaces with their channel values) and, inside a surface, the BLOK
// sub-chunks (texture blocks) with their texture mapping (TMAP).
//
// Each is read from the first byte of its chunk data, `length` bytes long,
// through the sub-chunk loop (IFF::readSubChunks); a sub-chunk of an unknown
// ID is skipped with its pad. Values stored after the ones read (the
// envelope indices of COLR, DIFF ...) are skipped with GetCs::skipBytes.
// Failures are those of the GetCs readers (SyntaxError for missing bytes,
// Error from the point and real frames) and SyntaxError "Invalid boolean
// value!" for an ENAB value other than 0 and 1.
//
// Surface fields, as building fields: "name", "source", "color" (COLOR),
// "diffusion", "luminosity", "specularity", "reflectivity", "transparency",
// "translucency" (REAL); a later sub-chunk of the same kind hides the earlier.

#include <cstdint>

#include "importers/binary_input.h"
#include "importers/lwo2_records.h"

namespace mekalo::LWO2Surfaces {

// Returns the record and the position after the bytes read.
Read<LWO2::ClipRecord> readClip(std::int32_t length, const InputPosition& data);
Read<LWO2::SurfaceRecord> readSurface(std::int32_t length, const InputPosition& data);

// One BLOK sub-chunk's data (the block type, the header's length and
// ordinal string, then the block's sub-chunks).
Read<LWO2::TextureBlock> readBlock(std::int32_t length, const InputPosition& data);

}  // namespace mekalo::LWO2Surfaces
