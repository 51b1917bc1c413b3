#pragma once
// The text of the polygons of a brush file:
//
//   "   Begin Polygon Item=OUTSIDE Texture=" + name + " Link=" + number, CR LF
//   "      Origin   " + vector, CR LF     (then Normal, TextureU, TextureV)
//   "      Vertex   " + vector, CR LF     (one line per corner)
//   "   End Polygon", CR LF
//
// where a vector is three T3D numbers (errors/number_text.h) joined by ",".
// The text is made in place in the output's own buffer; the text of each
// vertex is made once, however many polygons share it.

#include <span>
#include <vector>

#include "converter/t3d_mesh.h"
#include "converter/t3d_polygons.h"
#include "converter/t3d_textures.h"
#include "converter/t3d_writer_context.h"
#include "errors/text_output.h"
#include "values/point3.h"

namespace mekalo::ExportUnrealT3D {

// Writes the polygons in order, each numbered by its place (its Link), with
// the texture placement of its surface (a surface index of -1: the default
// placement). A polygon whose corners all lie on one line has no normal and
// is passed over; a surface index beyond the surfaces raises Subscript.
void writePolygons(const T3DWriterContext& context, const T3DMesh& mesh, std::vector<PreparedSurface>& surfaces,
                   std::span<const Point3> positions, const PolygonItems& polygons, TextOutput& out);

}  // namespace mekalo::ExportUnrealT3D
