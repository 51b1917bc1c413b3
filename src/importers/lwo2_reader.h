#pragma once
// The LWO2 file reader: reads an IFF FORM of type "LWO2" chunk by chunk into
// its layers (LWO2::LWO2File). The scene is made from them by
// LWO2ToMeklScene; the reading line and the reports around a failed read are
// the importer's (LWO2Import).
//
// Chunks read: "LAYR" opens a layer; "PNTS", "VMAP", "VMAD", "POLS", "PTAG",
// "CLIP" and "SURF" add their results to the layer opened last; "TAGS" gives
// the tag names that the PTAG chunks after it refer to. Any other chunk is
// skipped with its pad. A layer-bound chunk before the first LAYR opens an
// implicit first layer (number 0, no parent, pivot at the origin), so the
// geometry of a file without LAYR chunks is kept; a file whose chunks all
// follow a LAYR gets no extra layer.
//
// A chunk whose reader takes fewer bytes than its length is left at its end:
// the next chunk header is read where the length says it starts.
//
// Failures:
//   SyntaxError "No IFF FORM chunk found!", "Not an IFF LWO2 file!",
//     "Bad chunk length in LAYR chunk!", "Invalid boolean value!",
//     "Could not repeat parser the last " + k + " times!" (the point indices
//     of a polygon; k the indices still missing), and the short reads of GetCs;
//   Error from the frames of the point and real readers ("Error in getXYZ" ...);
//   Subscript for a PTAG tag number outside the tag table in force.

#include "importers/binary_input.h"
#include "importers/lwo2_records.h"

namespace mekalo::LWO2Reader {

LWO2::LWO2File readLWO2File(const InputPosition& start);

}  // namespace mekalo::LWO2Reader
