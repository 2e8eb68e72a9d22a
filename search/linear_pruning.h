#pragma once
// Pruning by the linear form of an exact, linear constraint whose only unbound slot is the
// target's: the values it forbids are computed (a point, all but a point, a bound) instead of
// being evaluated one by one. Each such pruning counts one check.

#include <cstdint>

#include "model/variable.h"
#include "search/constraint_index.h"
#include "search/domain_changes.h"
#include "search/search_statistics.h"
#include "search/support_tester.h"
#include "search/variable_slots.h"

class LinearPruning {
public:
    LinearPruning(const VariableSlots& slots, const ConstraintIndex& constraints, SupportTester& tester,
                  DomainChanges& changes, SearchStatistics& statistics)
        : slots_(slots), constraints_(constraints), tester_(tester), changes_(changes), statistics_(statistics) {}

    // The values of target (whose slot is the only unbound one of the constraint) that violate
    // it are removed. Returns the number removed.
    std::uint64_t prune(std::uint32_t constraint, Variable& target);
    // The same for a constraint over two slots, the other one taking otherValue.
    std::uint64_t pruneGiven(std::uint32_t constraint, Variable& target, Slot other, std::int32_t otherValue);
    // The same for a constraint over target's slot alone, counted as the evaluation of each of
    // target's values that it stands in for.
    std::uint64_t pruneOnlyVariable(std::uint32_t constraint, Variable& target);
    // The coefficient of slot in the constraint's linear form (0 when absent).
    static std::int64_t coefficientOf(const CompiledConstraint& constraint, Slot slot);

private:
    const VariableSlots& slots_;
    const ConstraintIndex& constraints_;
    SupportTester& tester_;
    DomainChanges& changes_;
    SearchStatistics& statistics_;
};
