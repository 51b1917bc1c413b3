#pragma once
// The program's integers are 32-bit and overflow is an error, not a wrap.
// Division and remainder are floored: the remainder takes the divisor's sign,
// so mod(-1, 360) is 359.

#include <cstdint>
#include <limits>

#include "errors/exceptions.h"

namespace mekalo::Int32 {

inline std::int32_t fromInt64(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) throw Overflow();
    return static_cast<std::int32_t>(v);
}

inline std::int32_t add(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r)) throw Overflow();
    return r;
}

inline std::int32_t sub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw Overflow();
    return r;
}

inline std::int32_t mul(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw Overflow();
    return r;
}

inline std::int32_t neg(std::int32_t a) { return sub(0, a); }

// Floored division; raises Div for a zero divisor, Overflow for min / -1.
inline std::int32_t div(std::int32_t a, std::int32_t b) {
    if (b == 0) throw Div();
    if (b == -1) return neg(a);
    std::int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Floored remainder: zero or of the divisor's sign. Raises Div for zero.
inline std::int32_t mod(std::int32_t a, std::int32_t b) {
    if (b == 0) throw Div();
    if (b == -1) return 0;
    std::int32_t r = a % b;
    if (r != 0 && ((r < 0) != (b < 0))) r += b;
    return r;
}

}  // namespace mekalo::Int32
