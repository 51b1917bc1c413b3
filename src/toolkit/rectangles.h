#pragma once
// Rectangles: the operations on IRect2D (irect2d.h) that clipping, hit
// testing and the dirty-rectangle bookkeeping share.
//
// A rectangle is empty when w <= 0 or h <= 0; x and y play no part. Results
// are computed without intermediate overflow; a result field that does not
// fit 32 bits raises Overflow (the program's integers do not wrap).
//
//   intersectRects({0, 0, 10, 10}, {10, 0, 5, 5})  = {0, 0, 0, 0}   (only touching)
//   intersectRects({5, 5, 10, 10}, {0, 0, 7, 20})  = {5, 5, 2, 10}
//   unionRects({3, 3, 0, 5}, b)                    = b             (empty operands ignored)
//   clampShift(100, 101, 7)                        = 8

#include <cstdint>
#include <vector>

#include "errors/report.h"
#include "toolkit/irect2d.h"

namespace mekalo {

inline constexpr IRect2D emptyRect{0, 0, 0, 0};

inline bool isEmptyRect(const IRect2D& r) { return r.w <= 0 || r.h <= 0; }

// All four fields equal: two different empty rectangles are not equal.
inline bool rectEqual(const IRect2D& a, const IRect2D& b) { return a == b; }

// The common part, or {0, 0, 0, 0} when there is none. Neither operand is
// tested for emptiness first.
IRect2D intersectRects(const IRect2D& a, const IRect2D& b);

// The bounding box of both; an empty operand is left out, and two empty
// operands give {0, 0, 0, 0}.
IRect2D unionRects(const IRect2D& a, const IRect2D& b);

IRect2D offsetRect(const IRect2D& r, std::int32_t dx, std::int32_t dy);

// {x + n, y + n, w - 2n, h - 2n}, or {0, 0, 0, 0} when that is empty.
IRect2D insetRect(const IRect2D& r, std::int32_t n);

// A view's new origin when a position must be shown: pos < 0 moves the origin
// by pos, pos > length by pos - length; 0 <= pos <= length leaves it.
std::int32_t clampShift(std::int32_t length, std::int32_t pos, std::int32_t origin);

// The dirty rectangles of one top-level window, in its coordinates, newest
// first. After every merge it holds at most two.
using DirtyList = std::vector<IRect2D>;

namespace TopLevelControls {

// Merges r into the list (r first), so that it never holds more than two
// rectangles: overlapping rectangles become their bounding box; of three
// pairwise apart, the two whose box meets neither of the others, or else the
// two whose box is smallest, are merged. A list that already held three or
// more is a program error: it is reported with severity 1.0 through `bugs`
// ("Bug: TopLevelControls.unifyRects got more than 3 rectangles!\n") and
// becomes the one box of all of them (unless the report raises).
void unifyRects(DirtyList& list, const IRect2D& r, TargetCell& bugs);

}  // namespace TopLevelControls

}  // namespace mekalo
