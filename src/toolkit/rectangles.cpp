/*
 * Implements the rectangle operations with 64-bit edges and the merge that keeps a top-level
 * window's dirty list at no more than two rectangles. The helpers right and bottom widen x + w and
 * y + h so that comparing edges cannot wrap, and fromEdges turns edges back into a rectangle
 * through Int32::fromInt64. unifyRects chooses mergeTwo or mergeThree by the list's size. Both
 * decide overlap with meet, which is intersectRects followed by an emptiness test, so rectangles
 * that only touch stay apart.
 */
#include "toolkit/rectangles.h"

#include <algorithm>

#include "errors/int32.h"

namespace mekalo {

namespace {

// The edge is exclusive: {x 5, w 10} gives 15, computed in 64 bits.
std::int64_t right(const IRect2D& r) { return std::int64_t{r.x} + r.w; }
std::int64_t bottom(const IRect2D& r) { return std::int64_t{r.y} + r.h; }

// Each field goes through Int32::fromInt64, so a width or origin beyond 32 bits raises instead of
// wrapping.
IRect2D fromEdges(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    return {Int32::fromInt64(x0), Int32::fromInt64(y0), Int32::fromInt64(x1 - x0), Int32::fromInt64(y1 - y0)};
}

// True only for a common part of positive area.
bool meet(const IRect2D& a, const IRect2D& b) { return !isEmptyRect(intersectRects(a, b)); }

// Computed in 64 bits, so w * h of two large fields cannot overflow.
std::int64_t area(const IRect2D& r) { return std::int64_t{r.w} * r.h; }

// Two rectangles: one box when they overlap, else both as they are.
DirtyList mergeTwo(const IRect2D& a, const IRect2D& b) {
    if (meet(a, b)) return {unionRects(a, b)};
    return {a, b};
}

// Overlapping pairs are merged first, pairs with n tried before the old pair; the merged box may
// still meet the third rectangle, which mergeTwo then folds in as well.
DirtyList mergeThree(const IRect2D& n, const IRect2D& a, const IRect2D& b) {
    if (meet(a, n)) return mergeTwo(unionRects(a, n), b);
    if (meet(b, n)) return mergeTwo(unionRects(b, n), a);
    if (meet(b, a)) return mergeTwo(unionRects(b, a), n);
    // No two overlap here, so any merge is a choice: prefer a pairwise box that stays clear of the
    // remaining rectangle.
    const IRect2D an = unionRects(a, n), bn = unionRects(b, n), ab = unionRects(b, a);
    if (!meet(b, an)) return {an, b};
    if (!meet(a, bn)) return {bn, a};
    if (!meet(n, ab)) return {ab, n};
    // Every pairwise box meets the third rectangle: keep the smallest box,
    // the earlier candidate winning a tie with the second and the third
    // winning a tie with either.
    DirtyList kept = {an, b};
    std::int64_t keptArea = area(an);
    // Example: areas an 60, bn 40, ab 40: bn replaces an, then ab wins the tie with bn.
    if (keptArea > area(bn)) kept = {bn, a}, keptArea = area(bn);
    if (area(ab) <= keptArea) kept = {ab, n};
    return kept;
}

}  // namespace

// Left and top edges take the max, right and bottom the min; {0,0,4,4} with {2,3,10,10} gives x0
// 2, x1 4, y0 3, y1 4, so {2,3,2,1}.
IRect2D intersectRects(const IRect2D& a, const IRect2D& b) {
    const std::int64_t x0 = std::max(a.x, b.x), x1 = std::min(right(a), right(b));
    const std::int64_t y0 = std::max(a.y, b.y), y1 = std::min(bottom(a), bottom(b));
    // Also catches an empty operand, whose span can come out zero or negative.
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return emptyRect;
    return fromEdges(x0, y0, x1, y1);
}

IRect2D unionRects(const IRect2D& a, const IRect2D& b) {
    if (isEmptyRect(b)) return isEmptyRect(a) ? emptyRect : a;
    if (isEmptyRect(a)) return b;
    return fromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(right(a), right(b)),
                     std::max(bottom(a), bottom(b)));
}

IRect2D offsetRect(const IRect2D& r, std::int32_t dx, std::int32_t dy) {
    return {Int32::add(r.x, dx), Int32::add(r.y, dy), r.w, r.h};
}

// 2n is taken in 64 bits so it cannot overflow; {0,0,10,10} inset by 3 gives {3,3,4,4}, inset by 5
// gives width 0 and so emptyRect, and a negative n grows the rectangle.
IRect2D insetRect(const IRect2D& r, std::int32_t n) {
    const std::int64_t twice = 2 * std::int64_t{n};
    const IRect2D inset{Int32::add(r.x, n), Int32::add(r.y, n), Int32::fromInt64(r.w - twice),
                        Int32::fromInt64(r.h - twice)};
    return isEmptyRect(inset) ? emptyRect : inset;
}

// Example: pos -3 with origin 7 gives 4; pos 40 in a length of 100 keeps 7.
std::int32_t clampShift(std::int32_t length, std::int32_t pos, std::int32_t origin) {
    if (pos < 0) return Int32::add(origin, pos);
    if (pos > length) return Int32::fromInt64(std::int64_t{origin} + pos - length);
    return origin;
}

namespace TopLevelControls {

void unifyRects(DirtyList& list, const IRect2D& r, TargetCell& bugs) {
    switch (list.size()) {
        case 0: list = {r}; return;
        // r goes first, so it stays the newest entry when nothing merges.
        case 1: list = mergeTwo(r, list[0]); return;
        case 2: list = mergeThree(r, list[0], list[1]); return;
        default: break;
    }
    reportMessage(kSeverityError, bugs, "Bug: TopLevelControls.unifyRects got more than 3 rectangles!\n");
    // The union starting from emptyRect leaves out empty rectangles, r included.
    IRect2D box = unionRects(emptyRect, r);
    for (const IRect2D& old : list) box = unionRects(box, old);
    list = {box};
}

}  // namespace TopLevelControls

}  // namespace mekalo
