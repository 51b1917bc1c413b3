#pragma once
// The layer tree of an LWO2 object: which layer hangs below which, and the
// pivots that move each layer's points into the object's space.
//
// A layer hangs below the layer its "parent" number names: the layer of that
// number nearest before it in the file, else the nearest after it, never one
// that hangs below the layer itself. A layer whose parent does not exist is
// reported to cells.lineTarget ("Warning: The layer L names the parent layer
// P, which does not exist in the object!\nThe layer is read as a top-level
// layer.\n") and taken as a top-level layer; the parent 0xFFFF (-1 as some
// writers store it) names no layer on purpose and is not reported.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "errors/report.h"
#include "importers/lwo2_records.h"
#include "values/point3.h"

namespace mekalo::LWO2ToMeklScene {

struct Hierarchy {
    std::vector<std::size_t> order;  // flattened, file order, parents first
    std::vector<std::optional<std::size_t>> parentOf;
};

Hierarchy buildHierarchy(const LWO2::LWO2File& file, ReportCells& cells);

// The pivot steps (points times the depth of their layer) are bounded by
// 2^24 plus 16 per byte of the file; beyond that the object is refused
// through cells.errorTarget with "Error: The layer hierarchy of this object
// is too deep for the number of its points!\n". pointCounts: per layer.
void checkPivotWork(const Hierarchy& h, const std::vector<std::size_t>& pointCounts, std::size_t fileBytes,
                    ReportCells& cells);

// Moves layer i's points by minus its own pivot, then by minus each
// ancestor's, nearest first.
void movePoints(std::span<Point3> points, const Hierarchy& h, const LWO2::LWO2File& file, std::size_t i);

}  // namespace mekalo::LWO2ToMeklScene
