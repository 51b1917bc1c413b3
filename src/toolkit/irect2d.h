#pragma once
// IRect2D: a control's rectangle in pixels, relative to its parent: left, top,
// width, height, each a signed 32-bit integer. The empty rectangle is
// {0, 0, 0, 0}; two rectangles are equal when all four fields are.

#include <cstdint>

namespace mekalo {

struct IRect2D {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    friend bool operator==(const IRect2D&, const IRect2D&) = default;
};

}  // namespace mekalo
