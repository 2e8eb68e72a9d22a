#pragma once
// 32-bit two's complement arithmetic of problems: wraps, never undefined behaviour.

#include <cstdint>
#include <limits>

namespace arithmetic {

inline std::int32_t wrap(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

inline std::int32_t add(std::int32_t a, std::int32_t b) {
    return wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t subtract(std::int32_t a, std::int32_t b) {
    return wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t multiply(std::int32_t a, std::int32_t b) {
    return wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t negate(std::int32_t a) { return wrap(0u - static_cast<std::uint32_t>(a)); }

// Truncating division; the caller has excluded b == 0. The one overflowing quotient,
// smallest / -1, wraps to the smallest integer instead of trapping.
inline std::int32_t divide(std::int32_t a, std::int32_t b) {
    if (b == -1) return negate(a);
    return a / b;
}

}  // namespace arithmetic
