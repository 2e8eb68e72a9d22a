/*
 * Turns the set of values a linear constraint allows into removals from the target's domain. The
 * other slots' values are read from the tester, so they must be in place before prune runs.
 */
#include "search/linear_pruning.h"

#include "search/check_count.h"
#include "search/linear_allowed.h"

std::uint64_t LinearPruning::prune(std::uint32_t constraint, Variable& target) {
    ++statistics_.checks;
    const Allowed allowed = allowedValues(constraints_.compiled(constraint), slots_.slotOf(target.position()), tester_.values());
    switch (allowed.kind) {
    case Allowed::Everything: return 0;
    case Allowed::Nothing: return changes_.removeAll(target);
    case Allowed::Point: {
        // A point outside 32 bits is clamped to just past the range, so one of the two removals
        // spans kMin32 to kMax32 and empties the domain.
        const std::int64_t v = toRange64(allowed.value);
        return changes_.removeRange(target, kMin32, v - 1) + changes_.removeRange(target, v + 1, kMax32);
    }
    case Allowed::AllButPoint:
        // Without this test the cast below could wrap to a value the domain holds.
        if (allowed.value < kMin32 || allowed.value > kMax32) return 0;
        return changes_.removeValue(target, static_cast<std::int32_t>(allowed.value));
    // For 3*v - 10 <= 0 the bound is 3, so 4 and up go.
    case Allowed::AtMost: return changes_.removeRange(target, toRange64(allowed.value + 1), kMax32);
    case Allowed::AtLeast: return changes_.removeRange(target, kMin32, toRange64(allowed.value - 1));
    }
    return 0;
}

std::uint64_t LinearPruning::pruneGiven(std::uint32_t constraint, Variable& target, Slot other, std::int32_t otherValue) {
    tester_.place(other, otherValue);
    return prune(constraint, target);
}

std::uint64_t LinearPruning::pruneOnlyVariable(std::uint32_t constraint, Variable& target) {
    const std::uint64_t values = DomainChanges::valueCount(target.domain());
    // An empty domain leaves here with no check counted.
    if (values == 0) return 0;
    statistics_.checks += check_count::ofEachValue(values) - 1;  // prune counts the one it makes
    return prune(constraint, target);
}

std::int64_t LinearPruning::coefficientOf(const CompiledConstraint& constraint, Slot slot) {
    for (const auto& term : constraint.terms()) {
        if (term.slot == slot) return term.coefficient;
    }
    return 0;
}
