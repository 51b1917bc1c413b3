/*
 * Writes one brush file: unpacks the scene's mesh, prepares one texture placement per surface,
 * reads the positions, cuts the faces into writable polygons, then writes them between the
 * PolyList header and footer. translate wraps this in an opened output file.
 */
#include "converter/t3d_writer.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "converter/t3d_mesh.h"
#include "converter/t3d_polygon_text.h"
#include "converter/t3d_polygons.h"
#include "converter/t3d_textures.h"
#include "errors/out_stream.h"
#include "errors/output_file.h"

namespace mekalo::ExportUnrealT3D {

namespace {

constexpr std::string_view kBeginPolyList = "Begin PolyList\r\n";
constexpr std::string_view kEndPolyList = "End PolyList\r\n";

}  // namespace

void writeT3D(const T3DWriterContext& context, const MeklValue& scene, TextOutput& out) {
    T3DMesh mesh = unpackPolygonMeshTop(context, scene);

    std::vector<PreparedSurface> surfaces;
    surfaces.reserve(mesh.surfaces.size());
    // Built in mesh.surfaces order and not resized later, so a polygon's surface index picks its
    // placement directly.
    for (const MeklValue& surface : mesh.surfaces) surfaces.push_back(prepareSurface(context, surface, mesh.images));

    const std::span<const Point3> positions = readPositions(context, mesh);
    const PolygonItems polygons = preparePolygons(context, mesh.plain, positions);

    // What was written before a failure stays in the output, as far as the
    // failing polygon's header line (a file from openOutputFile is then
    // discarded whole).
    out.write(kBeginPolyList);
    writePolygons(context, mesh, surfaces, positions, polygons, out);
    out.write(kEndPolyList);
    out.flush();
}

void translate(const T3DWriterContext& context, const MeklValue& scene, const std::string& outputName) {
    std::unique_ptr<OutStream> file = openOutputFile(outputName, context.sourceName, context.cells.errorTarget);
    writeT3D(context, scene, *file);
    // Reached only when writeT3D returns normally; a raised failure skips the close.
    file->close();
}

}  // namespace mekalo::ExportUnrealT3D
