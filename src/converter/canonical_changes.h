#pragma once
// The changes the settings make to a scene just read, before a writer sees
// it, in this order: texture image names get their new root and extension,
// every image gets a pixel resolution, the mesh and the texture placements
// are scaled and then rotated by the user's coordinate transformation, and
// the texture coordinates that corners carry move onto vertices of their own.
// Each step builds a new scene; what a step does not change is shared.

#include "converter/conversion_settings.h"
#include "errors/progress_route.h"
#include "errors/report.h"
#include "values/field_access.h"
#include "values/mekl_value.h"

namespace mekalo::MekaloConverter {

struct CanonicalContext {
    ReportCells& cells;  // lineTarget: the shape check and the file-name notices; bugTarget: the
                         // texture-coordinate step; errorTarget: image and transform failures
    const FieldAccess& access;
    ProgressRoute& progress;  // the image resolution lines
};

// The scene changed by the settings, with the run's effective scale and
// default texture size (the settings with their zeros replaced). A scene that
// is not a RECORD is reported (severity 0.9, lineTarget) and then fails in
// the first mesh transform.
MeklValue modifyCanonical(const CanonicalContext& ctx, const MeklValue& scene, const ConversionSettings& settings,
                          double scale, double defaultWidth, double defaultHeight);

// The mesh in which every corner whose "sts" has entries points at a copy of
// its vertex of its own, appended to "vertices" in face and corner order,
// whose "sts" is the corner's. Corners without entries keep their vertex; a
// mesh without such corners is returned as it is. A copied vertex without
// exactly one "sts" fails with "Expected field sts not found in Mekl
// record!\n" and its field names, reported to bugTarget; a corner naming a
// vertex the mesh does not have raises Subscript.
MeklValue moveCornerStsToVertices(const FieldAccess& access, TargetCell& bugTarget, const MeklValue& mesh);

}  // namespace mekalo::MekaloConverter
