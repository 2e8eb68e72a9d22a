#pragma once
// What a check counts, and how the shortcuts that stand in for evaluations count them.
//
// A check is one test of one constraint: an evaluation of its relation over bound values, or
// one look at a linear constraint by its linear form, which settles the values of its only
// unbound slot at once. The counts are part of what a search reports (--stats, the comparison,
// the workbench), and they must depend only on the problem and the settings. So a revision
// answered by a support table, or by the linear form where the revision would evaluate each
// value, counts exactly the checks the evaluations (or the linear shortcut the same revision
// takes without tables) would have counted: a run with tables and one without, or a machine on
// which the tables' budget runs out sooner, report the same numbers. This file is the one
// place that says how many that is.

#include <algorithm>
#include <cstdint>
#include <span>

#include "search/support_table.h"

namespace check_count {

// Revising the only variable of a one-variable constraint evaluates it once for each value.
inline std::uint64_t ofEachValue(std::uint64_t values) { return values; }

// Forward checking a variable against the constraints of a group one after another, by their
// tables, valuesLeft holding the values of its domain still standing before this constraint.
// Without tables each value is evaluated against the constraints in order up to the first that
// fails it, so each constraint costs one check per value still standing; the linear shortcut
// instead looks once at each constraint, and stops once the domain is empty.
inline std::uint64_t ofTablePruningStep(bool linear, Word valuesLeft) {
    return linear ? (valuesLeft != 0 ? 1 : 0) : static_cast<std::uint64_t>(bitCount(valuesLeft));
}
// The same over a window of several words.
inline std::uint64_t ofTablePruningStep(bool linear, std::span<const Word> valuesLeft) {
    if (linear) return std::any_of(valuesLeft.begin(), valuesLeft.end(), [](Word w) { return w != 0; }) ? 1 : 0;
    return bitCount(valuesLeft);
}

// A support test of one value of a bound slot against a group over two slots, answered by the
// tables, when the other slot's domain is not empty. linearChecks: what the linear shortcut
// counts for that value (the constraints it looks at until one leaves nothing). Otherwise the
// constraints compute exactly, so the enumeration's bounds reasoning evaluates no tuple but the
// one that succeeds, and evaluates all of them on it.
inline std::uint64_t ofTableSupport(bool linear, std::uint64_t linearChecks, bool supported,
                                    std::uint64_t constraints) {
    if (linear) return linearChecks;
    return supported ? constraints : 0;
}

}  // namespace check_count
