#pragma once
// What one linear constraint leaves to its only free slot, the other slots' values given: the
// reasoning the support tests and the linear pruning share instead of trying values one by one.

#include <cstdint>
#include <limits>

#include "search/compiled_constraint.h"
#include "search/domain_count.h"

using Wide = __int128;  // linear sums of 32-bit values with 33-bit coefficients never overflow it

// Quotients of the linear shortcuts; 128-bit division is slow, and the operands nearly always fit
// in 64 bits.
inline Wide quotient(Wide a, Wide b) {
    constexpr Wide kMax64 = std::numeric_limits<std::int64_t>::max();
    if (a <= kMax64 && a >= -kMax64 && b <= kMax64 && b >= -kMax64) {
        return static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b);
    }
    return a / b;
}

inline Wide floorDiv(Wide a, Wide b) {
    Wide q = quotient(a, b);
    if (q * b != a && ((a < 0) != (b < 0))) --q;
    return q;
}

inline Wide ceilDiv(Wide a, Wide b) {
    Wide q = quotient(a, b);
    if (q * b != a && ((a < 0) == (b < 0))) ++q;
    return q;
}

inline std::int64_t toRange64(Wide v) {
    // Anything past the 32-bit range is as good as infinite for a domain bound.
    if (v < kMin32 - 1) return kMin32 - 1;
    if (v > kMax32 + 1) return kMax32 + 1;
    return static_cast<std::int64_t>(v);
}

inline bool compareWide(CompiledConstraint::Relation relation, Wide sum) {
    using R = CompiledConstraint::Relation;
    switch (relation) {
    case R::Equal: return sum == 0;
    case R::NotEqual: return sum != 0;
    case R::Less: return sum < 0;
    case R::Greater: return sum > 0;
    case R::LessEqual: return sum <= 0;
    case R::GreaterEqual: return sum >= 0;
    }
    return false;
}

struct Allowed {
    enum Kind { Everything, Nothing, Point, AllButPoint, AtMost, AtLeast } kind;
    Wide value;
};

template <class Int>
Allowed allowedValuesIn(const CompiledConstraint& c, Slot free, const std::int32_t* values) {
    Int t = c.constant();
    Int a = 0;
    for (const auto& term : c.terms()) {
        if (term.slot == free) {
            a = term.coefficient;
        } else {
            t += Int{term.coefficient} * values[term.slot];
        }
    }
    using R = CompiledConstraint::Relation;
    if (a == 0) return {compareWide(c.relation(), t) ? Allowed::Everything : Allowed::Nothing, 0};
    switch (c.relation()) {
    case R::Equal: return (-t) % a != 0 ? Allowed{Allowed::Nothing, 0} : Allowed{Allowed::Point, Wide{-t / a}};
    case R::NotEqual: return (-t) % a != 0 ? Allowed{Allowed::Everything, 0} : Allowed{Allowed::AllButPoint, Wide{-t / a}};
    default: break;
    }
    // a*v + t <= m or a*v + t >= m: the allowed values lie on one side of a bound.
    const bool atMost = c.relation() == R::Less || c.relation() == R::LessEqual;
    const Wide m = c.relation() == R::Less ? -1 : c.relation() == R::Greater ? 1 : 0;
    const Wide r = m - t;
    if (atMost == (a > 0)) return {Allowed::AtMost, floorDiv(r, a)};
    return {Allowed::AtLeast, ceilDiv(r, a)};
}

// Few terms with 32-bit coefficients cannot leave 64 bits, and 64-bit arithmetic is much cheaper.
inline Allowed allowedValues(const CompiledConstraint& c, Slot free, const std::int32_t* values) {
    if (c.fitsIn64Bits()) return allowedValuesIn<std::int64_t>(c, free, values);
    return allowedValuesIn<Wide>(c, free, values);
}
